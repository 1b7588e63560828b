// Reading a people file (CSV or .xlsx) for an import dialog: the cells, the header and the
// checks every list shares. Each area keeps its own columns and rules.

export const SPREADSHEET_MIME_TYPES = [
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  'application/vnd.ms-excel',
  'text/csv',
] as const;

export const SPREADSHEET_ACCEPT = '.xlsx,.xls,.csv';

export type CsvSeparator = ';' | ',';

export interface ImportColumn<K extends string> {
  key: K;
  label: string;
  required: boolean;
  example: string;
}

export type ImportRowStatus = 'valid' | 'warning' | 'error' | 'duplicate';

export interface ImportIssue<F extends string = string> {
  field: F;
  message: string;
}

/** One checked line of a file: its values, what is wrong with it and what that makes it. */
export interface CheckedImportRow<D, F extends string = string> {
  rowNumber: number;
  data: D;
  errors: ImportIssue<F>[];
  warnings: ImportIssue<F>[];
  status: ImportRowStatus;
}

/** Whether a dropped file is a spreadsheet, by its media type or its (lower-case) extension. */
export function isDroppableImportFile(file: Pick<File, 'name' | 'type'>): boolean {
  return (
    (SPREADSHEET_MIME_TYPES as readonly string[]).includes(file.type) ||
    file.name.endsWith('.csv') ||
    file.name.endsWith('.xlsx') ||
    file.name.endsWith('.xls')
  );
}

/** Offers a text file (an import template) to the user as a download. */
export function downloadTextFile(text: string, fileName: string, type = 'text/csv;charset=utf-8;'): void {
  const blob = new Blob([text], { type });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}

// ---- Cells ----------------------------------------------------------------

/**
 * Splits CSV text into rows of cells; quoted cells may hold separators, quotes and line breaks.
 * The separator is the one the first line uses most; on a tie, `preferred` (the one the
 * area's own template writes).
 */
export function parseCsv(text: string, preferred: CsvSeparator = ','): string[][] {
  const body = text.replace(/^\uFEFF/, '');
  const firstLine = body.split(/\r?\n/, 1)[0] ?? '';
  // Spreadsheets set to French write ";" between cells.
  const semicolons = firstLine.match(/;/g)?.length ?? 0;
  const commas = firstLine.match(/,/g)?.length ?? 0;
  const separator = semicolons === commas ? preferred : semicolons > commas ? ';' : ',';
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
    // A truncated directory is a damaged file, not a reason to read past the end.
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
    // Keep the file's own line numbers: empty lines are absent from the sheet.
    while (rows.length < lineNumber - 1) rows.push([]);
    rows.push(Array.from(cells, (cell) => cell ?? ''));
  }
  return rows;
}

/** The cells of a chosen file: an .xlsx workbook, or else CSV text; the old .xls format is refused. */
export async function readSpreadsheetCells(file: File, preferred: CsvSeparator = ','): Promise<string[][]> {
  const name = file.name.toLowerCase();
  if (name.endsWith('.xlsx')) return parseXlsx(await file.arrayBuffer());
  if (name.endsWith('.xls'))
    throw new Error('Le format .xls n’est pas pris en charge : enregistrez le fichier en .xlsx ou en CSV');
  return parseCsv(await file.text(), preferred);
}

// ---- Lines ----------------------------------------------------------------

/** A text for comparing: without accents, asterisks, outer spaces or capitals. */
export const foldText = (text: string) =>
  text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/\*/g, '')
    .trim()
    .toLowerCase();

const pad = (n: number) => String(n).padStart(2, '0');

/** A local day as yyyy-MM-dd. */
export const dayText = (date: Date) =>
  `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;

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

export interface ImportHeader<K extends string> {
  /** The index of the header line: the first line with a filled cell. */
  index: number;
  /** The column key of each cell of the header, where it names one. */
  keys: (K | undefined)[];
}

/** Finds the header line and the column each cell names, by label or key; refuses missing required columns. */
export function readImportHeader<K extends string>(
  cells: readonly string[][],
  columns: readonly ImportColumn<K>[],
): ImportHeader<K> {
  const index = cells.findIndex((row) => row.some((cell) => cell.trim() !== ''));
  if (index < 0) throw new Error('Le fichier est vide');
  const keys = cells[index].map((header) => {
    const folded = foldText(header);
    return columns.find((c) => foldText(c.label) === folded || c.key.toLowerCase() === folded)?.key;
  });
  const missing = columns.filter((c) => c.required && !keys.includes(c.key));
  if (missing.length > 0) throw new Error(`Colonnes manquantes : ${missing.map((c) => c.label).join(', ')}`);
  return { index, keys };
}

/** The trimmed, filled values of one line by column key. */
export function lineValues<K extends string>(
  line: readonly string[],
  keys: readonly (K | undefined)[],
): Partial<Record<K, string>> {
  const values: Partial<Record<K, string>> = {};
  keys.forEach((key, col) => {
    const value = (line[col] ?? '').trim();
    if (key && value) values[key] = value;
  });
  return values;
}

/** How many checked lines have each status. */
export function countImportStatuses(rows: readonly { status: ImportRowStatus }[]) {
  const count = (status: ImportRowStatus) => rows.filter((r) => r.status === status).length;
  return {
    total: rows.length,
    valid: count('valid'),
    warning: count('warning'),
    error: count('error'),
    duplicate: count('duplicate'),
  };
}

/** The lines an import sends: the valid ones and those with warnings only. */
export function importableRows<R extends { status: ImportRowStatus }>(rows: readonly R[]): R[] {
  return rows.filter((r) => r.status === 'valid' || r.status === 'warning');
}
