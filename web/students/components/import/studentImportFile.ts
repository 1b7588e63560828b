// Reading a students file (CSV or .xlsx) into checked import rows.
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import { PROVINCES } from '../../../app/domain/student.types';
import type {
  ExistingStudentKey,
  ImportRow,
  StudentClassRecord,
  StudentImportData,
  StudentImportKey,
} from '../../types/students';
import {
  dayText,
  foldText,
  importIdentity,
  lineValues,
  normalizeImportDate,
  readImportHeader,
  readSpreadsheetCells,
  templateCsv,
  type ImportColumn,
  type ImportIssue,
} from '../../../app/files/spreadsheetImport';

export const STUDENT_IMPORT_COLUMNS: readonly ImportColumn<StudentImportKey>[] = [
  { key: 'lastName', label: 'Nom', required: true, example: 'MUKENDI' },
  { key: 'postName', label: 'Post-nom', required: false, example: 'KABASELE' },
  { key: 'firstName', label: 'Prénom', required: true, example: 'Jean' },
  { key: 'gender', label: 'Sexe', required: true, example: 'M' },
  { key: 'birthDate', label: 'Date naissance', required: true, example: '15/03/2012' },
  { key: 'birthPlace', label: 'Lieu naissance', required: true, example: 'Kinshasa' },
  { key: 'className', label: 'Classe', required: true, example: '5ème Primaire' },
  { key: 'entryMotif', label: 'Motif', required: true, example: 'NOUVEAU' },
  { key: 'provinceOrigine', label: 'Province', required: false, example: 'Kinshasa' },
  { key: 'previousSchool', label: 'École précédente', required: false, example: 'EP Les Flamboyants' },
  { key: 'address', label: 'Adresse', required: false, example: '12 avenue de la Paix' },
];

export const TEMPLATE_FILE_NAME = 'modele_import_eleves.xlsx';
export const TEMPLATE_CSV_FILE_NAME = 'modele_import_eleves.csv';

/** The template's lines: the column labels, then the example pupil. */
export const importTemplateLines = (): string[][] => [
  STUDENT_IMPORT_COLUMNS.map((c) => c.label),
  STUDENT_IMPORT_COLUMNS.map((c) => c.example),
];

/** The template as CSV text, ";" between cells and a byte-order mark. */
export function buildImportTemplate(): string {
  return templateCsv(importTemplateLines());
}

/** A pupil's identity for "already enrolled by an import": names and birth day. */
export const importedPupilKey = (row: Pick<StudentImportData, 'lastName' | 'firstName' | 'birthDate'>) =>
  importIdentity(row.lastName, row.firstName, (row.birthDate ?? '').split('T')[0]);

const exampleOf = (key: StudentImportKey) =>
  foldText(STUDENT_IMPORT_COLUMNS.find((c) => c.key === key)?.example ?? '');

/** The template's example pupil left in the file: its names and its birth day. */
function isTemplateExample(data: StudentImportData): boolean {
  return (
    (['lastName', 'postName', 'firstName'] as const).every(
      (key) => foldText(data[key] ?? '') === exampleOf(key),
    ) && normalizeImportDate(data.birthDate ?? '') === normalizeImportDate(exampleOf('birthDate'))
  );
}

// ---- Rows -----------------------------------------------------------------

export function findImportClass(
  className: string,
  classes: readonly StudentClassRecord[],
): StudentClassRecord | undefined {
  const wanted = foldText(className);
  if (!wanted) return undefined;
  // Past years' classes keep their names but take no new pupils.
  const open = classes.filter((c) => c.isActive !== false);
  return (
    open.find((c) => foldText(c.name) === wanted) ??
    open.find((c) => foldText(formatClassDisplay(c)) === wanted)
  );
}

