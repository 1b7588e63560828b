const LOGIN_ERROR_TEXTS: ReadonlyArray<readonly [string, string]> = [
  ['Invalid credentials', 'Identifiant ou mot de passe incorrect. Veuillez vérifier vos informations.'],
  ['Unauthorized', 'Session expirée. Veuillez vous reconnecter.'],
  ['User not found', 'Aucun compte trouvé avec cet identifiant.'],
  ['Invalid password', 'Mot de passe incorrect.'],
  ['Account disabled', "Ce compte a été désactivé. Contactez l'administrateur."],
  ['Account locked', 'Compte temporairement verrouillé suite à plusieurs tentatives échouées.'],
  ['Network Error', 'Erreur de connexion au serveur. Vérifiez votre connexion internet.'],
  ['Failed to fetch', 'Impossible de contacter le serveur. Vérifiez votre connexion.'],
];

export const DEFAULT_LOGIN_ERROR = 'Une erreur est survenue lors de la connexion. Veuillez réessayer.';

/** French text shown for a sign-in failure message. */
export function mapLoginError(message: string): string {
  const exact = LOGIN_ERROR_TEXTS.find(([key]) => key === message);
  if (exact) return exact[1];
  const lower = message.toLowerCase();
  const partial = LOGIN_ERROR_TEXTS.find(([key]) => lower.includes(key.toLowerCase()));
  return partial ? partial[1] : DEFAULT_LOGIN_ERROR;
}

/**
 * A sign-in refused by the service in its own words: a known message in its sign-in text,
 * any other as the service gave it ("Trop de tentatives, réessayez dans 5 minutes" must not
 * read as an unexplained failure).
 */
export function mapLoginRefusal(message: string): string {
  const mapped = mapLoginError(message);
  return mapped === DEFAULT_LOGIN_ERROR && message.trim() ? `Erreur: ${message.trim()}` : mapped;
}
