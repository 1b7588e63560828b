// The month grid of the attendance calendar and the placing of its day popover.

export const WEEKDAY_SHORT_LABELS = ['Lun', 'Mar', 'Mer', 'Jeu', 'Ven', 'Sam', 'Dim'] as const;
export const MONTH_LABELS = [
  'Janvier',
  'Février',
  'Mars',
  'Avril',
  'Mai',
  'Juin',
  'Juillet',
  'Août',
  'Septembre',
  'Octobre',
  'Novembre',
  'Décembre',
] as const;

export interface MonthCell {
  /** yyyy-MM-dd of the cell's own calendar day; null for a blank cell. */
  dateKey: string | null;
  day: number | null;
  /** Saturday or Sunday. */
  weekend: boolean;
}

const pad = (value: number) => String(value).padStart(2, '0');

export function dateKeyOf(year: number, month: number, day: number): string {
  return `${String(year).padStart(4, '0')}-${pad(month)}-${pad(day)}`;
}

/** Monday-first weeks of the month, blank cells before the 1st and after the last day. */
export function buildMonthCells(month: number, year: number): MonthCell[] {
  // Days are counted on a UTC calendar so that no time zone or clock change moves them.
  const lead = (new Date(Date.UTC(year, month - 1, 1)).getUTCDay() + 6) % 7;
  const days = new Date(Date.UTC(year, month, 0)).getUTCDate();
  const cells: MonthCell[] = [];
  for (let i = 0; i < lead; i += 1) cells.push({ dateKey: null, day: null, weekend: i >= 5 });
  for (let day = 1; day <= days; day += 1) {
    const column = (lead + day - 1) % 7;
    cells.push({ dateKey: dateKeyOf(year, month, day), day, weekend: column >= 5 });
  }
  while (cells.length % 7 !== 0) cells.push({ dateKey: null, day: null, weekend: cells.length % 7 >= 5 });
  return cells;
}

/** The month before (-1) or after (+1), wrapping across years. */
export function shiftMonth(month: number, year: number, by: -1 | 1): { month: number; year: number } {
  const index = year * 12 + (month - 1) + by;
  return { month: (index % 12) + 1, year: Math.floor(index / 12) };
}

export interface CellRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
}

export const POPOVER_WIDTH = 280;
export const POPOVER_HEIGHT_WITH_DATA = 200;
export const POPOVER_HEIGHT_WITHOUT_DATA = 120;
const MARGIN = 12;
const GAP = 8;

export function computePopoverPosition(
  rect: CellRect,
  height: number,
  viewport: { width: number; height: number },
  width: number = POPOVER_WIDTH,
): { left: number; top: number } {
  const centre = rect.left + rect.width / 2;
  const left = Math.min(Math.max(centre - width / 2, MARGIN), viewport.width - width - MARGIN);
  let top = rect.bottom + GAP;
  if (top + height > viewport.height - MARGIN) top = rect.top - height - GAP;
  if (top < MARGIN) top = MARGIN;
  return { left, top };
}
