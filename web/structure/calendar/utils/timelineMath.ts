import { addDays, addMonths, startOfDay, startOfMonth } from 'date-fns';
import type { AcademicYear, AcademicYearStats, SubPeriod } from '../types/calendar';
import { days, formatFr, parseDate, parseDateOr } from './calendarDates';

export interface TimelineFigures {
  totalDays: number;
  daysPassed: number;
  daysRemaining: number;
  progressPercent: number;
  holidayDays: number;
  workingDays: number;
  examDays: number;
}

export interface TimelineBounds {
  yearStart: Date;
  yearEnd: Date;
}

export function timelineBounds(year: Pick<AcademicYear, 'startDate' | 'endDate'>, now: Date = new Date()) {
  return { yearStart: parseDateOr(year.startDate, now), yearEnd: parseDateOr(year.endDate, now) };
}

/** The service's figures when it answered, else those counted here. */
export function timelineFigures(
  { yearStart, yearEnd }: TimelineBounds,
  stats: AcademicYearStats | null | undefined,
  now: Date = new Date(),
): TimelineFigures {
  if (stats) {
    return {
      totalDays: stats.totalDays,
      daysPassed: stats.daysPassed,
      daysRemaining: stats.daysRemaining,
      progressPercent: stats.progressPercent,
      holidayDays: stats.holidayDays,
      workingDays: stats.workingDays,
      examDays: stats.examDays,
    };
  }
  const totalDays = days(yearEnd, yearStart) + 1;
  // Counted from the start of today, so the day before the year counts none.
  const daysPassed = Math.max(0, Math.min(totalDays, days(startOfDay(now), yearStart) + 1));
  return {
    totalDays,
    daysPassed,
    daysRemaining: totalDays - daysPassed,
    progressPercent: totalDays > 0 ? (daysPassed / totalDays) * 100 : 0,
    holidayDays: 0,
    workingDays: totalDays,
    examDays: 0,
  };
}

/** Where a date sits on the bar, in percent: the start of its day. */
export function positionOf(date: Date, yearStart: Date, totalDays: number): number {
  return Math.min(100, Math.max(0, (days(date, yearStart) / totalDays) * 100));
}

export function datePosition(text: string | null | undefined, yearStart: Date, totalDays: number): number {
  return positionOf(parseDateOr(text, yearStart), yearStart, totalDays);
}

/**
 * The span of a range on the bar, from the start of its first day to the end
 * of its last: the end day belongs to the range.
 */
export function rangeGeometry(
  startText: string | null | undefined,
  endText: string | null | undefined,
  yearStart: Date,
  totalDays: number,
): { left: number; width: number } {
  const left = datePosition(startText, yearStart, totalDays);
  const afterEnd = positionOf(addDays(parseDateOr(endText, yearStart), 1), yearStart, totalDays);
  return { left, width: Math.max(0, afterEnd - left) };
}

/** Holiday and exam blocks never shrink below 1 % of the bar (and 4 px in the drawing). */
export function blockGeometry(
  startText: string | null | undefined,
  endText: string | null | undefined,
  yearStart: Date,
  totalDays: number,
): { left: number; width: number } {
  const { left, width } = rangeGeometry(startText, endText, yearStart, totalDays);
  return { left, width: Math.max(1, width) };
}

export interface MonthLabel {
  key: string;
  label: string;
  left: number;
}

export function monthLabels({ yearStart, yearEnd }: TimelineBounds, totalDays: number): MonthLabel[] {
  const labels: MonthLabel[] = [];
  for (let month = startOfMonth(yearStart); month <= yearEnd; month = addMonths(month, 1)) {
    const left = positionOf(month, yearStart, totalDays);
    if (Number.isNaN(left)) continue;
    labels.push({ key: month.toISOString(), label: formatFr(month, 'MMM'), left });
  }
  return labels;
}

export interface SubPeriodStrip {
  subPeriod: SubPeriod;
  left: number;
  width: number;
}

/** The dated sub-periods inside a period's segment, in percent of the segment. */
export function subPeriodStrips(
  period: { startDate: string; endDate: string; subPeriods: readonly SubPeriod[] },
  yearStart: Date,
  yearEnd: Date,
): SubPeriodStrip[] {
  const p0 = parseDateOr(period.startDate, yearStart).getTime();
  const length = addDays(parseDateOr(period.endDate, yearEnd), 1).getTime() - p0;
  if (!(length > 0)) return [];
  return (period.subPeriods ?? []).flatMap((subPeriod) => {
    const start = parseDate(subPeriod.startDate);
    const end = parseDate(subPeriod.endDate);
    if (!start || !end) return [];
    const offset = ((start.getTime() - p0) / length) * 100;
    const span = ((addDays(end, 1).getTime() - start.getTime()) / length) * 100;
    return [{ subPeriod, left: Math.max(0, offset), width: Math.min(100 - offset, span) }];
  });
}

/** The tooltip's anchor: the segment's middle, held between 10 % and 70 % of the bar. */
export function tooltipAnchor(left: number, width: number): number {
  return Math.min(70, Math.max(10, left + width / 2));
}

/** The arc of a progress ring: dash length and offset for a progress in percent. */
export function ringDash(size: number, strokeWidth: number, progress: number) {
  const radius = (size - strokeWidth) / 2;
  const circumference = 2 * Math.PI * radius;
  const p = Math.min(100, Math.max(0, Number.isFinite(progress) ? progress : 0));
  return { radius, circumference, offset: circumference * (1 - p / 100) };
}
