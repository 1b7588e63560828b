import { formatClassDisplay } from '../../app/domain/formatClassDisplay';
import { csvCell } from '../../app/files/csvCells';
import { escapeHtml } from '../credentials/credentialsSheet';
import type { StudentListRecord } from '../types/students';
import { statusLabel } from './studentDisplay';
import { saveBlob } from '../../app/files/download';

const EXPORT_HEADER = [
  'Matricule',
  'Nom',
  'Post-nom',
  'Prénom',
  'Sexe',
  'Date naissance',
  'Classe',
  'Statut',
];

export const EXPORT_FILE_NAME = 'liste_eleves';

/** The exported lines of the chosen students, one per student, after the header. */
export function studentExportRows(students: readonly StudentListRecord[]): string[][] {
  return [
    EXPORT_HEADER,
    ...students.map((s) => [
      s.studentCode,
      s.lastName,
      s.postName ?? '',
      s.firstName,
      s.gender,
      s.birthDate ? s.birthDate.split('T')[0] : '',
      s.class ? formatClassDisplay(s.class) : '',
      statusLabel(s.status),
    ]),
  ];
}

export function buildStudentsCsv(students: readonly StudentListRecord[]): string {
  return studentExportRows(students)
    .map((cells) => cells.map(csvCell).join(','))
    .join('\n');
}

export function exportStudentsCsv(students: readonly StudentListRecord[]): void {
  saveBlob(
    new Blob(['\uFEFF' + buildStudentsCsv(students)], { type: 'text/csv;charset=utf-8;' }),
    `${EXPORT_FILE_NAME}.csv`,
  );
}

/** The chosen students as an .xlsx workbook of one sheet. */
export async function buildStudentsXlsx(students: readonly StudentListRecord[]): Promise<Uint8Array> {
  const { buildXlsx } = await import('../../app/files/spreadsheetBook');
  return buildXlsx(studentExportRows(students), 'Élèves');
}

export async function exportStudentsXlsx(students: readonly StudentListRecord[]): Promise<void> {
  const bytes = await buildStudentsXlsx(students);
  saveBlob(
    new Blob([bytes as BlobPart], {
      type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
    }),
    `${EXPORT_FILE_NAME}.xlsx`,
  );
}

const LIST_STYLE = `
body { font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif; margin: 24px; color: #111827; }
h1 { font-size: 18px; margin: 0 0 4px; }
p.meta { font-size: 12px; color: #6b7280; margin: 0 0 16px; }
table { width: 100%; border-collapse: collapse; font-size: 12px; }
th, td { border: 1px solid #d1d5db; padding: 4px 6px; text-align: left; }
th { background: #f3f4f6; }
tr { break-inside: avoid; page-break-inside: avoid; }
`;

/** The printed list of the chosen students, every value escaped; printed once written. */
export function buildStudentsPrintList(
  students: readonly StudentListRecord[],
  schoolName: string,
  now: Date = new Date(),
): string {
  const [header, ...lines] = studentExportRows(students);
  const cells = (row: readonly string[], tag: 'th' | 'td') =>
    `<tr>${row.map((c) => `<${tag}>${escapeHtml(c)}</${tag}>`).join('')}</tr>`;
  const date = new Intl.DateTimeFormat('fr-FR', { day: '2-digit', month: '2-digit', year: 'numeric' }).format(
    now,
  );
  return `<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="UTF-8">
<title>Liste des élèves</title>
<style>${LIST_STYLE}</style>
</head>
<body>
<h1>${escapeHtml(schoolName) || 'Liste des élèves'}</h1>
<p class="meta">Liste des élèves — ${students.length} élève(s) — ${escapeHtml(date)}</p>
<table><thead>${cells(header, 'th')}</thead><tbody>${lines.map((l) => cells(l, 'td')).join('')}</tbody></table>
</body>
</html>`;
}
