// Reads a chosen spreadsheet off the page's thread: a large workbook takes seconds to inflate.
import { readSpreadsheetBytes } from './spreadsheetBook';
import type { CsvSeparator } from './spreadsheetImport';

export interface SpreadsheetJob {
  bytes: ArrayBuffer;
  name: string;
  preferred: CsvSeparator;
}

export type SpreadsheetAnswer = { cells: string[][] } | { error: string };

self.onmessage = (event: MessageEvent<SpreadsheetJob>) => {
  const { bytes, name, preferred } = event.data;
  let answer: SpreadsheetAnswer;
  try {
    answer = { cells: readSpreadsheetBytes(new Uint8Array(bytes), name, preferred) };
  } catch (error) {
    answer = { error: error instanceof Error ? error.message : String(error) };
  }
  self.postMessage(answer);
};
