export const MISSING_SESSION_TEXT = 'Informations de session manquantes. Veuillez vous reconnecter.';
export const MISMATCH_TEXT = 'Les mots de passe ne correspondent pas';

const RULES: ReadonlyArray<readonly [RegExp, string]> = [
  [/^[\s\S]{8,}$/u, 'Le mot de passe doit contenir au moins 8 caractères'],
  [/[A-Z]/, 'Le mot de passe doit contenir au moins une majuscule'],
  [/[a-z]/, 'Le mot de passe doit contenir au moins une minuscule'],
  [/[0-9]/, 'Le mot de passe doit contenir au moins un chiffre'],
];

export interface FirstPasswordInput {
  userId?: string | null;
  provisionalPassword?: string | null;
  newPassword: string;
  confirmPassword: string;
}

/** The first failing check of the first-password form, in order, or null. */
export function firstPasswordError(input: FirstPasswordInput): string | null {
  if (!input.userId || !input.provisionalPassword) return MISSING_SESSION_TEXT;
  for (const [rule, message] of RULES) {
    if (!rule.test(input.newPassword)) return message;
  }
  if (input.confirmPassword !== input.newPassword) return MISMATCH_TEXT;
  return null;
}
