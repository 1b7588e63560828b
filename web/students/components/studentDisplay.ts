import {
  STUDENT_STATUS_COLORS,
  STUDENT_STATUS_LABELS,
  type StatusColor,
  type StudentStatus,
} from '../../app/domain/student.types';

const has = (table: object, key: string) => Object.prototype.hasOwnProperty.call(table, key);

export function statusLabel(status: string): string {
  return has(STUDENT_STATUS_LABELS, status) ? STUDENT_STATUS_LABELS[status as StudentStatus] : status;
}

export function statusColors(status: string): StatusColor {
  return has(STUDENT_STATUS_COLORS, status)
    ? STUDENT_STATUS_COLORS[status as StudentStatus]
    : STUDENT_STATUS_COLORS.ARCHIVE;
}

function parseDate(value: string): Date | undefined {
  // A bare day is read as a local day so it never moves by the time zone.
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  const date = day ? new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3])) : new Date(value);
  return Number.isNaN(date.getTime()) ? undefined : date;
}

// Built once: toLocaleDateString builds a formatter at every call, about half a millisecond
// a card when a keystroke brings twenty new students in.
let numericFormat: Intl.DateTimeFormat | undefined;
let shortFormat: Intl.DateTimeFormat | undefined;

/** "05/03/2010", or an empty text when the value is missing or unreadable. */
export function formatFrenchDate(value: string | undefined | null): string {
  if (!value) return '';
  const date = parseDate(value);
  numericFormat ??= new Intl.DateTimeFormat('fr-FR');
  return date ? numericFormat.format(date) : '';
}

/** "05 mars 2010". */
export function formatFrenchShortDate(value: string | undefined | null): string {
  if (!value) return '';
  const date = parseDate(value);
  shortFormat ??= new Intl.DateTimeFormat('fr-FR', { day: '2-digit', month: 'short', year: 'numeric' });
  return date ? shortFormat.format(date) : '';
}

export function genderWord(gender: string | undefined | null): string {
  return gender === 'F' ? 'Fille' : 'Garçon';
}
