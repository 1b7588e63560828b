import type { AcademicYear, AcademicYearPayload } from '../types/calendar';
import { parseDate, toDateInputValue } from './calendarDates';

/** 1 September of this calendar year to 30 June of the next. */
export function defaultYearDates(now: Date = new Date()): { startDate: string; endDate: string } {
  const year = now.getFullYear();
  return { startDate: `${year}-09-01`, endDate: `${year + 1}-06-30` };
}

const calendarYear = (text: string) => parseDate(text)?.getFullYear();

/** "{start year}-{end year}", or null while either date has no year. */
export function yearNameFor(startDate: string, endDate: string): string | null {
  const from = calendarYear(startDate);
  const to = calendarYear(endDate);
  return from === undefined || to === undefined ? null : `${from}-${to}`;
}

export function initialYearForm(
  academicYear: AcademicYear | null | undefined,
  schoolId: string,
  now: Date = new Date(),
): AcademicYearPayload {
  if (academicYear) {
    return {
      name: academicYear.name,
      startDate: toDateInputValue(academicYear.startDate) ?? '',
      endDate: toDateInputValue(academicYear.endDate) ?? '',
      isCurrent: academicYear.isCurrent,
      schoolId,
    };
  }
  const dates = defaultYearDates(now);
  return {
    name: yearNameFor(dates.startDate, dates.endDate) ?? '',
    ...dates,
    isCurrent: false,
    schoolId,
  };
}

/**
 * A date change; the name follows the dates when creating, or when it still
 * is the name the previous dates give. While a date is empty the name stays.
 */
export function withDate(
  form: AcademicYearPayload,
  field: 'startDate' | 'endDate',
  value: string,
  creating: boolean,
): AcademicYearPayload {
  const next = { ...form, [field]: value };
  const follows = creating || form.name === yearNameFor(form.startDate, form.endDate);
  if (!follows) return next;
  const name = yearNameFor(next.startDate, next.endDate);
  return name === null ? next : { ...next, name };
}

/** The first failing rule's message, or null. */
export function validateYearForm(form: AcademicYearPayload): string | null {
  if (!form.startDate || !form.endDate) return 'Les dates de début et de fin sont requises';
  const start = parseDate(form.startDate);
  const end = parseDate(form.endDate);
  if (!start || !end || start >= end) return 'La date de début doit être antérieure à la date de fin';
  if (form.name.trim() === '') return "Le nom de l'année scolaire est requis";
  return null;
}

export interface YearDeletionFigures {
  terms: number;
  semesters: number;
  holidays: number;
  exams: number;
  periods: number;
}

export function yearDeletionFigures(year: AcademicYear): YearDeletionFigures {
  const terms = year.terms?.length ?? 0;
  const semesters = year.semesters?.length ?? 0;
  return {
    terms,
    semesters,
    holidays: year.holidays?.length ?? 0,
    exams: year.examPeriods?.length ?? 0,
    periods: terms + semesters,
  };
}

/** The tiles of the non-zero counts, in their fixed order. */
export function yearDeletionTiles(f: YearDeletionFigures): string[] {
  const tile = (n: number, word: string) => `${n} ${word}${n > 1 ? 's' : ''}`;
  return [
    f.terms > 0 ? tile(f.terms, 'trimestre') : null,
    f.semesters > 0 ? tile(f.semesters, 'semestre') : null,
    f.exams > 0 ? tile(f.exams, 'examen') : null,
    f.holidays > 0 ? tile(f.holidays, 'congé') : null,
  ].filter((t): t is string => t !== null);
}
