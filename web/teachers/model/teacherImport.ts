// Reading a teachers file (CSV or .xlsx) into checked import lines, and the template.
import {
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

export interface TeacherImportColumn {
  key: TeacherImportKey;
  label: string;
  required: boolean;
  example: string;
}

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

export interface TeacherImportIssue {
  field: TeacherImportKey;
  message: string;
}

export type TeacherImportStatus = 'valid' | 'warning' | 'error' | 'duplicate';

export interface TeacherImportRow {
  rowNumber: number;
  data: TeacherImportData;
  errors: TeacherImportIssue[];
  warnings: TeacherImportIssue[];
  status: TeacherImportStatus;
}

export interface TeacherImportResult {
  success: number;
  failed: number;
  errors: Array<{ row: number; message: string }>;
}

export interface ExistingTeacherKey {
  firstName: string;
  lastName: string;
  email?: string | null;
}

export const TEACHER_IMPORT_MIME_TYPES = [
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  'application/vnd.ms-excel',
  'text/csv',
] as const;

export const TEACHER_IMPORT_ACCEPT = '.xlsx,.xls,.csv';
export const TEACHER_TEMPLATE_FILE_NAME = 'modele_import_enseignants.csv';

/** Whether a dropped file is a spreadsheet, by its media type or its (lower-case) extension. */
export function isDroppableImportFile(file: Pick<File, 'name' | 'type'>): boolean {
  return (
    (TEACHER_IMPORT_MIME_TYPES as readonly string[]).includes(file.type) ||
    file.name.endsWith('.csv') ||
    file.name.endsWith('.xlsx') ||
    file.name.endsWith('.xls')
  );
}

export function buildTeacherImportTemplate(): string {
  return (
    '\uFEFF' +
    [
      TEACHER_IMPORT_COLUMNS.map((c) => c.label).join(';'),
      TEACHER_IMPORT_COLUMNS.map((c) => (c.required ? '(obligatoire)' : '(optionnel)')).join(';'),
      TEACHER_IMPORT_COLUMNS.map((c) => c.example).join(';'),
    ].join('\n')
  );
}

export function countImportRows(rows: readonly TeacherImportRow[]) {
  const count = (status: TeacherImportStatus) => rows.filter((r) => r.status === status).length;
  return {
    total: rows.length,
    valid: count('valid'),
    warnings: count('warning'),
    errors: count('error'),
    duplicates: count('duplicate'),
  };
}

export function rowsToImport(rows: readonly TeacherImportRow[]): TeacherImportRow[] {
  return rows.filter((r) => r.status === 'valid' || r.status === 'warning');
}

// ---- Cells ----------------------------------------------------------------

/** Splits CSV text into rows of cells; quoted cells may hold separators, quotes and line breaks. */
export function parseCsv(text: string): string[][] {
  const body = text.replace(/^\uFEFF/, '');
  const firstLine = body.split(/\r?\n/, 1)[0] ?? '';
  // Spreadsheets set to French write ";" between cells.
  const separator = (firstLine.split(';').length >= firstLine.split(',').length ? ';' : ',') as string;
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = '';
  let quoted = false;
  for (let i = 0; i < body.length; i += 1) {
    const ch = body[i];
    if (quoted) {
      if (ch !== '"') cell += ch;
      else if (body[i + 1] === '"') {
        cell += '"';
        i += 1;
      } else quoted = false;
    } else if (ch === '"' && cell === '') quoted = true;
    else if (ch === separator) {
      row.push(cell);
      cell = '';
    } else if (ch === '\n' || ch === '\r') {
      if (ch === '\r' && body[i + 1] === '\n') i += 1;
      row.push(cell);
      rows.push(row);
      row = [];
      cell = '';
    } else cell += ch;
  }
  if (cell !== '' || row.length > 0) {
    row.push(cell);
    rows.push(row);
  }
  return rows;
}

async function inflateRaw(bytes: Uint8Array): Promise<Uint8Array> {
  const stream = new Blob([bytes as BlobPart]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

const UNREADABLE_WORKBOOK = 'Fichier Excel illisible';

/** The wanted entries of a zip archive, found through its central directory. */
async function readZipEntries(buffer: ArrayBuffer, wanted: (name: string) => boolean) {
  const view = new DataView(buffer);
  const bytes = new Uint8Array(buffer);
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 65_557); i -= 1) {
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end < 0) throw new Error(UNREADABLE_WORKBOOK);
  const entries = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const decoder = new TextDecoder();
  const found = new Map<string, string>();
  for (let n = 0; n < entries; n += 1) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50)
      throw new Error(UNREADABLE_WORKBOOK);
    const method = view.getUint16(at + 10, true);
    const size = view.getUint32(at + 20, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const name = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    at += 46 + nameLength + extraLength + commentLength;
    if (!wanted(name)) continue;
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    const raw = bytes.subarray(start, start + size);
    if (method === 0) found.set(name, decoder.decode(raw));
    else if (method === 8) found.set(name, decoder.decode(await inflateRaw(raw)));
    else throw new Error(UNREADABLE_WORKBOOK);
  }
  return found;
}

