// Reading a students file (CSV or .xlsx) into checked import rows.
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import { PROVINCES } from '../../../app/domain/student.types';
import type {
  ExistingStudentKey,
  ImportIssue,
  ImportRow,
  StudentClassRecord,
  StudentImportData,
  StudentImportKey,
} from '../../types/students';

export interface ImportColumn {
  key: StudentImportKey;
  label: string;
  required: boolean;
  example: string;
}

export const STUDENT_IMPORT_COLUMNS: readonly ImportColumn[] = [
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

export const IMPORT_MIME_TYPES = [
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  'application/vnd.ms-excel',
  'text/csv',
] as const;

export const IMPORT_ACCEPT = '.xlsx,.xls,.csv';

export const TEMPLATE_FILE_NAME = 'modele_import_eleves.csv';

export function buildImportTemplate(): string {
  return [
    STUDENT_IMPORT_COLUMNS.map((c) => c.label).join(','),
    STUDENT_IMPORT_COLUMNS.map((c) => c.example).join(','),
  ].join('\n');
}

// ---- Cells ----------------------------------------------------------------

/** Splits CSV text into rows of cells; quoted cells may hold separators, quotes and line breaks. */
export function parseCsv(text: string): string[][] {
  const body = text.replace(/^\uFEFF/, '');
  const firstLine = body.split(/\r?\n/, 1)[0] ?? '';
  // Spreadsheets set to French write ";" between cells.
  const separator = (firstLine.match(/;/g)?.length ?? 0) > (firstLine.match(/,/g)?.length ?? 0) ? ';' : ',';
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = '';
  let quoted = false;
  for (let i = 0; i < body.length; i += 1) {
    const ch = body[i];
    if (quoted) {
      if (ch === '"') {
        if (body[i + 1] === '"') {
          cell += '"';
          i += 1;
        } else quoted = false;
      } else cell += ch;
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

/** The entries of a zip archive by name, read from its central directory. */
async function readZip(buffer: ArrayBuffer, wanted: (name: string) => boolean): Promise<Map<string, string>> {
  const view = new DataView(buffer);
  const bytes = new Uint8Array(buffer);
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 65_557); i -= 1) {
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end < 0) throw new Error('Fichier Excel illisible');
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const decoder = new TextDecoder();
  const out = new Map<string, string>();
  for (let n = 0; n < count; n += 1) {
    if (view.getUint32(at, true) !== 0x02014b50) throw new Error('Fichier Excel illisible');
    const method = view.getUint16(at + 10, true);
    const size = view.getUint32(at + 20, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const name = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    at += 46 + nameLength + extraLength + commentLength;
    if (!wanted(name)) continue;
    const dataStart = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    const raw = bytes.subarray(dataStart, dataStart + size);
    if (method === 0) out.set(name, decoder.decode(raw));
    else if (method === 8) out.set(name, decoder.decode(await inflateRaw(raw)));
    else throw new Error('Fichier Excel illisible');
  }
  return out;
}

function columnIndex(ref: string): number {
  const letters = /^[A-Z]+/.exec(ref)?.[0] ?? 'A';
  let index = 0;
  for (const ch of letters) index = index * 26 + (ch.charCodeAt(0) - 64);
  return index - 1;
}

/** The cells of the first worksheet of an .xlsx workbook, as texts. */
export async function parseXlsx(buffer: ArrayBuffer): Promise<string[][]> {
  const files = await readZip(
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
    for (const si of Array.from(doc.getElementsByTagName('si'))) {
      shared.push(
        Array.from(si.getElementsByTagName('t'))
          .map((t) => t.textContent ?? '')
          .join(''),
      );
    }
  }
  const sheet = parser.parseFromString(files.get(sheetName) ?? '', 'application/xml');
  const rows: string[][] = [];
  for (const rowEl of Array.from(sheet.getElementsByTagName('row'))) {
    const rowNumber = Number(rowEl.getAttribute('r')) || rows.length + 1;
    const cells: string[] = [];
    for (const c of Array.from(rowEl.getElementsByTagName('c'))) {
      const type = c.getAttribute('t');
      const v = c.getElementsByTagName('v')[0]?.textContent ?? '';
      let value = v;
      if (type === 's') value = shared[Number(v)] ?? '';
      else if (type === 'inlineStr')
        value = Array.from(c.getElementsByTagName('t'))
          .map((t) => t.textContent ?? '')
          .join('');
      cells[columnIndex(c.getAttribute('r') ?? '')] = value;
    }
    // Keep the file's own line numbers: empty lines are absent from the sheet.
    while (rows.length < rowNumber - 1) rows.push([]);
    rows.push(Array.from(cells, (cell) => cell ?? ''));
  }
  return rows;
}

// ---- Rows -----------------------------------------------------------------

const fold = (text: string) =>
  text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/\*/g, '')
    .trim()
    .toLowerCase();

function headerKey(header: string): StudentImportKey | undefined {
  const folded = fold(header);
  return STUDENT_IMPORT_COLUMNS.find((c) => fold(c.label) === folded || c.key.toLowerCase() === folded)?.key;
}

const pad = (n: number) => String(n).padStart(2, '0');

/** A birth date as yyyy-MM-dd, from dd/MM/yyyy, yyyy-MM-dd or a spreadsheet day number. */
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

export function findImportClass(
  className: string,
  classes: readonly StudentClassRecord[],
): StudentClassRecord | undefined {
  const wanted = fold(className);
  if (!wanted) return undefined;
  // Past years' classes keep their names but take no new pupils.
  const open = classes.filter((c) => c.isActive !== false);
  return (
    open.find((c) => fold(c.name) === wanted) ?? open.find((c) => fold(formatClassDisplay(c)) === wanted)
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
  `${fold(lastName)}|${fold(firstName)}|${birthDate ?? ''}`;

/** Checks the cells of a file and gives one import row per filled line after the header. */
export function buildImportRows(
  cells: readonly string[][],
  classes: readonly StudentClassRecord[],
  existingStudents: readonly ExistingStudentKey[],
  today: Date = new Date(),
): ImportRow[] {
  const headerIndex = cells.findIndex((row) => row.some((cell) => cell.trim() !== ''));
  if (headerIndex < 0) throw new Error('Le fichier est vide');
  const keys = cells[headerIndex].map(headerKey);
  const missing = STUDENT_IMPORT_COLUMNS.filter((c) => c.required && !keys.includes(c.key));
  if (missing.length > 0) throw new Error(`Colonnes manquantes : ${missing.map((c) => c.label).join(', ')}`);

  const known = new Set(
    existingStudents.map((s) =>
      identity(s.firstName, s.lastName, s.birthDate ? s.birthDate.split('T')[0] : ''),
    ),
  );
  const todayText = `${today.getFullYear()}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}`;
  const rows: ImportRow[] = [];

  for (let i = headerIndex + 1; i < cells.length; i += 1) {
    const line = cells[i];
    if (!line.some((cell) => cell.trim() !== '')) continue;
    const data: StudentImportData = { rowNumber: i + 1 };
    keys.forEach((key, col) => {
      const value = (line[col] ?? '').trim();
      if (key && value) data[key] = value;
    });
    const errors: ImportIssue[] = [];
    const warnings: ImportIssue[] = [];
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
      const gender = GENDERS[fold(data.gender)];
      if (gender) data.gender = gender;
      else errors.push({ field: 'Sexe', message: 'Valeur invalide (M ou F attendu)' });
    }
    if (data.birthDate) {
      const iso = normalizeImportDate(data.birthDate);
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
      const motif = fold(data.entryMotif).toUpperCase();
      if (MOTIVES.includes(motif)) data.entryMotif = motif;
      else
        errors.push({
          field: 'Motif',
          message: 'Motif invalide (NOUVEAU, TRANSFERT, REDOUBLANT, REINTEGRATION)',
        });
    }
    if (data.provinceOrigine) {
      const province = PROVINCES.find((p) => fold(p) === fold(data.provinceOrigine ?? ''));
      if (province) data.provinceOrigine = province;
      else warnings.push({ field: 'Province', message: 'Province inconnue, elle ne sera pas enregistrée' });
    }

    let status: ImportRow['status'] = 'valid';
    if (errors.length > 0) status = 'error';
    else {
      const key = identity(data.firstName ?? '', data.lastName ?? '', data.birthDate);
      if (known.has(key)) status = 'duplicate';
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
): Promise<ImportRow[]> {
  const name = file.name.toLowerCase();
  let cells: string[][];
  if (name.endsWith('.xlsx')) cells = await parseXlsx(await file.arrayBuffer());
  else if (name.endsWith('.xls'))
    throw new Error('Le format .xls n’est pas pris en charge : enregistrez le fichier en .xlsx ou en CSV');
  else cells = parseCsv(await file.text());
  return buildImportRows(cells, classes, existingStudents);
}

export function countImportRows(rows: readonly ImportRow[]) {
  const count = (status: ImportRow['status']) => rows.filter((r) => r.status === status).length;
  return {
    total: rows.length,
    valid: count('valid'),
    warning: count('warning'),
    error: count('error'),
    duplicate: count('duplicate'),
  };
}
