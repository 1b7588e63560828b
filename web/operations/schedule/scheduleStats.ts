import { timeToMinutes, WEEK_DAYS } from './scheduleModel';
import type { DayKey, ScheduleConflict, ScheduleSlot } from './types/schedule';

/** Six days of eight rows, whatever the time configuration says. */
export const STATS_CAPACITY = 48;
const OVERLOAD_MINUTES = 2100;

export interface ScheduleStats {
  capacity: number;
  filled: number;
  fillRate: number;
  conflicts: number;
  critical: number;
  warnings: number;
  perDay: Record<DayKey, number>;
  overloadedTeachers: number;
  freeRooms: number;
  balance: number;
  score: number;
}

export function computeScheduleStats(
  slots: readonly ScheduleSlot[],
  conflicts: readonly Pick<ScheduleConflict, 'severity'>[],
  rooms: readonly { id: string }[],
): ScheduleStats {
  const courses = slots.filter((slot) => slot.type === 'COURS');
  const filled = courses.length;
  const fillRate = (filled / STATS_CAPACITY) * 100;
  const critical = conflicts.filter((c) => c.severity === 'CRITICAL').length;
  const warnings = conflicts.filter((c) => c.severity === 'WARNING').length;

  const perDay = Object.fromEntries(WEEK_DAYS.map((day) => [day, 0])) as Record<DayKey, number>;
  const minutesByTeacher = new Map<string, number>();
  const usedRooms = new Set<string>();
  for (const slot of courses) {
    if (slot.day in perDay) perDay[slot.day as DayKey] += 1;
    if (slot.teacherId) {
      const minutes = timeToMinutes(slot.endTime) - timeToMinutes(slot.startTime);
      minutesByTeacher.set(slot.teacherId, (minutesByTeacher.get(slot.teacherId) ?? 0) + minutes);
    }
    if (slot.roomId) usedRooms.add(slot.roomId);
  }
  const overloadedTeachers = [...minutesByTeacher.values()].filter((m) => m > OVERLOAD_MINUTES).length;
  const freeRooms = rooms.filter((room) => !usedRooms.has(room.id)).length;

  const counts = WEEK_DAYS.map((day) => perDay[day]);
  const mean = counts.reduce((a, b) => a + b, 0) / counts.length;
  const variance = counts.reduce((sum, c) => sum + (c - mean) ** 2, 0) / counts.length;
  const balance = Math.max(0, 100 - 2 * variance);

  let raw = 100 - 20 * critical - 5 * warnings;
  if (fillRate < 80) raw -= (80 - fillRate) * 0.5;
  raw += balance * 0.1;
  const score = Math.min(100, Math.max(0, Math.round(raw)));

  return {
    capacity: STATS_CAPACITY,
    filled,
    fillRate,
    conflicts: conflicts.length,
    critical,
    warnings,
    perDay,
    overloadedTeachers,
    freeRooms,
    balance,
    score,
  };
}

export type StatsBand = 'green' | 'yellow' | 'red' | 'gray' | 'blue';

export function percentBand(value: number): StatsBand {
  return value >= 80 ? 'green' : value >= 60 ? 'yellow' : 'red';
}

export function conflictBand(stats: Pick<ScheduleStats, 'conflicts' | 'critical'>): StatsBand {
  return stats.critical > 0 ? 'red' : stats.conflicts > 0 ? 'yellow' : 'green';
}

export function overloadBand(count: number): StatsBand {
  return count > 0 ? 'yellow' : 'green';
}

export function freeRoomsBand(count: number): StatsBand {
  return count > 0 ? 'blue' : 'gray';
}

/** Bar heights of the per-day chart, percent of full height, never under 5. */
export function dayBarHeights(perDay: Record<DayKey, number>): number[] {
  const counts = WEEK_DAYS.map((day) => perDay[day]);
  const max = Math.max(...counts);
  return counts.map((c) => (max === 0 ? 5 : Math.max(5, (c / max) * 100)));
}

/** The header's "Qualité" tile: 100 without conflicts, 10 less per conflict, never below 0. */
export function headerQuality(unresolved: number): number {
  return unresolved === 0 ? 100 : Math.max(0, 100 - 10 * unresolved);
}
