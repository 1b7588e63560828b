// French date texts of the attendance views.
import { format, isValid, parseISO } from 'date-fns';
import { fr } from 'date-fns/locale';

const DAY_PREFIX = /^\d{4}-\d{2}-\d{2}/;

/** A calendar day: its own yyyy-MM-dd, whatever time a date-time text carries. */
function parseDay(text: string): Date | null {
  const match = DAY_PREFIX.exec(text);
  const date = parseISO(match ? match[0] : text);
  return isValid(date) ? date : null;
}

/** An instant, shown on the local clock. */
function parseInstant(text: string): Date | null {
  const date = parseISO(text);
  return isValid(date) ? date : null;
}

const formatWith = (date: Date | null, pattern: string, fallback: string) =>
  date ? format(date, pattern, { locale: fr }) : fallback;

/** dd/MM/yyyy of a day. */
export const formatShortDay = (text: string | null | undefined) =>
  text ? formatWith(parseDay(text), 'dd/MM/yyyy', text) : '';

/** dd/MM/yyyy of an instant, on the local clock. */
export const formatShortInstant = (text: string | null | undefined) =>
  text ? formatWith(parseInstant(text), 'dd/MM/yyyy', text) : '';

/** Weekday, day, month and year, as "lundi 10 mars 2025". */
export const formatLongDay = (text: string | null | undefined) =>
  text ? formatWith(parseDay(text), 'EEEE d MMMM yyyy', text) : '';

/** Weekday, day and month, as "lundi 10 mars". */
export const formatWeekdayDayMonth = (text: string) => formatWith(parseDay(text), 'EEEE d MMMM', text);
