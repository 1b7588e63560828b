// Reading a people file (CSV, .xlsx or .xls) for an import dialog: the cells, the header and the
// checks every list shares. Each area keeps its own columns and rules.
import { saveBlob } from './download';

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

// ---- Cells ----------------------------------------------------------------

/**
 * The cells of a chosen file: an .xlsx or .xls workbook, or else CSV text (UTF-8 with or
 * without BOM, or Windows-1252). The separator of CSV text is the one its first line uses
 * most; on a tie, `preferred` (the one the area's own template writes).
 */
export async function readSpreadsheetCells(file: File, preferred: CsvSeparator = ','): Promise<string[][]> {
  const [{ readSpreadsheetBytes }, buffer] = await Promise.all([
    import('./spreadsheetBook'),
    file.arrayBuffer(),
  ]);
  return readSpreadsheetBytes(new Uint8Array(buffer), file.name, preferred);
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
