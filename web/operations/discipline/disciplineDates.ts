import { format, isValid, parse } from 'date-fns';
import { utcDay } from '../../app/lib/dates';

// Discipline dates arrive as yyyy-MM-dd texts or as date-time texts.

const DAY_ONLY = /^\d{4}-\d{2}-\d{2}$/;

/** A day text as that local day, a date-time text as its instant; null when unreadable. */
export function readDate(value: string | null | undefined): Date | null {
  if (!value) return null;
  const date = DAY_ONLY.test(value) ? parse(value, 'yyyy-MM-dd', new Date()) : new Date(value);
  return isValid(date) ? date : null;
}

/** The short French date (dd/MM/yyyy), or the text itself when unreadable. */
export function formatShortDate(value: string | null | undefined): string {
  const date = readDate(value);
  return date ? format(date, 'dd/MM/yyyy') : (value ?? '');
}

/** Today as the UTC date of the current instant, yyyy-MM-dd. */
export { utcDay as todayUtc } from '../../app/lib/dates';

/** A stored date or date-time as the UTC date yyyy-MM-dd; empty when missing or unreadable. */
export function toUtcDay(value: string | null | undefined): string {
  if (!value) return '';
  if (DAY_ONLY.test(value)) return value;
  const date = new Date(value);
  return isValid(date) ? utcDay(date) : '';
}

/** The current local time, hh:mm. */
export function currentLocalTime(now: Date = new Date()): string {
  return format(now, 'HH:mm');
}
