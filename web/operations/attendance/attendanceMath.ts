// Counts, rates and colour bands of the attendance views.
import type {
  AbsenceJustification,
  AttendanceSessionWithMarks,
  ExistingMark,
  JustificationItem,
} from './types/attendance';
import { resolveName, type ClassLabelMap, type StudentNameMap } from './nameMaps';

/** Nearest whole number, halves upward (also for negative values). */
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

/** value ÷ total in whole percent, 0 when there is no total. */
export function percentOf(value: number, total: number): number {
  return total > 0 ? roundHalfUp((value / total) * 100) : 0;
}

export interface RollCallCounts {
  total: number;
  present: number;
  absent: number;
  late: number;
  excused: number;
  modified: number;
  /** Late students count as present. */
  rate: number;
}

export function computeRollCallCounts(
  entries: ReadonlyArray<{ status: string; changed: boolean }>,
): RollCallCounts {
  let present = 0;
  let absent = 0;
  let late = 0;
  let excused = 0;
  let modified = 0;
  for (const entry of entries) {
    if (entry.status === 'PRESENT') present += 1;
    else if (entry.status === 'ABSENT') absent += 1;
    else if (entry.status === 'LATE') late += 1;
    else if (entry.status === 'EXCUSED' || entry.status === 'AUTHORIZED_OUT') excused += 1;
    if (entry.changed) modified += 1;
  }
  const total = entries.length;
  return { total, present, absent, late, excused, modified, rate: percentOf(present + late, total) };
}

export type RateTone = 'green' | 'yellow' | 'orange' | 'red';

/** Colour of the roll-call rate tile. */
export function rollCallRateTone(rate: number): Exclude<RateTone, 'orange'> {
  if (rate >= 90) return 'green';
  if (rate >= 75) return 'yellow';
  return 'red';
}

export function getRateColor(rate: number): RateTone {
  if (rate >= 95) return 'green';
  if (rate >= 85) return 'yellow';
  if (rate >= 70) return 'orange';
  return 'red';
}

export const RATE_BAR_CLASSES: Record<RateTone, string> = {
  green: 'bg-green-500',
  yellow: 'bg-yellow-500',
  orange: 'bg-orange-500',
  red: 'bg-red-500',
};

/** Rate of a student to watch: one minus absences over roll calls. */
export function watchedStudentRate(absentCount: number, totalSessions: number): number {
  return totalSessions > 0 ? roundHalfUp((1 - absentCount / totalSessions) * 100) : 0;
}

export interface HeatmapCellColors {
  bg: string;
  text: string;
}

/** The bands from the highest down; the last one holds every lower rate. */
export const HEATMAP_BANDS: ReadonlyArray<{ min: number } & HeatmapCellColors> = [
  { min: 95, bg: 'bg-emerald-100 dark:bg-emerald-900/40', text: 'text-emerald-800 dark:text-emerald-200' },
  { min: 90, bg: 'bg-emerald-50 dark:bg-emerald-950/40', text: 'text-emerald-700 dark:text-emerald-300' },
  { min: 85, bg: 'bg-green-50 dark:bg-green-950/40', text: 'text-green-700 dark:text-green-300' },
  { min: 80, bg: 'bg-amber-50 dark:bg-amber-950/40', text: 'text-amber-700 dark:text-amber-300' },
  { min: 70, bg: 'bg-orange-100 dark:bg-orange-900/40', text: 'text-orange-800 dark:text-orange-200' },
  { min: 60, bg: 'bg-red-100 dark:bg-red-900/40', text: 'text-red-700 dark:text-red-300' },
  { min: -Infinity, bg: 'bg-red-200 dark:bg-red-900/60', text: 'text-red-900 dark:text-red-200' },
];

export function getHeatmapCellColors(rate: number): HeatmapCellColors {
  const band =
    HEATMAP_BANDS.find((candidate) => rate >= candidate.min) ?? HEATMAP_BANDS[HEATMAP_BANDS.length - 1];
  return { bg: band.bg, text: band.text };
}

/** Today as the page takes it: the UTC date of the current instant. */
export { utcDay as todayUtc } from '../../app/lib/dates';

export function toExistingMarks(session: AttendanceSessionWithMarks | null | undefined): ExistingMark[] {
  return (session?.studentAttendances ?? []).map((mark) => ({
    studentId: mark.studentId,
    status: mark.status,
    arrivalTime: mark.arrivalTime ?? null,
  }));
}

export function toJustificationItem(
  record: AbsenceJustification,
  studentNames: StudentNameMap,
  classLabels: ClassLabelMap,
): JustificationItem {
  return {
    id: record.id,
    studentName: resolveName(studentNames, record.studentId),
    className: resolveName(classLabels, record.classId),
    absenceDate: record.absenceDate,
    reason: record.reason,
    description: record.description,
    documentUrl: record.documentUrl,
    documentName: record.documentName,
    status: record.status,
    submittedAt: record.submittedAt,
    submittedByName: record.submittedById ?? '',
    reviewedAt: record.reviewedAt,
    reviewedByName: record.reviewedById ?? '',
    reviewNote: record.reviewNote,
  };
}
