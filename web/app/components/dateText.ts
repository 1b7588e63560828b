import { format, isValid, parse } from 'date-fns';

// Dates travel as yyyy-MM-dd texts and are shown as dd/MM/yyyy, read in local
// time day by day.
export const VALUE_PATTERN = 'yyyy-MM-dd';
export const DISPLAY_PATTERN = 'dd/MM/yyyy';

function readWith(text: string, pattern: string): Date | null {
  if (!text) return null;
  const date = parse(text, pattern, new Date());
  return isValid(date) ? date : null;
}

/** The value as a local date, or null when it is not a valid yyyy-MM-dd text. */
export function parseValue(value: string | null | undefined): Date | null {
  return readWith(value ?? '', VALUE_PATTERN);
}

/** A typed dd/MM/yyyy text of exactly ten characters as a local date, else null. */
export function parseTyped(text: string): Date | null {
  if (text.length !== 10) return null;
  return readWith(text, DISPLAY_PATTERN);
}

export function toValue(date: Date): string {
  return format(date, VALUE_PATTERN);
}

export function toDisplay(date: Date): string {
  return format(date, DISPLAY_PATTERN);
}

/** What the field shows for a value: dd/MM/yyyy, or nothing. */
export function displayOf(value: string | null | undefined): string {
  const date = parseValue(value);
  return date ? toDisplay(date) : '';
}

export const CALENDAR_WIDTH = 320;
export const CALENDAR_HEIGHT = 420;
const EDGE = 16;
const GAP = 8;

export interface CalendarPosition {
  top: number;
  left: number;
  openUpward: boolean;
}

export interface FieldBox {
  top: number;
  bottom: number;
  left: number;
}

/** Where the calendar goes beside a field, kept inside the window. */
export function computeCalendarPosition(
  field: FieldBox,
  viewport: { width: number; height: number },
): CalendarPosition {
  const spaceBelow = viewport.height - field.bottom;
  const spaceAbove = field.top;
  const openUpward = spaceBelow < CALENDAR_HEIGHT && spaceAbove > spaceBelow;
  let top: number;
  if (openUpward) {
    top = Math.max(EDGE, field.top - CALENDAR_HEIGHT - GAP);
  } else {
    top = field.bottom + GAP;
    if (top + CALENDAR_HEIGHT > viewport.height - EDGE) {
      top = Math.max(EDGE, viewport.height - EDGE - CALENDAR_HEIGHT);
    }
  }
  let left = field.left;
  if (left + CALENDAR_WIDTH > viewport.width - EDGE) left = viewport.width - EDGE - CALENDAR_WIDTH;
  left = Math.max(EDGE, left);
  return { top, left, openUpward };
}
