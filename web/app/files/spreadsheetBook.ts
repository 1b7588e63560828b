// Spreadsheet files through one maintained library: reading a chosen .xlsx, .xls or CSV
// file into cells, and writing an .xlsx workbook. Loaded only by the import and export
// paths (dynamic import), so the pages that never touch a file do not carry it.
import * as XLSX from '@e965/xlsx';
import { defuseFormula } from './csvCells';
import { IMPORT_MAX_LINES, TOO_MANY_LINES, type CsvSeparator } from './spreadsheetImport';

// CSV text is decoded here (UTF-8 or Windows-1252) before the library reads it, and workbooks
// of .xls (BIFF8) and .xlsx hold Unicode text: the library's own code pages suffice, without
// its optional table of every code page.

export const UNREADABLE_WORKBOOK = 'Fichier Excel illisible';

const startsWith = (bytes: Uint8Array, signature: readonly number[]) =>
  signature.every((b, i) => bytes[i] === b);
const ZIP = [0x50, 0x4b, 0x03, 0x04];
const COMPOUND_FILE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];

// Windows-1252 differs from Latin-1 in 0x80-0x9F (œ, €, ’, …). Some engines decode the
// label as Latin-1, so those bytes are mapped here. Unassigned bytes keep their code.
const CP1252_HIGH =
  '\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F' +
  '\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178';

function windows1252(bytes: Uint8Array): string {
  let text = '';
  for (let start = 0; start < bytes.length; start += 8192) {
    const chunk = bytes.subarray(start, start + 8192);
    text += String.fromCharCode(
      ...Array.from(chunk, (b) => (b >= 0x80 && b <= 0x9f ? CP1252_HIGH.charCodeAt(b - 0x80) : b)),
    );
  }
  return text;
}

/** UTF-8 when the bytes are valid UTF-8 (a BOM or not), else what Excel on Windows writes. */
function csvText(bytes: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return windows1252(bytes);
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
 * empty lines stay as empty rows). Numbers, and so dates, come as their stored value. Only the
 * filled cells are walked: a sheet may declare a range of a million lines it does not hold.
 */
function firstSheetCells(book: XLSX.WorkBook): string[][] {
  const name = book.SheetNames[0];
  const sheet = name === undefined ? undefined : book.Sheets[name];
  if (!sheet) throw new Error('Aucune feuille trouvée dans le fichier');
  const dense = (sheet as { '!data'?: (XLSX.CellObject | undefined)[][] })['!data'] ?? [];
  const cells: string[][] = [];
  dense.forEach((row, r) => {
    if (!row) return;
    const line: string[] = [];
    row.forEach((cell, c) => {
      const text = cell ? cellText(cell.v) : '';
      if (text !== '') line[c] = text;
    });
    if (line.length === 0) return;
    cells[r] = Array.from(line, (text) => text ?? '');
  });
  const filled = Array.from(cells, (line) => line ?? []);
  if (filled.length > IMPORT_MAX_LINES) throw new Error(TOO_MANY_LINES);
  return filled;
}

/** The cells of CSV text (already decoded), with the separator rule above. */
export function csvTextCells(text: string, preferred: CsvSeparator = ','): string[][] {
  const book = XLSX.read(text.replace(/^\uFEFF/, ''), {
    type: 'string',
    raw: true,
    dense: true,
    sheetRows: IMPORT_MAX_LINES + 1,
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
    book = XLSX.read(bytes, {
      type: 'array',
      raw: true,
      dense: true,
      cellFormula: false,
      cellHTML: false,
      // Past the limit nothing more is needed: one line more tells a long file apart.
      sheetRows: IMPORT_MAX_LINES + 1,
    });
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
