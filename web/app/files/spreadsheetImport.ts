// Reading a people file (CSV, .xlsx or .xls) for an import dialog: the cells, the header and the
// checks every list shares. Each area keeps its own columns and rules.
import { saveBlob } from './download';
import { foldForMatch } from '../lib/text';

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
  saveBlob(new Blob([text], { type }), fileName);
}

/**
 * A template as CSV that French spreadsheet programs open in columns with their accents:
 * ";" between cells and a byte-order mark.
 */
export function templateCsv(lines: readonly (readonly string[])[]): string {
  return '\uFEFF' + lines.map((line) => line.join(';')).join('\n');
}

/** Offers a template as an .xlsx workbook of one sheet. */
export async function downloadWorkbook(
  lines: readonly (readonly string[])[],
  sheetName: string,
  fileName: string,
): Promise<void> {
  const { buildXlsx } = await import('./spreadsheetBook');
  const bytes = buildXlsx(lines, sheetName);
  saveBlob(new Blob([bytes as BlobPart], { type: SPREADSHEET_MIME_TYPES[0] }), fileName);
}

// ---- Sending --------------------------------------------------------------

/** A line the service refused, with its reason. */
export interface RefusedImportLine {
  row: number;
  message: string;
}

/** Where an import stands: lines handled so far, and those refused. */
export interface ImportProgress {
  sent: number;
  total: number;
  refused: readonly RefusedImportLine[];
}

/**
 * What a dialog holds over an import running line by line: it is told after each line, and
 * a stop asked for is honoured between two lines.
 */
export interface ImportControl {
  onProgress?: (progress: ImportProgress) => void;
  stopRequested?: () => boolean;
}

/** A line's identity for "already sent": accents, case and spacing aside. */
export const importIdentity = (...parts: readonly (string | undefined | null)[]) =>
  parts.map((p) => foldText(p ?? '').replace(/\s+/g, ' ')).join('|');

// ---- Cells ----------------------------------------------------------------

/** The largest people file read, and the most lines it may hold (its header included). */
export const IMPORT_MAX_BYTES = 5 * 1024 * 1024;
export const IMPORT_MAX_LINES = 3000;
export const FILE_TOO_LARGE = 'Fichier trop volumineux : 5 Mo au plus';
export const TOO_MANY_LINES = 'Fichier trop long : 3 000 lignes au plus';

const isWorkbookName = (name: string) => /\.xlsx?$/i.test(name);

/** Lines of CSV bytes, a last line without its line feed counted. */
export function countTextLines(bytes: Uint8Array): number {
  let lines = 0;
  for (let i = 0; i < bytes.length; i += 1) if (bytes[i] === 0x0a) lines += 1;
  if (bytes.length > 0 && bytes[bytes.length - 1] !== 0x0a) lines += 1;
  return lines;
}

type SpreadsheetAnswer = { cells: string[][] } | { error: string };

/** Reads in a worker; undefined when no worker could run (tests, a refused script). */
function readInWorker(
  buffer: ArrayBuffer,
  name: string,
  preferred: CsvSeparator,
): Promise<string[][] | undefined> {
  if (typeof Worker === 'undefined') return Promise.resolve(undefined);
  return new Promise((resolve, reject) => {
    let worker: Worker;
    try {
      worker = new Worker(new URL('./spreadsheetWorker.ts', import.meta.url), { type: 'module' });
    } catch {
      resolve(undefined);
      return;
    }
    worker.onmessage = (event: MessageEvent<SpreadsheetAnswer>) => {
      worker.terminate();
      if ('error' in event.data) reject(new Error(event.data.error));
      else resolve(event.data.cells);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      resolve(undefined);
    };
    worker.postMessage({ bytes: buffer, name, preferred });
  });
}

/**
 * The cells of a chosen file: an .xlsx or .xls workbook, or else CSV text (UTF-8 with or
 * without BOM, or Windows-1252). The separator of CSV text is the one its first line uses
 * most; on a tie, `preferred` (the one the area's own template writes). A file over the
 * limits is refused before it is parsed; the parsing runs off the page's thread.
 */
export async function readSpreadsheetCells(file: File, preferred: CsvSeparator = ','): Promise<string[][]> {
  if (file.size > IMPORT_MAX_BYTES) throw new Error(FILE_TOO_LARGE);
  const buffer = await file.arrayBuffer();
  if (buffer.byteLength > IMPORT_MAX_BYTES) throw new Error(FILE_TOO_LARGE);
  if (!isWorkbookName(file.name) && countTextLines(new Uint8Array(buffer)) > IMPORT_MAX_LINES)
    throw new Error(TOO_MANY_LINES);
  // The worker receives its own copy: a fallback read still has the bytes.
  const inWorker = await readInWorker(buffer.slice(0), file.name, preferred);
  if (inWorker) return inWorker;
  const { readSpreadsheetBytes } = await import('./spreadsheetBook');
  return readSpreadsheetBytes(new Uint8Array(buffer), file.name, preferred);
}

// ---- Lines ----------------------------------------------------------------

/** A text for comparing: without accents, asterisks, outer spaces or capitals. */
export const foldText = (text: string) => foldForMatch(text.replace(/\*/g, ''));

const pad = (n: number) => String(n).padStart(2, '0');

/** A local day as yyyy-MM-dd. */
export const dayText = (date: Date) =>
  `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;

/**
 * A date as yyyy-MM-dd, from dd/MM/yyyy, dd/MM/yy (as spreadsheets set to French write it;
 * the century is the latest one that keeps the date in the past), yyyy-MM-dd or a
 * spreadsheet day number.
 */
export function normalizeImportDate(value: string, today: Date = new Date()): string | undefined {
  const text = value.trim();
  let y: number;
  let m: number;
  let d: number;
  const fr = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2})$/.exec(text);
  const iso = /^(\d{4})-(\d{2})-(\d{2})/.exec(text);
  if (fr) {
    [d, m, y] = [Number(fr[1]), Number(fr[2]), Number(fr[3])];
    if (fr[3].length === 2) {
      y += 2000;
      if (y > today.getFullYear()) y -= 100;
    }
  }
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
