// Reading a teachers file (CSV or .xlsx) into checked import lines, and the template.
import {
  countImportStatuses,
  foldText,
  lineValues,
  normalizeImportDate,
  readImportHeader,
  readSpreadsheetCells,
  templateCsv,
  type CheckedImportRow,
  type ImportColumn,
  type ImportIssue,
  type ImportRowStatus,
} from '../../app/files/spreadsheetImport';
import {
  EMAIL_PATTERN,
  PHONE_PATTERN,
  CONTRACT_TYPES,
  TEACHER_CATEGORIES,
  TEACHER_CATEGORY_LABELS,
  type ContractType,
  type TeacherCategory,
} from './teacher';

export type TeacherImportKey =
  | 'lastName'
  | 'postName'
  | 'firstName'
  | 'gender'
  | 'birthDate'
  | 'birthPlace'
  | 'email'
  | 'phone'
  | 'category'
  | 'contractType'
  | 'maxHoursPerWeek'
  | 'specialization1'
  | 'specialization2'
  | 'address';

export type TeacherImportColumn = ImportColumn<TeacherImportKey>;

export const TEACHER_IMPORT_COLUMNS: readonly TeacherImportColumn[] = [
  { key: 'lastName', label: 'Nom', required: true, example: 'MUKENDI' },
  { key: 'postName', label: 'Post-nom', required: false, example: 'KABASELE' },
  { key: 'firstName', label: 'Prénom', required: true, example: 'Jean' },
  { key: 'gender', label: 'Sexe', required: true, example: 'M' },
  { key: 'birthDate', label: 'Date naissance', required: true, example: '15/03/1985' },
  { key: 'birthPlace', label: 'Lieu naissance', required: false, example: 'Kinshasa' },
  { key: 'email', label: 'Email', required: true, example: 'jean.mukendi@exemple.cd' },
  { key: 'phone', label: 'Téléphone', required: true, example: '+243 81234 567' },
  { key: 'category', label: 'Catégorie', required: true, example: 'ENSEIGNANT_TITULAIRE' },
  { key: 'contractType', label: 'Type contrat', required: true, example: 'CDI' },
  { key: 'maxHoursPerWeek', label: 'Heures max/semaine', required: false, example: '24' },
  { key: 'specialization1', label: 'Matière principale', required: false, example: 'Mathématiques' },
  { key: 'specialization2', label: 'Matière secondaire', required: false, example: 'Physique' },
  { key: 'address', label: 'Adresse', required: false, example: '12, Av. de la Libération' },
];

/** One line's values; `birthDate` as yyyy-MM-dd, `maxHoursPerWeek` as a number. */
export interface TeacherImportData {
  /** The line number in the file, so that the page can name a failed line. */
  rowNumber: number;
  lastName?: string;
  postName?: string;
  firstName?: string;
  gender?: 'M' | 'F' | string;
  birthDate?: string;
  birthPlace?: string;
  email?: string;
  phone?: string;
  category?: TeacherCategory | string;
  contractType?: ContractType | string;
  maxHoursPerWeek?: number;
  specialization1?: string;
  specialization2?: string;
  address?: string;
}

export type TeacherImportIssue = ImportIssue<TeacherImportKey>;

export type TeacherImportStatus = ImportRowStatus;

export type TeacherImportRow = CheckedImportRow<TeacherImportData, TeacherImportKey>;

export interface TeacherImportResult {
  success: number;
  failed: number;
  errors: Array<{ row: number; message: string }>;
  /** The portal accounts the service issued for the created teachers; shown once, never stored. */
  credentials?: ImportedTeacherCredential[];
  /** Stopped by the user before every line was sent. */
  stopped?: boolean;
}

/** One created teacher's portal account, as the service answered it. */
export interface ImportedTeacherCredential {
  row: number;
  fullName: string;
  teacherCode: string | null | undefined;
  loginId: string;
  provisionalPassword: string;
  passwordExpiresAt: string;
}

