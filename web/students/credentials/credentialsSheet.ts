import type { PrintableCredential } from './types/credentials';

export interface CredentialsSheetInput {
  title: string;
  studentInfo: { code: string; fullName: string; className: string };
  credentials: PrintableCredential[];
  schoolName: string;
  generatedAt: Date | string;
}

/** Makes a value inert in HTML text and attribute positions. */
export function escapeHtml(value: string | null | undefined): string {
  return (value ?? '')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#039;');
}

const CREDENTIAL_DATE_FORMAT = new Intl.DateTimeFormat('fr-FR', {
  day: '2-digit',
  month: '2-digit',
  year: 'numeric',
  hour: '2-digit',
  minute: '2-digit',
  hour12: false,
});

/** dd/MM/yyyy HH:mm in French; a text that is not a date is shown as given. */
export function formatCredentialDate(value: string | Date | null | undefined): string {
  if (value === null || value === undefined || value === '') return '';
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) return typeof value === 'string' ? value : '';
  return CREDENTIAL_DATE_FORMAT.format(date);
}

const HOUR_MS = 3_600_000;
const MINUTE_MS = 60_000;

/** Time left before a regeneration is allowed again, e.g. "25h 3min". */
export function formatRegenerationCountdown(
  nextRegenerationAt: string | Date,
  now: number = Date.now(),
): string {
  const at = nextRegenerationAt instanceof Date ? nextRegenerationAt : new Date(nextRegenerationAt);
  const left = at.getTime() - now;
  // An unreadable time is treated as passed rather than showing "NaNmin".
  if (!(left > 0)) return 'disponible';
  const hours = Math.floor(left / HOUR_MS);
  const minutes = Math.floor((left % HOUR_MS) / MINUTE_MS);
  return hours > 0 ? `${hours}h ${minutes}min` : `${minutes}min`;
}

/**
 * Whether a new password may be issued now: as the service says, or once the moment it
 * named for the next one has passed (an answer read before that moment still says no).
 */
export function regenerationOpen(
  canRegenerate: boolean | null | undefined,
  nextRegenerationAt: string | Date | null | undefined,
  now: number = Date.now(),
): boolean {
  if (canRegenerate === true) return true;
  if (!nextRegenerationAt) return false;
  const at =
    nextRegenerationAt instanceof Date ? nextRegenerationAt.getTime() : Date.parse(nextRegenerationAt);
  return Number.isFinite(at) && at <= now;
}

const SHEET_STYLE = `
* { margin: 0; padding: 0; box-sizing: border-box; }
body { font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif; padding: 40px; color: #1f2937; max-width: 700px; margin: 0 auto; }
.header { text-align: center; border-bottom: 2px solid #10b981; padding-bottom: 16px; margin-bottom: 24px; }
.header h1 { font-size: 18px; color: #065f46; margin-bottom: 4px; }
.header p { font-size: 12px; color: #6b7280; }
.student-info { background: #f0fdf4; border: 1px solid #bbf7d0; border-radius: 8px; padding: 16px; margin-bottom: 20px; }
.student-info h2 { font-size: 14px; color: #065f46; margin-bottom: 8px; }
.student-info .row { display: flex; justify-content: space-between; font-size: 13px; margin-bottom: 4px; }
.student-info .label { color: #6b7280; }
.student-info .value { font-weight: 600; }
.credential-block { border: 1px solid #e5e7eb; border-radius: 8px; padding: 16px; margin-bottom: 16px; }
.credential-block h3 { font-size: 14px; color: #374151; text-transform: uppercase; letter-spacing: 0.05em; margin-bottom: 4px; }
.credential-block .name { font-size: 15px; font-weight: 600; margin-bottom: 12px; }
.field { display: flex; justify-content: space-between; align-items: center; background: #f9fafb; border: 1px solid #e5e7eb; border-radius: 6px; padding: 10px 14px; margin-bottom: 8px; }
.field-label { font-size: 12px; color: #6b7280; }
.field-value { font-family: 'Consolas', 'Courier New', monospace; font-size: 18px; font-weight: 700; letter-spacing: 0.3em; }
.field-value.password { color: #b45309; letter-spacing: 0.5em; }
.expiry { font-size: 12px; color: #b45309; font-style: italic; margin-top: 4px; }
.note { font-size: 12px; color: #92400e; margin-top: 6px; }
.warnings { background: #eff6ff; border: 1px solid #bfdbfe; border-radius: 8px; padding: 14px; margin-top: 20px; }
.warnings h4 { font-size: 13px; color: #1e40af; margin-bottom: 8px; }
.warnings ul { list-style: none; padding-left: 16px; }
.warnings li { font-size: 12px; color: #1e40af; }
.warnings li::before { content: "\\26A0  "; }
.footer { margin-top: 32px; padding-top: 12px; border-top: 1px solid #e5e7eb; text-align: center; font-size: 11px; color: #9ca3af; }
@media print {
  body { padding: 20px; }
  .credential-block { break-inside: avoid; page-break-inside: avoid; }
}
`;

