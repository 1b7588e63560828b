// Spreadsheet files through one maintained library: reading a chosen .xlsx, .xls or CSV
// file into cells, and writing an .xlsx workbook. Loaded only by the import and export
// paths (dynamic import), so the pages that never touch a file do not carry it.
import * as XLSX from '@e965/xlsx';
import { defuseFormula } from './csvCells';
import type { CsvSeparator } from './spreadsheetImport';

// CSV text is decoded here (UTF-8 or Windows-1252) before the library reads it, and workbooks
// of .xls (BIFF8) and .xlsx hold Unicode text: the library's own code pages suffice, without
// its optional table of every code page.

export const UNREADABLE_WORKBOOK = 'Fichier Excel illisible';

const startsWith = (bytes: Uint8Array, signature: readonly number[]) =>
  signature.every((b, i) => bytes[i] === b);
const ZIP = [0x50, 0x4b, 0x03, 0x04];
const COMPOUND_FILE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];

/** UTF-8 when the bytes are valid UTF-8 (a BOM or not), else what Excel on Windows writes. */
function csvText(bytes: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder('windows-1252').decode(bytes);
  }
}

/**
 * The separator is the one the first line uses most; on a tie, `preferred` (the one the
 * area's own template writes). Spreadsheets set to French write ";" between cells.
 */
function csvSeparator(text: string, preferred: CsvSeparator): CsvSeparator {
  const firstLine = text.replace(/^\uFEFF/, '').split(/\r?\n/, 1)[0] ?? '';
  const semicolons = firstLine.match(/;/g)?.length ?? 0;
  const commas = firstLine.match(/,/g)?.length ?? 0;
  return semicolons === commas ? preferred : semicolons > commas ? ';' : ',';
}

const cellText = (value: unknown): string =>
  value === null || value === undefined ? '' : typeof value === 'string' ? value : String(value);

/**
 * The first sheet as rows of texts, keeping the sheet's own line numbers (row 1 is index 0,
 * empty lines stay as empty rows). Numbers, and so dates, come as their stored value.
 */
function firstSheetCells(book: XLSX.WorkBook): string[][] {
  const name = book.SheetNames[0];
  const sheet = name === undefined ? undefined : book.Sheets[name];
  if (!sheet) throw new Error('Aucune feuille trouvée dans le fichier');
  if (!sheet['!ref']) return [];
  const used = XLSX.utils.decode_range(sheet['!ref']);
  const rows = XLSX.utils.sheet_to_json<unknown[]>(sheet, {
    header: 1,
    raw: true,
    defval: '',
    blankrows: true,
    range: { s: { r: 0, c: 0 }, e: used.e },
  });
  const cells = rows.map((row) => Array.from(row, cellText));
  // Trailing empty cells are the sheet's width, not the line's content.
  for (const row of cells) while (row.length > 0 && row[row.length - 1] === '') row.pop();
  return cells;
}

/** The cells of CSV text (already decoded), with the separator rule above. */
export function csvTextCells(text: string, preferred: CsvSeparator = ','): string[][] {
  const book = XLSX.read(text.replace(/^\uFEFF/, ''), {
    type: 'string',
    raw: true,
    dense: true,
    FS: csvSeparator(text, preferred),
  });
  return firstSheetCells(book);
}

/**
 * The cells of a chosen file, by its name: an .xlsx or .xls workbook, or else CSV text in
 * UTF-8 (with or without BOM) or Windows-1252. A workbook the library cannot read, or that
 * is not a workbook at all, is "Fichier Excel illisible".
 */
export function readSpreadsheetBytes(
  bytes: Uint8Array,
  fileName: string,
  preferred: CsvSeparator = ',',
): string[][] {
  const name = fileName.toLowerCase();
  const workbook = name.endsWith('.xlsx') || name.endsWith('.xls');
  if (!workbook) {
    return csvTextCells(csvText(bytes), preferred);
  }
  // Without a zip or compound-file signature the library would read the bytes as text.
  const signed = name.endsWith('.xlsx')
    ? startsWith(bytes, ZIP)
    : startsWith(bytes, ZIP) || startsWith(bytes, COMPOUND_FILE);
  if (!signed) throw new Error(UNREADABLE_WORKBOOK);
  let book: XLSX.WorkBook;
  try {
    book = XLSX.read(bytes, { type: 'array', raw: true, dense: true, cellFormula: false, cellHTML: false });
  } catch {
    throw new Error(UNREADABLE_WORKBOOK);
  }
  return firstSheetCells(book);
}

/** Cells of an exported sheet: texts (defused when a spreadsheet would run them) or numbers. */
export type ExportCell = string | number | null | undefined;

/** An .xlsx workbook of one sheet; texts a spreadsheet would read as a formula are defused. */
export function buildXlsx(rows: readonly (readonly ExportCell[])[], sheetName: string): Uint8Array {
  const safe = rows.map((row) =>
    row.map((cell) => (typeof cell === 'number' ? cell : defuseFormula(cell ?? ''))),
  );
  const sheet = XLSX.utils.aoa_to_sheet(safe);
  const book = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(book, sheet, sheetName);
  const written = XLSX.write(book, { type: 'array', bookType: 'xlsx', compression: true }) as ArrayBuffer;
  return new Uint8Array(written);
}