function columnOf(ref: string): number {
  const letters = /^[A-Z]+/.exec(ref)?.[0] ?? 'A';
  let index = 0;
  for (const ch of letters) index = index * 26 + (ch.charCodeAt(0) - 64);
  return index - 1;
}

const textOf = (el: Element) =>
  Array.from(el.getElementsByTagName('t'))
    .map((t) => t.textContent ?? '')
    .join('');

/** The cells of the first worksheet of an .xlsx workbook, as texts, keeping the sheet's line numbers. */
export async function parseXlsx(buffer: ArrayBuffer): Promise<string[][]> {
  const files = await readZipEntries(
    buffer,
    (name) => name === 'xl/sharedStrings.xml' || /^xl\/worksheets\/sheet\d+\.xml$/.test(name),
  );
  const sheetName = [...files.keys()]
    .filter((n) => n.startsWith('xl/worksheets/'))
    .sort((a, b) => Number(/\d+/.exec(a)?.[0]) - Number(/\d+/.exec(b)?.[0]))[0];
  if (!sheetName) throw new Error('Aucune feuille trouvée dans le fichier');
  const parser = new DOMParser();
  const shared: string[] = [];
  const sharedXml = files.get('xl/sharedStrings.xml');
  if (sharedXml) {
    const doc = parser.parseFromString(sharedXml, 'application/xml');
    for (const si of Array.from(doc.getElementsByTagName('si'))) shared.push(textOf(si));
  }
  const sheet = parser.parseFromString(files.get(sheetName) ?? '', 'application/xml');
  const rows: string[][] = [];
  for (const rowEl of Array.from(sheet.getElementsByTagName('row'))) {
    const lineNumber = Number(rowEl.getAttribute('r')) || rows.length + 1;
    const cells: string[] = [];
    for (const c of Array.from(rowEl.getElementsByTagName('c'))) {
      const type = c.getAttribute('t');
      const v = c.getElementsByTagName('v')[0]?.textContent ?? '';
      cells[columnOf(c.getAttribute('r') ?? '')] =
        type === 's' ? (shared[Number(v)] ?? '') : type === 'inlineStr' ? textOf(c) : v;
    }
    while (rows.length < lineNumber - 1) rows.push([]);
    rows.push(Array.from(cells, (cell) => cell ?? ''));
  }
  return rows;
}

// ---- Lines ----------------------------------------------------------------

const fold = (text: string) =>
  text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/\*/g, '')
    .trim()
    .toLowerCase();

function headerKey(header: string): TeacherImportKey | undefined {
  const folded = fold(header);
  return TEACHER_IMPORT_COLUMNS.find((c) => fold(c.label) === folded || c.key.toLowerCase() === folded)?.key;
}

const pad = (n: number) => String(n).padStart(2, '0');

/** A date as yyyy-MM-dd, from dd/MM/yyyy, yyyy-MM-dd or a spreadsheet day number. */
export function normalizeImportDate(value: string): string | undefined {
  const text = value.trim();
  let y: number;
  let m: number;
  let d: number;
  const fr = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/.exec(text);
  const iso = /^(\d{4})-(\d{2})-(\d{2})/.exec(text);
  if (fr) [d, m, y] = [Number(fr[1]), Number(fr[2]), Number(fr[3])];
  else if (iso) [y, m, d] = [Number(iso[1]), Number(iso[2]), Number(iso[3])];
  else if (/^\d{4,5}(\.\d+)?$/.test(text)) {
    // Spreadsheet dates count days from 30 December 1899.
    const date = new Date(Date.UTC(1899, 11, 30) + Math.floor(Number(text)) * 86_400_000);
    [y, m, d] = [date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate()];
  } else return undefined;
  const date = new Date(Date.UTC(y, m - 1, d));
  if (date.getUTCFullYear() !== y || date.getUTCMonth() !== m - 1 || date.getUTCDate() !== d)
    return undefined;
  return `${y}-${pad(m)}-${pad(d)}`;
}