export interface ExistingTeacherKey {
  firstName: string;
  lastName: string;
  email?: string | null;
}

export const TEACHER_TEMPLATE_FILE_NAME = 'modele_import_enseignants.xlsx';
export const TEACHER_TEMPLATE_CSV_FILE_NAME = 'modele_import_enseignants.csv';

/** The template's lines: labels, whether each column is required, the example teacher. */
export const teacherTemplateLines = (): string[][] => [
  TEACHER_IMPORT_COLUMNS.map((c) => c.label),
  TEACHER_IMPORT_COLUMNS.map((c) => (c.required ? '(obligatoire)' : '(optionnel)')),
  TEACHER_IMPORT_COLUMNS.map((c) => c.example),
];

export function buildTeacherImportTemplate(): string {
  return templateCsv(teacherTemplateLines());
}

/** The counters of the preview, under the names the teachers dialog shows. */
export function countImportRows(rows: readonly TeacherImportRow[]) {
  const counts = countImportStatuses(rows);
  return {
    total: counts.total,
    valid: counts.valid,
    warnings: counts.warning,
    errors: counts.error,
    duplicates: counts.duplicate,
  };
}

// ---- Lines ----------------------------------------------------------------

const GENDERS: Record<string, 'M' | 'F'> = {
  m: 'M',
  f: 'F',
  masculin: 'M',
  feminin: 'F',
  homme: 'M',
  femme: 'F',
};
const MARKERS = new Set(['(obligatoire)', '(optionnel)']);

const exampleOf = (key: TeacherImportKey) =>
  foldText(TEACHER_IMPORT_COLUMNS.find((c) => c.key === key)?.example ?? '');

/**
 * The template's example line, left in the file: its name and its placeholder address. A real
 * teacher of that name has an address of their own.
 */
function isTemplateExample(raw: Partial<Record<TeacherImportKey, string>>): boolean {
  return (['lastName', 'firstName', 'email'] as const).every(
    (key) => foldText(raw[key] ?? '') === exampleOf(key),
  );
}

function matchCategory(value: string): TeacherCategory | undefined {
  const folded = foldText(value).replace(/\s+/g, '_');
  return TEACHER_CATEGORIES.find(
    (c) => c.toLowerCase() === folded || foldText(TEACHER_CATEGORY_LABELS[c]).replace(/\s+/g, '_') === folded,
  );
}

function matchContract(value: string): ContractType | undefined {
  const folded = foldText(value);
  return CONTRACT_TYPES.find((c) => c.toLowerCase() === folded);
}

