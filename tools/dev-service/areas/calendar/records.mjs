// The calendar's vocabulary, its whole-day dates and the checks of a record's own fields.
import { GraphQLError } from 'graphql';
import { badInput } from '../../resolvers.mjs';

export const PERIOD_NAMES = {
  term: ['Premier Trimestre', 'Deuxième Trimestre', 'Troisième Trimestre'],
  semester: ['Premier Semestre', 'Deuxième Semestre'],
};
export const KIND_WORD = { term: 'trimestre', semester: 'semestre' };
export const SUB_PERIODS_PER_PARENT = 2;
export const HOLIDAY_TYPES = ['VACANCES', 'FERIE', 'EXAMEN', 'PEDAGOGIQUE'];
export const EXAM_TYPES = ['TRIMESTER', 'SEMESTER', 'NATIONAL'];
export const NATIONAL_EXAM_TYPES = ['ENAFEP', 'TENASOSP', 'EXETAT'];
export const DAY_MS = 24 * 3600 * 1000;

// ---- days -------------------------------------------------------------------
// The service stores dates as UTC midnight of their calendar day, as the seed does,
// and reasons in whole days: the end day belongs to its period.

export const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The calendar day ("yyyy-MM-dd") of a date text, or null when it is not a date. */
export function dayOf(text) {
  if (typeof text !== 'string' || text.trim() === '') return null;
  const match = DATE_ONLY.exec(text.trim());
  if (match) {
    const [, y, m, d] = match.map(Number);
    const date = new Date(Date.UTC(y, m - 1, d));
    return date.getUTCFullYear() === y && date.getUTCMonth() === m - 1 && date.getUTCDate() === d
      ? text.trim()
      : null;
  }
  if (!/^\d{4}-\d{2}-\d{2}T/.test(text.trim())) return null;
  const instant = new Date(text);
  return Number.isNaN(instant.getTime()) ? null : instant.toISOString().slice(0, 10);
}

export const stored = (day) => `${day}T00:00:00.000Z`;
export const dayNumber = (day) => Date.parse(stored(day)) / DAY_MS;
export const addDays = (day, n) => new Date(Date.parse(stored(day)) + n * DAY_MS).toISOString().slice(0, 10);
export const frDate = (day) => `${day.slice(8, 10)}/${day.slice(5, 7)}/${day.slice(0, 4)}`;

export function todayDay() {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** Two day ranges overlap when they share at least one day. */
export const overlaps = (a, b) => a.start <= b.end && b.start <= a.end;

export const rangeOf = (record) => ({ start: dayOf(record.startDate), end: dayOf(record.endDate) });

export function ordinal(n) {
  return n === 1 ? '1ère' : `${n}ème`;
}

// ---- errors ---------------------------------------------------------------------

export const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });
export const forbidden = () =>
  new GraphQLError('Accès refusé à cette école', { extensions: { code: 'FORBIDDEN', status: 403 } });

export function requiredText(value, message) {
  if (typeof value !== 'string' || value.trim() === '') throw badInput(message);
  return value;
}

/** Both days of a range, checked: present, valid and in order (strict or not). */
export function readRange(startText, endText, { strict }) {
  if (!startText || !endText) throw badInput('Les dates de début et de fin sont requises');
  const start = dayOf(startText);
  const end = dayOf(endText);
  if (!start || !end) throw badInput('Les dates saisies sont invalides');
  if (strict ? start >= end : start > end) {
    throw badInput(
      strict
        ? 'La date de début doit être antérieure à la date de fin'
        : 'La date de début doit être antérieure ou égale à la date de fin',
    );
  }
  return { start, end };
}
