import type { ImportResult } from '../../types/students';
import { buildImportCredentialsSheet, openCredentialsSheet } from '../../credentials/credentialsSheet';

/** Prints the portal accounts an import created; false when the window was refused. */
export function printImportCredentials(result: ImportResult, schoolName: string, now = new Date()): boolean {
  const html = buildImportCredentialsSheet({
    credentials: result.credentials.map((c) => ({
      label: `Élève — ${c.className}`,
      fullName: c.fullName,
      code: c.studentCode,
      notes: c.warnings,
      loginId10: c.loginId10,
      provisionalPassword: c.provisionalPassword,
      passwordExpiresAt: c.passwordExpiresAt,
    })),
    schoolName,
    generatedAt: now,
  });
  return openCredentialsSheet(html, 'width=800,height=600');
}

/** The logins of an import as tab-separated lines, for pasting into a spreadsheet. */
export function credentialsText(result: ImportResult): string {
  const head = ['Ligne', 'Nom complet', 'Code élève', 'Classe', 'ID de connexion', 'Mot de passe provisoire'];
  const lines = result.credentials.map((c) =>
    [String(c.row), c.fullName, c.studentCode ?? '', c.className, c.loginId10, c.provisionalPassword].join(
      '\t',
    ),
  );
  return [head.join('\t'), ...lines].join('\n');
}
