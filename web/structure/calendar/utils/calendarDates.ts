import { addDays, differenceInDays, endOfDay, format, isValid, parseISO, startOfDay } from 'date-fns';
import { fr } from 'date-fns/locale';

// A date alone is local midnight of that day, and so is the service's way of
// storing a day (UTC midnight of it): read as an instant it would fall on the
// day before west of Greenwich. Any other text with a time is that instant.
// The end day of a period belongs to the period, so every comparison of
// periods is made on whole local days.

const STORED_DAY = /^(\d{4}-\d{2}-\d{2})(?:T00:00(?::00(?:\.0+)?)?(?:Z|[+-]00:?00))?$/;

/** The day the text names, as local midnight, or the instant it gives; null when it is missing or not a date. */
export function parseDate(text: string | null | undefined): Date | null {
  if (!text) return null;
  const day = STORED_DAY.exec(text.trim());
  const date = parseISO(day ? day[1] : text);
  return isValid(date) ? date : null;
}

/** The text read as a date, or the fallback (now when none) when it cannot be read. */
export function parseDateOr(text: string | null | undefined, fallback?: Date): Date {
  return parseDate(text) ?? fallback ?? new Date();
}

/** Whole local days from b to a, truncated toward zero. */
export function days(a: Date, b: Date): number {
  return differenceInDays(a, b);
}

/** yyyy-MM-dd of the day the text names (see `parseDate`), or null. */
export function toDateInputValue(text: string | null | undefined): string | null {
  const date = parseDate(text);
  return date ? format(date, 'yyyy-MM-dd') : null;
}

/** dd/MM/yyyy of a date text, or an empty text. */
export function formatFrDay(text: string | null | undefined): string {
  const date = parseDate(text);
  return date ? format(date, 'dd/MM/yyyy') : '';
}

/** A date in French with a date-fns pattern ("d MMM", "d MMMM yyyy"...). */
export function formatFr(date: Date, pattern: string): string {
  return format(date, pattern, { locale: fr });
}

/** The day after a date text, as yyyy-MM-dd (one calendar day in local time), or null. */
export function dayAfter(text: string | null | undefined): string | null {
  const date = parseDate(text);
  return date ? format(addDays(date, 1), 'yyyy-MM-dd') : null;
}

/** Two ranges of days overlap when they share at least one day, ends included. */
export function rangesOverlap(a: { start: string; end: string }, b: { start: string; end: string }): boolean {
  return a.start <= b.end && b.start <= a.end;
}

/** The span of a period: from the start of its first day to the end of its last day. */
export function daySpan(startText: string | null | undefined, endText: string | null | undefined) {
  const start = parseDate(startText);
  const end = parseDate(endText);
  if (!start || !end) return null;
  return { start: startOfDay(start), end: endOfDay(end) };
}

/** Whether now lies on one of the period's days, its end day included. */
export function containsNow(
  startText: string | null | undefined,
  endText: string | null | undefined,
  now: Date = new Date(),
): boolean {
  const span = daySpan(startText, endText);
  return span !== null && span.start <= now && now <= span.end;
}

/** The same test on dates already read. */
export function spanContainsNow(start: Date, end: Date, now: Date = new Date()): boolean {
  return startOfDay(start) <= now && now <= endOfDay(end);
}

export type TimeStatus = 'upcoming' | 'active' | 'finished';

export interface PeriodProgress {
  status: TimeStatus;
  /** days(end, start) + 1 */
  length: number;
  elapsed: number;
  remaining: number;
  /** 0 to 100, whole */
  progress: number;
}

/**
 * Status and progress of a year, term, semester or exam period: upcoming
 * before its first day, in progress through its last day, finished after.
 */
export function periodProgress(startText: string, endText: string, now: Date = new Date()): PeriodProgress {
  const start = parseDateOr(startText, now);
  const end = parseDateOr(endText, now);
  const status: TimeStatus =
    now < startOfDay(start) ? 'upcoming' : now > endOfDay(end) ? 'finished' : 'active';
  const length = days(end, start) + 1;
  const elapsed = Math.max(0, days(now, start));
  const remaining = Math.max(0, days(end, now));
  const progress = length > 0 ? Math.min(100, Math.round((elapsed / length) * 100)) : 0;
  return { status, length, elapsed, remaining, progress };
}

/** Sorted copy by the instant of the start date, earliest first. */
export function sortByStart<T extends { startDate?: string | null }>(
  list: readonly T[] | null | undefined,
): T[] {
  const time = (t: T) => parseDate(t.startDate)?.getTime() ?? Number.POSITIVE_INFINITY;
  return [...(list ?? [])].sort((a, b) => time(a) - time(b));
}
