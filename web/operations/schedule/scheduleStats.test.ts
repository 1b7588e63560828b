import { describe, expect, it } from 'vitest';
import { WEEK_DAYS } from './scheduleModel';
import { computeScheduleStats, dayBarHeights, headerQuality, percentBand } from './scheduleStats';
import { makeConflict, makeSlot } from './test/fixtures';
import type { DayKey } from './types/schedule';

const perDayCourses = (counts: number[]) =>
  counts.flatMap((count, d) =>
    Array.from({ length: count }, (_, i) =>
      makeSlot({
        id: `${d}-${i}`,
        day: WEEK_DAYS[d],
        slotNumber: i + 1,
        teacherId: `t${d}-${i}`,
        roomId: null,
      }),
    ),
  );

describe('computeScheduleStats', () => {
  it('scores an empty timetable 70', () => {
    const stats = computeScheduleStats([], [], []);
    expect(stats).toMatchObject({ fillRate: 0, balance: 100, score: 70, filled: 0, capacity: 48 });
    expect(dayBarHeights(stats.perDay)).toEqual([5, 5, 5, 5, 5, 5]);
  });

  it('holds a full, even timetable at 100', () => {
    const stats = computeScheduleStats(perDayCourses([8, 8, 8, 8, 8, 8]), [], []);
    expect(stats).toMatchObject({ fillRate: 100, balance: 100, score: 100 });
  });

  it('computes the balance from the population variance', () => {
    const stats = computeScheduleStats(perDayCourses([8, 8, 8, 8, 8, 0]), [], []);
    expect(stats.balance).toBeCloseTo(82.22, 2);
    expect(Math.round(stats.balance)).toBe(82);
    expect(dayBarHeights(stats.perDay)).toEqual([100, 100, 100, 100, 100, 5]);
  });

  it('takes no fill penalty past 100 % and subtracts per conflict', () => {
    const courses = perDayCourses([10, 10, 10, 10, 10, 10]);
    const conflicts = [
      makeConflict({ id: '1', severity: 'CRITICAL' }),
      makeConflict({ id: '2', severity: 'WARNING' }),
      makeConflict({ id: '3', severity: 'INFO' }),
    ];
    const stats = computeScheduleStats(courses, conflicts, []);
    expect(stats.fillRate).toBe(125);
    expect(stats).toMatchObject({ conflicts: 3, critical: 1, warnings: 1 });
    // 100 − 20 − 5 + 100 × 0.1
    expect(stats.score).toBe(85);
    expect(
      computeScheduleStats(
        [],
        Array.from({ length: 6 }, (_, i) => makeConflict({ id: `${i}` })),
        [],
      ).score,
    ).toBe(0);
  });

  it('counts teachers above 35 hours and rooms without courses', () => {
    // 42 lessons of 50 minutes = 2100 minutes; one more minute overloads.
    const lessons = (teacherId: string, extra: number) => [
      ...Array.from({ length: 42 }, (_, i) =>
        makeSlot({ id: `${teacherId}-${i}`, teacherId, startTime: '08:00', endTime: '08:50', roomId: 'r1' }),
      ),
      ...(extra ? [makeSlot({ id: `${teacherId}-x`, teacherId, startTime: '10:00', endTime: '10:01' })] : []),
    ];
    const others = [
      makeSlot({ id: 'no-teacher', teacherId: null, startTime: '00:00', endTime: '23:00' }),
      makeSlot({
        id: 'exam',
        type: 'EXAMEN',
        teacherId: 'exact',
        roomId: 'r3',
        startTime: '00:00',
        endTime: '23:00',
      }),
    ];
    const stats = computeScheduleStats(
      [...lessons('exact', 0), ...lessons('over', 1), ...others],
      [],
      [{ id: 'r1' }, { id: 'r2' }, { id: 'r3' }],
    );
    expect(stats.overloadedTeachers).toBe(1);
    // r3 holds only an exam, which is no course.
    expect(stats.freeRooms).toBe(2);
  });

  it('ignores days outside the week in the per-day counts', () => {
    const stats = computeScheduleStats([makeSlot({ id: 'x', day: 'DIMANCHE' as DayKey })], [], []);
    expect(Object.values(stats.perDay)).toEqual([0, 0, 0, 0, 0, 0]);
  });
});

describe('bands and header quality', () => {
  it.each([
    [80, 'green'],
    [79.9, 'yellow'],
    [60, 'yellow'],
    [59, 'red'],
  ])('%d %% is %s', (value, band) => {
    expect(percentBand(value)).toBe(band);
  });

  it.each([
    [0, 100],
    [3, 70],
    [5, 50],
    [10, 0],
    [12, 0],
  ])('%i unresolved conflicts give %i %%', (n, quality) => {
    expect(headerQuality(n)).toBe(quality);
  });
});
