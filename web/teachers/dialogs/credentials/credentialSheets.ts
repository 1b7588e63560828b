import {
  escapeHtml,
  formatFullDate,
  formatFullDateTime,
  formatShortDate,
  formatShortTime,
} from './credentialText';

export interface TeacherCredentialsSheetInput {
  fullName: string;
  teacherCode: string | null | undefined;
  loginId: string;
  provisionalPassword: string;
  passwordExpiresAt: string | Date | null | undefined;
  /** When the sheet is made; today by default. */
  generatedAt?: Date;
}

const FIRST_LOGIN_STYLE = `body { font-family: Arial, sans-serif; margin: 40px; color: #111827; }
.header { text-align: center; margin-bottom: 32px; }
.header h1 { font-size: 24px; font-weight: bold; margin: 0 0 8px; }
.header p { color: #6b7280; margin: 0; }
.line { margin: 6px 0; }
.box { background: #f3f4f6; border-radius: 8px; padding: 16px; margin: 16px 0; }
.box .label { color: #4b5563; margin-bottom: 8px; }
.box .value { font-size: 24px; font-weight: bold; font-family: monospace; letter-spacing: 3px; }
.notice { background: #fef9c3; border-radius: 8px; padding: 16px; margin-top: 24px; }
.footer { margin-top: 40px; text-align: center; font-size: 12px; color: #6b7280; }`;

/** A teacher's name and code, then the login id and the provisional password, every value escaped. */
function teacherLines(
  fullName: string,
  teacherCode: string | null | undefined,
  loginId: string,
  provisionalPassword: string,
): string {
  return `<p class="line"><strong>Enseignant:</strong> ${escapeHtml(fullName)}</p>
<p class="line"><strong>Code:</strong> ${escapeHtml(teacherCode || 'N/A')}</p>
<div class="box"><div class="label">ID de connexion (10 chiffres)</div><div class="value">${escapeHtml(loginId)}</div></div>
<div class="box"><div class="label">Mot de passe provisoire (6 chiffres)</div><div class="value">${escapeHtml(provisionalPassword)}</div></div>`;
}

/** The one-page sheet handed to a teacher just created, with the issued credentials. */
export function buildTeacherCredentialsSheet(input: TeacherCredentialsSheetInput): string {
  const name = escapeHtml(input.fullName);
  const expiry = escapeHtml(formatFullDateTime(input.passwordExpiresAt));
  const today = escapeHtml(formatShortDate(input.generatedAt ?? new Date()));
  return `<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>Identifiants Enseignant - ${name}</title>
<style>
${FIRST_LOGIN_STYLE}
</style>
</head>
<body>
<div class="header">
<h1>Belvaren - Identifiants Enseignant</h1>
<p>Première connexion à l'application mobile</p>
</div>
${teacherLines(input.fullName, input.teacherCode, input.loginId, input.provisionalPassword)}
<div class="notice">
<strong>Important:</strong>
<div>- Ce mot de passe expire le ${expiry}</div>
<div>- L'enseignant devra créer un nouveau mot de passe lors de sa première connexion</div>
<div>- Conservez ce document en lieu sûr</div>
</div>
<p class="footer">Généré le ${today} par Belvaren</p>
</body>
</html>`;
}

export type TeacherAccessSheetInput = TeacherCredentialsSheetInput;

