import type { DateRange, DayRange, Period, PeriodKind, PeriodPayload, SubPeriod } from '../types/calendar';
import { formatFrDay, parseDate, rangesOverlap, toDateInputValue } from './calendarDates';

export const PERIOD_NAME_OPTIONS: Record<PeriodKind, readonly string[]> = {
  term: ['Premier Trimestre', 'Deuxième Trimestre', 'Troisième Trimestre'],
  semester: ['Premier Semestre', 'Deuxième Semestre'],
};

export const KIND_WORD: Record<PeriodKind, string> = { term: 'Trimestre', semester: 'Semestre' };

export interface PeriodLists {
  usedNames: string[];
  freeNames: string[];
  takenRanges: DayRange[];
}

/** What the other periods of the year (the edited one left out) take. */
export function periodLists(kind: PeriodKind, existing: readonly Period[], editedId?: string): PeriodLists {
  const others = existing.filter((p) => p.id !== editedId);
  const usedNames = others.map((p) => p.name);
  return {
    usedNames,
    freeNames: PERIOD_NAME_OPTIONS[kind].filter((n) => !usedNames.includes(n)),
    takenRanges: dayRanges(others),
  };
}

/** Ranges of the records that have both dates, as yyyy-MM-dd. */
export function dayRanges(
  records: readonly { startDate?: string | null; endDate?: string | null }[],
): DayRange[] {
  return records.flatMap((r) => {
    const from = toDateInputValue(r.startDate);
    const to = toDateInputValue(r.endDate);
    return from && to ? [{ from, to }] : [];
  });
}

export function initialPeriodForm(
  kind: PeriodKind,
  period: Period | null | undefined,
  academicYearId: string,
  yearDates: DateRange | null | undefined,
  existing: readonly Period[],
): PeriodPayload {
  if (period) {
    return {
      name: period.name,
      startDate: toDateInputValue(period.startDate) ?? '',
      endDate: toDateInputValue(period.endDate) ?? '',
      academicYearId,
    };
  }
  return {
    name: periodLists(kind, existing).freeNames[0] ?? '',
    startDate: toDateInputValue(yearDates?.startDate) ?? '',
    endDate: '',
    academicYearId,
  };
}

function overlapMessage(other: { name: string; startDate?: string | null; endDate?: string | null }): string {
  return `Les dates chevauchent « ${other.name} » (${formatFrDay(other.startDate)} — ${formatFrDay(other.endDate)})`;
}

/** Start and end as whole days, or a message for the first two date rules. */
function checkedDays(startDate: string, endDate: string): { start: string; end: string } | string {
  if (!startDate || !endDate) return 'Les dates de début et de fin sont requises';
  const start = parseDate(startDate);
  const end = parseDate(endDate);
  if (!start || !end || start >= end) return 'La date de début doit être antérieure à la date de fin';
  return { start: toDateInputValue(startDate)!, end: toDateInputValue(endDate)! };
}

/** The first period of the list, other than the edited one, sharing a day with the range. */
function firstOverlap<T extends { id: string; startDate?: string | null; endDate?: string | null }>(
  range: { start: string; end: string },
  list: readonly T[],
  editedId: string | undefined,
): T | undefined {
  return list.find((p) => {
    if (p.id === editedId) return false;
    const start = toDateInputValue(p.startDate);
    const end = toDateInputValue(p.endDate);
    return start !== null && end !== null && rangesOverlap(range, { start, end });
  });
}

export function validatePeriodForm(
  form: PeriodPayload,
  yearDates: DateRange | null | undefined,
  existing: readonly Period[],
  editedId?: string,
): string | null {
  if (form.name.trim() === '') return 'Le nom est requis';
  const range = checkedDays(form.startDate, form.endDate);
  if (typeof range === 'string') return range;
  const yearStart = toDateInputValue(yearDates?.startDate);
  const yearEnd = toDateInputValue(yearDates?.endDate);
  if (yearStart && yearEnd && (range.start < yearStart || range.end > yearEnd)) {
    return "Les dates doivent être comprises dans l'année scolaire";
  }
  const clash = firstOverlap(range, existing, editedId);
  return clash ? overlapMessage(clash) : null;
}

export function initialSubPeriodForm(subPeriod: SubPeriod | null | undefined): {
  startDate: string;
  endDate: string;
} {
  return {
    startDate: toDateInputValue(subPeriod?.startDate) ?? '',
    endDate: toDateInputValue(subPeriod?.endDate) ?? '',
  };
}

export function validateSubPeriodForm(
  form: { startDate: string; endDate: string },
  subPeriodId: string,
  parentName: string,
  parentDates: DateRange,
  siblings: readonly SubPeriod[],
): string | null {
  const range = checkedDays(form.startDate, form.endDate);
  if (typeof range === 'string') return range;
  const parentStart = toDateInputValue(parentDates.startDate);
  const parentEnd = toDateInputValue(parentDates.endDate);
  if ((parentStart && range.start < parentStart) || (parentEnd && range.end > parentEnd)) {
    return `Les dates doivent être comprises dans le ${parentName}`;
  }
  const clash = firstOverlap(range, siblings, subPeriodId);
  return clash ? overlapMessage(clash) : null;
}