export const SHEET_WARNINGS = [
  'Transmettez ces identifiants de manière sécurisée (en personne ou enveloppe scellée)',
  'Le mot de passe provisoire doit être changé lors de la première connexion',
  'Ces informations ne sont pas récupérables après fermeture de cette fiche',
  'Ne partagez jamais ces identifiants par messagerie non sécurisée',
];

function infoRow(label: string, value: string): string {
  return `<div class="row"><span class="label">${label}</span><span class="value">${escapeHtml(value)}</span></div>`;
}

function credentialBlock(credential: PrintableCredential): string {
  return [
    '<div class="credential-block">',
    `<h3>Identifiants — ${escapeHtml(credential.label)}</h3>`,
    `<p class="name">${escapeHtml(credential.fullName)}</p>`,
    credential.code
      ? `<div class="field"><span class="field-label">Code élève</span><span class="field-value code">${escapeHtml(credential.code)}</span></div>`
      : '',
    `<div class="field"><span class="field-label">ID de connexion</span><span class="field-value">${escapeHtml(credential.loginId10)}</span></div>`,
    `<div class="field"><span class="field-label">Mot de passe provisoire</span><span class="field-value password">${escapeHtml(credential.provisionalPassword)}</span></div>`,
    `<p class="expiry">Expire le ${escapeHtml(formatCredentialDate(credential.passwordExpiresAt))}</p>`,
    ...(credential.notes ?? []).map((note) => `<p class="note">${escapeHtml(note)}</p>`),
    '</div>',
  ].join('');
}

/** The whole printable sheet as one HTML document, printed once written. */
export function buildCredentialsSheet(input: CredentialsSheetInput): string {
  const { title, studentInfo, credentials, schoolName, generatedAt } = input;
  const school = escapeHtml(schoolName);
  return `<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="UTF-8">
<title>${escapeHtml(title)}</title>
<style>${SHEET_STYLE}</style>
</head>
<body>
<div class="header"><h1>${school}</h1><p>${escapeHtml(title)}</p></div>
<div class="student-info"><h2>Informations de l'élève</h2>${infoRow('Code élève', studentInfo.code)}${infoRow('Nom complet', studentInfo.fullName)}${infoRow('Classe', studentInfo.className)}</div>
${credentials.map(credentialBlock).join('\n')}
<div class="warnings"><h4>Important — Consignes de sécurité</h4><ul>${SHEET_WARNINGS.map((w) => `<li>${w}</li>`).join('')}</ul></div>
<div class="footer">Généré le ${escapeHtml(formatCredentialDate(generatedAt))} — ${school}</div>
</body>
</html>`;
}

export const IMPORT_SHEET_TITLE = "Import d'élèves — Identifiants de connexion";

export interface ImportCredentialsSheetInput {
  credentials: readonly PrintableCredential[];
  schoolName: string;
  generatedAt: Date | string;
}

/** One sheet for every pupil an import created, one block each. */
export function buildImportCredentialsSheet(input: ImportCredentialsSheetInput): string {
  const school = escapeHtml(input.schoolName);
  const title = escapeHtml(IMPORT_SHEET_TITLE);
  return `<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="UTF-8">
<title>${title}</title>
<style>${SHEET_STYLE}</style>
</head>
<body>
<div class="header"><h1>${school}</h1><p>${title}</p></div>
${input.credentials.map(credentialBlock).join('\n')}
<div class="warnings"><h4>Important — Consignes de sécurité</h4><ul>${SHEET_WARNINGS.map((w) => `<li>${w}</li>`).join('')}</ul></div>
<div class="footer">Généré le ${escapeHtml(formatCredentialDate(input.generatedAt))} — ${school}</div>
</body>
</html>`;
}

/**
 * Writes a sheet into a new window and prints it. Returns false when the
 * window could not be opened (a blocked pop-up), doing nothing else. The
 * opener starts the printing: the new window inherits the page's policy,
 * under which a script inside the sheet would not run.
 */
export function openCredentialsSheet(html: string, features?: string): boolean {
  const target = features === undefined ? window.open('', '_blank') : window.open('', '_blank', features);
  if (!target) return false;
  target.document.open();
  target.document.write(html);
  target.document.close();
  target.focus();
  target.print();
  return true;
}