const GENDERS: Record<string, 'M' | 'F'> = {
  m: 'M',
  f: 'F',
  masculin: 'M',
  feminin: 'F',
  homme: 'M',
  femme: 'F',
};
const PHONE_PATTERN = /^\+?[\d\s-]{9,}$/;
const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const MARKERS = new Set(['(obligatoire)', '(optionnel)']);

function matchCategory(value: string): TeacherCategory | undefined {
  const folded = fold(value).replace(/\s+/g, '_');
  return TEACHER_CATEGORIES.find(
    (c) => c.toLowerCase() === folded || fold(TEACHER_CATEGORY_LABELS[c]).replace(/\s+/g, '_') === folded,
  );
}

function matchContract(value: string): ContractType | undefined {
  const folded = fold(value);
  return CONTRACT_TYPES.find((c) => c.toLowerCase() === folded);
}

/** Checks the cells of a file: one line per filled data line after the header. */
export function buildTeacherImportRows(
  cells: readonly string[][],
  existingTeachers: readonly ExistingTeacherKey[],
  today: Date = new Date(),
): TeacherImportRow[] {
  const headerIndex = cells.findIndex((row) => row.some((cell) => cell.trim() !== ''));
  if (headerIndex < 0) throw new Error('Le fichier est vide');
  const keys = cells[headerIndex].map(headerKey);
  const missing = TEACHER_IMPORT_COLUMNS.filter((c) => c.required && !keys.includes(c.key));
  if (missing.length > 0) throw new Error(`Colonnes manquantes : ${missing.map((c) => c.label).join(', ')}`);

  const knownEmails = new Set(existingTeachers.map((t) => fold(t.email ?? '')).filter(Boolean));
  const knownNames = new Set(existingTeachers.map((t) => `${fold(t.lastName)}|${fold(t.firstName)}`));
  const rows: TeacherImportRow[] = [];

  for (let i = headerIndex + 1; i < cells.length; i += 1) {
    const line = cells[i];
    const filled = line.map((c) => c.trim()).filter(Boolean);
    // The template's marker line is not data.
    if (filled.length === 0 || filled.every((c) => MARKERS.has(c.toLowerCase()))) continue;
    const rowNumber = i + 1;
    const raw: Partial<Record<TeacherImportKey, string>> = {};
    keys.forEach((key, col) => {
      const value = (line[col] ?? '').trim();
      if (key && value) raw[key] = value;
    });
    const data: TeacherImportData = {
      rowNumber,
      ...(raw as Omit<TeacherImportData, 'rowNumber' | 'maxHoursPerWeek'>),
    };
    delete (data as { maxHoursPerWeek?: unknown }).maxHoursPerWeek;
    const errors: TeacherImportIssue[] = [];
    const warnings: TeacherImportIssue[] = [];
    for (const column of TEACHER_IMPORT_COLUMNS) {
      if (column.required && !raw[column.key])
        errors.push({ field: column.key, message: `${column.label} obligatoire` });
    }
    if (!raw.postName) warnings.push({ field: 'postName', message: 'Post-nom non renseigné' });
    if (data.lastName) data.lastName = data.lastName.toUpperCase();
    if (data.postName) data.postName = data.postName.toUpperCase();
    if (raw.gender) {
      const gender = GENDERS[fold(raw.gender)];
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
      if (contract) data.contractType = contract;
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
      const email = fold(data.email ?? '');
      const name = `${fold(data.lastName ?? '')}|${fold(data.firstName ?? '')}`;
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
  const name = file.name.toLowerCase();
  let cells: string[][];
  if (name.endsWith('.xlsx')) cells = await parseXlsx(await file.arrayBuffer());
  else if (name.endsWith('.xls'))
    throw new Error('Le format .xls n’est pas pris en charge : enregistrez le fichier en .xlsx ou en CSV');
  else cells = parseCsv(await file.text());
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