/** The sheet printed from the profile's access tab after a new password was issued. */
export function buildTeacherAccessSheet(input: TeacherAccessSheetInput): string {
  const name = escapeHtml(input.fullName);
  const code = escapeHtml(input.teacherCode || 'N/A');
  const expiry = escapeHtml(formatFullDateTime(input.passwordExpiresAt));
  const now = input.generatedAt ?? new Date();
  return `<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>Identifiants Enseignant - ${name}</title>
<style>
body { font-family: 'Segoe UI', Arial, sans-serif; max-width: 600px; margin: 0 auto; padding: 32px 16px; color: #111827; }
.header { text-align: center; border-bottom: 3px solid #2563eb; padding-bottom: 16px; margin-bottom: 24px; }
.brand { font-size: 32px; font-weight: bold; color: #2563eb; }
.subtitle { color: #4b5563; margin-top: 4px; }
.caption { font-size: 12px; text-transform: uppercase; color: #6b7280; margin-bottom: 6px; }
.section { margin-bottom: 20px; }
.name { font-size: 18px; font-weight: 600; }
.code { color: #4b5563; }
.digits { text-align: center; font-family: 'Courier New', monospace; font-size: 32px; font-weight: bold; letter-spacing: 8px; padding: 16px; border-radius: 8px; }
.login { background: #f3f4f6; }
.password { background: #fef3c7; color: #92400e; }
.warning { background: #fef3c7; border-radius: 8px; padding: 16px; }
.warning h3 { margin: 0 0 8px; }
.footer { margin-top: 32px; text-align: center; font-size: 12px; color: #6b7280; }
</style>
</head>
<body>
<div class="header">
<div class="brand">🎓 Belvaren</div>
<div class="subtitle">Identifiants de connexion - Portail Enseignant</div>
</div>
<div class="section">
<div class="caption">Enseignant</div>
<div class="name">${name}</div>
<div class="code">Code: ${code}</div>
</div>
<div class="section">
<div class="caption">ID de connexion (10 chiffres) - PERMANENT</div>
<div class="digits login">${escapeHtml(input.loginId)}</div>
</div>
<div class="section">
<div class="caption">Mot de passe provisoire (6 chiffres)</div>
<div class="digits password">${escapeHtml(input.provisionalPassword)}</div>
</div>
<div class="warning">
<h3>⚠️ Important</h3>
<ul>
<li>Ce mot de passe expire le <strong>${expiry}</strong></li>
<li>L'enseignant devra créer un nouveau mot de passe lors de sa première connexion</li>
<li>L'ID de connexion est permanent et ne change jamais</li>
<li>Conservez ce document en lieu sûr et transmettez-le de manière sécurisée</li>
</ul>
</div>
<div class="footer">
Document généré le ${escapeHtml(formatFullDate(now))} à ${escapeHtml(formatShortTime(now))}<br>
Belvaren - Système de gestion scolaire
</div>
</body>
</html>`;
}

export interface TeacherImportSheetEntry {
  fullName: string;
  teacherCode: string | null | undefined;
  loginId: string;
  provisionalPassword: string;
  passwordExpiresAt: string | Date | null | undefined;
}

/** One sheet for every teacher an import created, one block each, printed at the import's end. */
export function buildTeacherImportCredentialsSheet(
  entries: readonly TeacherImportSheetEntry[],
  generatedAt: Date = new Date(),
): string {
  const blocks = entries.map(
    (e) => `<section class="teacher">
${teacherLines(e.fullName, e.teacherCode, e.loginId, e.provisionalPassword)}
<p class="expiry">Ce mot de passe expire le ${escapeHtml(formatFullDateTime(e.passwordExpiresAt))}</p>
</section>`,
  );
  return `<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>Identifiants Enseignants - Import</title>
<style>
${FIRST_LOGIN_STYLE}
.teacher { border: 1px solid #e5e7eb; border-radius: 8px; padding: 16px; margin-bottom: 16px; break-inside: avoid; page-break-inside: avoid; }
.expiry { color: #92400e; font-size: 13px; }
</style>
</head>
<body>
<div class="header">
<h1>Belvaren - Identifiants Enseignants</h1>
<p>Première connexion à l'application mobile</p>
</div>
${blocks.join('\n')}
<div class="notice">
<strong>Important:</strong>
<div>- Chaque enseignant devra créer un nouveau mot de passe lors de sa première connexion</div>
<div>- Ces informations ne sont pas récupérables après fermeture de l'import</div>
<div>- Conservez ce document en lieu sûr</div>
</div>
<p class="footer">Généré le ${escapeHtml(formatShortDate(generatedAt))} par Belvaren</p>
</body>
</html>`;
}
