import { describe, expect, it, vi } from 'vitest';
import type { AcademicYearStats } from '../types/calendar';
import {
  blockGeometry,
  monthLabels,
  rangeGeometry,
  ringDash,
  subPeriodStrips,
  timelineBounds,
  timelineFigures,
  tooltipAnchor,
} from './timelineMath';

vi.stubEnv('TZ', 'Africa/Kinshasa');

// 2 September 2024 to 2 July 2025: 304 days, both ends included.
const YEAR = { startDate: '2024-09-02', endDate: '2025-07-02' };
const bounds = () => timelineBounds(YEAR);
const TOTAL = 304;

describe('figures without statistics', () => {
  it.each([
    ['the day before the year', new Date(2024, 8, 1, 12), 0],
    ['its first day', new Date(2024, 8, 2, 9), 1],
    ['its second day', new Date(2024, 8, 3, 9), 2],
    ['its last day', new Date(2025, 6, 2, 18), 304],
    ['after it', new Date(2025, 8, 1), 304],
  ])('on %s', (_label, now, passed) => {
    const f = timelineFigures(bounds(), null, now);
    expect(f).toMatchObject({
      totalDays: TOTAL,
      daysPassed: passed,
      daysRemaining: TOTAL - passed,
      holidayDays: 0,
      examDays: 0,
      workingDays: TOTAL,
    });
    expect(f.progressPercent).toBeCloseTo((passed / TOTAL) * 100, 10);
  });

  it('takes every figure from the service when it answered', () => {
    const stats = {
      totalDays: 300,
      daysPassed: 10,
      daysRemaining: 290,
      progressPercent: 120,
      holidayDays: 20,
      workingDays: 200,
      examDays: 5,
    };
    expect(timelineFigures(bounds(), stats as AcademicYearStats, new Date(2024, 8, 2))).toEqual(stats);
  });
});

describe('positions on the bar', () => {
  it.each([
    ['the first day, one day long', '2024-09-02', '2024-09-02', 0, (1 / TOTAL) * 100],
    ['a month', '2024-10-01', '2024-10-31', (29 / TOTAL) * 100, (31 / TOTAL) * 100],
    // A range that ends on the year's last day reaches the end of the bar.
    ['up to the last day', '2025-04-07', '2025-07-02', (217 / TOTAL) * 100, 100 - (217 / TOTAL) * 100],
    ['clamped before the year', '2024-08-01', '2024-09-02', 0, (1 / TOTAL) * 100],
    ['clamped after the year', '2025-07-01', '2025-09-01', (302 / TOTAL) * 100, (2 / TOTAL) * 100],
    ['an unreadable start sits at the year start', 'xx', '2024-09-02', 0, (1 / TOTAL) * 100],
  ])('%s', (_label, start, end, left, width) => {
    const g = rangeGeometry(start, end, bounds().yearStart, TOTAL);
    expect(g.left).toBeCloseTo(left, 10);
    expect(g.width).toBeCloseTo(width, 10);
  });

  it('gives holiday and exam blocks at least 1 % of the bar', () => {
    expect(blockGeometry('2025-01-17', '2025-01-17', bounds().yearStart, TOTAL).width).toBe(1);
    expect(blockGeometry('2024-12-21', '2025-01-05', bounds().yearStart, TOTAL).width).toBeCloseTo(
      (16 / TOTAL) * 100,
      10,
    );
    expect(blockGeometry('2025-01-05', '2024-12-21', bounds().yearStart, TOTAL).width).toBe(1);
  });

  it('puts the first month label at 0 and the next on 1 October', () => {
    const labels = monthLabels(bounds(), TOTAL);
    expect(labels).toHaveLength(11);
    expect(labels[0]).toMatchObject({ label: 'sept.', left: 0 });
    expect(labels[1].left).toBeCloseTo((29 / TOTAL) * 100, 10);
    expect(labels.at(-1)?.label).toBe('juil.');
  });
});

describe('sub-period strips', () => {
  const term = (subPeriods: { id: string; startDate: string | null; endDate: string | null }[]) => ({
    startDate: '2024-09-02',
    endDate: '2024-09-11',
    subPeriods: subPeriods.map((s, i) => ({ ...s, name: s.id, order: i + 1 })),
  });

  it('splits a term in two halves that fill it exactly', () => {
    const strips = subPeriodStrips(
      term([
        { id: 'a', startDate: '2024-09-02', endDate: '2024-09-06' },
        { id: 'b', startDate: '2024-09-07', endDate: '2024-09-11' },
      ]),
      bounds().yearStart,
      bounds().yearEnd,
    );
    expect(strips.map((s) => [s.subPeriod.id, s.left, s.width])).toEqual([
      ['a', 0, 50],
      ['b', 50, 50],
    ]);
  });

  it('shows only dated sub-periods and keeps a strip inside its segment', () => {
    const strips = subPeriodStrips(
      term([
        { id: 'a', startDate: '2024-08-30', endDate: '2024-09-03' },
        { id: 'b', startDate: null, endDate: null },
        { id: 'c', startDate: '2024-09-10', endDate: '2024-09-20' },
      ]),
      bounds().yearStart,
      bounds().yearEnd,
    );
    expect(strips.map((s) => s.subPeriod.id)).toEqual(['a', 'c']);
    expect(strips[0].left).toBe(0);
    expect(strips[1].left + strips[1].width).toBeCloseTo(100, 10);
  });

  it('draws none in a period without length', () => {
    expect(
      subPeriodStrips(
        { startDate: '2024-09-05', endDate: '2024-09-01', subPeriods: [] },
        new Date(),
        new Date(),
      ),
    ).toEqual([]);
  });
});

it.each([
  [0, 10, 10],
  [0, 30, 15],
  [30, 30, 45],
  [80, 20, 70],
])('anchors the tooltip of a segment at %s %% wide %s %% at %s %%', (left, width, anchor) => {
  expect(tooltipAnchor(left, width)).toBe(anchor);
});

it.each([
  [0, 1],
  [50, 0.5],
  [100, 0],
  [150, 0],
  [-10, 1],
  [Number.NaN, 1],
])('the ring at %s %% leaves %s of the circle open', (progress, open) => {
  const { radius, circumference, offset } = ringDash(56, 5, progress);
  expect(radius).toBe(25.5);
  expect(offset).toBeCloseTo(circumference * open, 10);
});