const GENDERS: Record<string, 'M' | 'F'> = {
  m: 'M',
  f: 'F',
  masculin: 'M',
  feminin: 'F',
  garcon: 'M',
  fille: 'F',
};
const MOTIVES = ['NOUVEAU', 'TRANSFERT', 'REDOUBLANT', 'REINTEGRATION'];
const NAME_PATTERN = /^[a-zA-ZÀ-ÿ\s'-]+$/;

const identity = (firstName: string, lastName: string, birthDate: string | undefined) =>
  `${foldText(lastName)}|${foldText(firstName)}|${birthDate ?? ''}`;

/** Checks the cells of a file and gives one import row per filled line after the header. */
export function buildImportRows(
  cells: readonly string[][],
  classes: readonly StudentClassRecord[],
  existingStudents: readonly ExistingStudentKey[],
  today: Date = new Date(),
  alreadyImported: ReadonlySet<string> = new Set(),
): ImportRow[] {
  const { index: headerIndex, keys } = readImportHeader(cells, STUDENT_IMPORT_COLUMNS);

  const known = new Set(
    existingStudents.map((s) =>
      identity(s.firstName, s.lastName, s.birthDate ? s.birthDate.split('T')[0] : ''),
    ),
  );
  const todayText = dayText(today);
  const rows: ImportRow[] = [];

  for (let i = headerIndex + 1; i < cells.length; i += 1) {
    const line = cells[i];
    if (!line.some((cell) => cell.trim() !== '')) continue;
    const data: StudentImportData = { rowNumber: i + 1, ...lineValues(line, keys) };
    const errors: ImportIssue[] = [];
    const warnings: ImportIssue[] = [];
    if (isTemplateExample(data)) errors.push({ field: 'Nom', message: "Ligne d'exemple du modèle" });
    for (const column of STUDENT_IMPORT_COLUMNS) {
      if (column.required && !data[column.key])
        errors.push({ field: column.label, message: 'Champ obligatoire' });
    }
    if (data.lastName) data.lastName = data.lastName.toUpperCase();
    if (data.postName) data.postName = data.postName.toUpperCase();
    for (const [key, label] of [
      ['lastName', 'Nom'],
      ['postName', 'Post-nom'],
      ['firstName', 'Prénom'],
    ] as const) {
      const value = data[key];
      if (value && !NAME_PATTERN.test(value)) errors.push({ field: label, message: 'Caractères invalides' });
    }
    if (data.gender) {
      const gender = GENDERS[foldText(data.gender)];
      if (gender) data.gender = gender;
      else errors.push({ field: 'Sexe', message: 'Valeur invalide (M ou F attendu)' });
    }
    if (data.birthDate) {
      const iso = normalizeImportDate(data.birthDate, today);
      if (!iso || iso > todayText)
        errors.push({ field: 'Date naissance', message: 'Date invalide (jj/mm/aaaa)' });
      else {
        data.birthDate = iso;
        const age = today.getFullYear() - Number(iso.slice(0, 4));
        if (age < 3 || age > 25)
          warnings.push({ field: 'Date naissance', message: `Âge inhabituel (${age} ans)` });
      }
    }
    if (data.className && !findImportClass(data.className, classes))
      errors.push({ field: 'Classe', message: 'Classe introuvable dans l’établissement' });
    if (data.entryMotif) {
      const motif = foldText(data.entryMotif).toUpperCase();
      if (MOTIVES.includes(motif)) data.entryMotif = motif;
      else
        errors.push({
          field: 'Motif',
          message: 'Motif invalide (NOUVEAU, TRANSFERT, REDOUBLANT, REINTEGRATION)',
        });
    }
    if (data.provinceOrigine) {
      const province = PROVINCES.find((p) => foldText(p) === foldText(data.provinceOrigine ?? ''));
      if (province) data.provinceOrigine = province;
      else {
        // As the warning says: an unknown province is left out of the enrolment.
        delete data.provinceOrigine;
        warnings.push({ field: 'Province', message: 'Province inconnue, elle ne sera pas enregistrée' });
      }
    }

    let status: ImportRow['status'] = 'valid';
    if (errors.length > 0) status = 'error';
    else {
      const key = identity(data.firstName ?? '', data.lastName ?? '', data.birthDate);
      if (known.has(key) || alreadyImported.has(importedPupilKey(data))) status = 'duplicate';
      else {
        // A second line for the same pupil in the file is a duplicate too.
        known.add(key);
        if (warnings.length > 0) status = 'warning';
      }
    }
    rows.push({ rowNumber: i + 1, data, errors, warnings, status });
  }
  return rows;
}

export async function readImportFile(
  file: File,
  classes: readonly StudentClassRecord[],
  existingStudents: readonly ExistingStudentKey[],
  alreadyImported: ReadonlySet<string> = new Set(),
): Promise<ImportRow[]> {
  const cells = await readSpreadsheetCells(file, ';');
  return buildImportRows(cells, classes, existingStudents, new Date(), alreadyImported);
}