/** Checks the cells of a file: one line per filled data line after the header. */
export function buildTeacherImportRows(
  cells: readonly string[][],
  existingTeachers: readonly ExistingTeacherKey[],
  today: Date = new Date(),
): TeacherImportRow[] {
  const { index: headerIndex, keys } = readImportHeader(cells, TEACHER_IMPORT_COLUMNS);

  const knownEmails = new Set(existingTeachers.map((t) => foldText(t.email ?? '')).filter(Boolean));
  const knownNames = new Set(existingTeachers.map((t) => `${foldText(t.lastName)}|${foldText(t.firstName)}`));
  const rows: TeacherImportRow[] = [];

  for (let i = headerIndex + 1; i < cells.length; i += 1) {
    const line = cells[i];
    const filled = line.map((c) => c.trim()).filter(Boolean);
    // The template's marker line is not data.
    if (filled.length === 0 || filled.every((c) => MARKERS.has(c.toLowerCase()))) continue;
    const rowNumber = i + 1;
    const raw = lineValues(line, keys);
    const data: TeacherImportData = {
      rowNumber,
      ...(raw as Omit<TeacherImportData, 'rowNumber' | 'maxHoursPerWeek'>),
    };
    delete (data as { maxHoursPerWeek?: unknown }).maxHoursPerWeek;
    const errors: TeacherImportIssue[] = [];
    const warnings: TeacherImportIssue[] = [];
    if (isTemplateExample(raw)) errors.push({ field: 'lastName', message: "Ligne d'exemple du modèle" });
    for (const column of TEACHER_IMPORT_COLUMNS) {
      if (column.required && !raw[column.key])
        errors.push({ field: column.key, message: `${column.label} obligatoire` });
    }
    if (!raw.postName) warnings.push({ field: 'postName', message: 'Post-nom non renseigné' });
    if (data.lastName) data.lastName = data.lastName.toUpperCase();
    if (data.postName) data.postName = data.postName.toUpperCase();
    if (raw.gender) {
      const gender = GENDERS[foldText(raw.gender)];
      if (gender) data.gender = gender;
      else errors.push({ field: 'gender', message: 'Sexe invalide (M ou F attendu)' });
    }
    if (raw.birthDate) {
      const iso = normalizeImportDate(raw.birthDate);
      if (!iso) errors.push({ field: 'birthDate', message: 'Date de naissance invalide (jj/mm/aaaa)' });
      else {
        data.birthDate = iso;
        const age = today.getFullYear() - Number(iso.slice(0, 4));
        if (age < 18 || age > 70)
          errors.push({ field: 'birthDate', message: `Âge hors limites (${age} ans)` });
      }
    }
    if (raw.email && !EMAIL_PATTERN.test(raw.email))
      errors.push({ field: 'email', message: "Format d'email invalide" });
    if (raw.phone && !PHONE_PATTERN.test(raw.phone))
      errors.push({ field: 'phone', message: 'Format de téléphone invalide' });
    if (raw.category) {
      const category = matchCategory(raw.category);
      if (category) data.category = category;
      else errors.push({ field: 'category', message: 'Catégorie inconnue' });
    }
    if (raw.contractType) {
      const contract = matchContract(raw.contractType);
      // The template has no end-date column, and a fixed-term contract needs one.
      if (contract === 'CDD')
        errors.push({ field: 'contractType', message: 'La date de fin est requise pour un CDD' });
      else if (contract) data.contractType = contract;
      else
        errors.push({
          field: 'contractType',
          message: 'Type de contrat inconnu (CDI, CDD, VACATAIRE, STAGE)',
        });
    }
    if (raw.maxHoursPerWeek) {
      const hours = Number(raw.maxHoursPerWeek.replace(',', '.'));
      if (Number.isInteger(hours) && hours >= 1 && hours <= 40) data.maxHoursPerWeek = hours;
      else errors.push({ field: 'maxHoursPerWeek', message: 'Heures invalides (1 à 40)' });
    }

    let status: TeacherImportStatus = 'valid';
    if (errors.length > 0) status = 'error';
    else {
      const email = foldText(data.email ?? '');
      const name = `${foldText(data.lastName ?? '')}|${foldText(data.firstName ?? '')}`;
      if (knownEmails.has(email) || knownNames.has(name)) status = 'duplicate';
      else {
        // A second line for the same teacher in the file is a duplicate too.
        knownEmails.add(email);
        knownNames.add(name);
        if (warnings.length > 0) status = 'warning';
      }
    }
    rows.push({ rowNumber, data, errors, warnings, status });
  }
  return rows;
}

export async function analyseTeacherImportFile(
  file: File,
  existingTeachers: readonly ExistingTeacherKey[],
): Promise<TeacherImportRow[]> {
  const cells = await readSpreadsheetCells(file, ';');
  return buildTeacherImportRows(cells, existingTeachers);
}

/** Splits a one-line address into its leading street number and the rest. */
export function splitImportAddress(address: string | undefined): {
  streetNumber?: string;
  streetName?: string;
} {
  const text = (address ?? '').trim();
  if (!text) return {};
  const match = /^(\d+\s*[a-zA-Z]?)\s*[,\s]\s*(.+)$/.exec(text);
  return match ? { streetNumber: match[1].trim(), streetName: match[2].trim() } : { streetName: text };
}
