// Cells of the CSV files the pages export. Values come from the service and can hold
// text typed elsewhere (a pupil's name at enrolment): a spreadsheet must never run one.

/** A text a spreadsheet would read as a formula gets a leading apostrophe. */
export function defuseFormula(value: string): string {
  return /^[=+\-@\t\r]/.test(value) ? `'${value}` : value;
}

/** Always quoted, a quote inside doubled. */
export function quotedCsvCell(value: string | null | undefined): string {
  return `"${defuseFormula(value ?? '').replace(/"/g, '""')}"`;
}

/** Quoted only when it holds a separator, a quote or a line break. */
export function csvCell(value: string): string {
  const text = defuseFormula(value);
  return /[",\n\r;]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}
