// Texts of the teacher credential dialogs and sheets, in the French locale.

/** Makes a value inert in HTML text and attribute positions. */
export function escapeHtml(value: string | number | null | undefined): string {
  return String(value ?? '')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#039;');
}

function readDate(value: string | Date | null | undefined): Date | null {
  if (value === null || value === undefined || value === '') return null;
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

const FULL_DATE_TIME = new Intl.DateTimeFormat('fr-FR', { dateStyle: 'full', timeStyle: 'short' });
const FULL_DATE = new Intl.DateTimeFormat('fr-FR', { dateStyle: 'full' });
const SHORT_TIME = new Intl.DateTimeFormat('fr-FR', { timeStyle: 'short' });
const SHORT_DATE = new Intl.DateTimeFormat('fr-FR', { day: '2-digit', month: '2-digit', year: 'numeric' });
const LONG_DATE = new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'long', year: 'numeric' });

/**
 * "lundi 5 janvier 2026 à 09:30". A text that cannot be read as a date is
 * shown as the service sent it rather than as an invalid date.
 */
export function formatFullDateTime(value: string | Date | null | undefined): string {
  const date = readDate(value);
  if (date) return FULL_DATE_TIME.format(date);
  return typeof value === 'string' ? value : '';
}

export function formatFullDate(value: Date): string {
  return FULL_DATE.format(value);
}

export function formatShortTime(value: Date): string {
  return SHORT_TIME.format(value);
}

/** dd/MM/yyyy; nothing for a missing or unreadable date. */
export function formatShortDate(value: string | Date | null | undefined): string {
  const date = readDate(value);
  return date ? SHORT_DATE.format(date) : '';
}

/** "5 janvier 2026"; nothing for a missing or unreadable date. */
export function formatLongDate(value: string | Date | null | undefined): string {
  const date = readDate(value);
  return date ? LONG_DATE.format(date) : '';
}

const HOUR_MS = 3_600_000;
const MINUTE_MS = 60_000;

/** "1h 30min" or "45 minutes"; nothing once the moment is reached or unreadable. */
export function formatTimeRemaining(
  target: string | Date | null | undefined,
  now: number = Date.now(),
): string {
  const date = readDate(target);
  if (!date) return '';
  const left = date.getTime() - now;
  if (left <= 0) return '';
  const hours = Math.floor(left / HOUR_MS);
  const minutes = Math.floor((left % HOUR_MS) / MINUTE_MS);
  return hours >= 1 ? `${hours}h ${minutes}min` : `${minutes} minutes`;
}

/**
 * Writes a sheet into a new window and prints it. Returns false when the web
 * view refuses the window; nothing else happens then.
 */
export function printSheet(html: string): boolean {
  const sheet = window.open('', '_blank');
  if (!sheet) return false;
  sheet.document.write(html);
  sheet.document.close();
  sheet.print();
  return true;
}
