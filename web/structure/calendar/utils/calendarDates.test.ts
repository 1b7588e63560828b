import { describe, expect, it, vi } from 'vitest';
import {
  containsNow,
  dayAfter,
  parseDate,
  periodProgress,
  rangesOverlap,
  sortByStart,
  toDateInputValue,
} from './calendarDates';

// Kinshasa is an hour ahead of UTC: local midnight and UTC midnight differ.
vi.stubEnv('TZ', 'Africa/Kinshasa');

const at = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min);

describe('reading date texts', () => {
  it.each([
    ['2024-09-02', at(2024, 9, 2)],
    // The service's stored day (UTC midnight) is that day, not the instant.
    ['2024-09-02T00:00:00.000Z', at(2024, 9, 2)],
    ['2024-12-20T23:30:00.000Z', at(2024, 12, 21, 0, 30)],
  ])('%s reads as %s', (text, expected) => {
    expect(parseDate(text)?.getTime()).toBe(expected.getTime());
  });

  it.each([[''], [null], [undefined], ['pas une date'], ['2024-02-30']])('%j is no date', (text) => {
    expect(parseDate(text)).toBeNull();
    expect(toDateInputValue(text)).toBeNull();
  });

  it.each([
    ['2024-09-02', '2024-09-02'],
    // The local calendar day of the instant, not the UTC one.
    ['2024-12-20T23:30:00.000Z', '2024-12-21'],
    ['2025-07-02T00:00:00.000Z', '2025-07-02'],
  ])('the day of %s is %s', (text, day) => {
    expect(toDateInputValue(text)).toBe(day);
  });

  it('adds one local calendar day, across months and years', () => {
    expect(dayAfter('2024-11-29')).toBe('2024-11-30');
    expect(dayAfter('2024-12-31T00:00:00.000Z')).toBe('2025-01-01');
    expect(dayAfter('')).toBeNull();
  });
});

describe('overlap of day ranges, end day included', () => {
  const a = { start: '2024-09-02', end: '2024-12-20' };
  it.each([
    [{ start: '2024-12-20', end: '2025-03-28' }, true], // shares the boundary day
    [{ start: '2024-12-21', end: '2025-03-28' }, false],
    [{ start: '2024-08-01', end: '2024-09-02' }, true],
    [{ start: '2024-08-01', end: '2024-09-01' }, false],
    [{ start: '2024-10-01', end: '2024-10-02' }, true], // inside
    [{ start: '2024-08-01', end: '2025-01-31' }, true], // around
  ])('%j overlaps: %s', (b, expected) => {
    expect(rangesOverlap(a, b)).toBe(expected);
    expect(rangesOverlap(b, a)).toBe(expected);
  });
});

describe('status and progress of a period', () => {
  // A term of 10 days, 1 to 10 October 2024.
  it.each([
    ['the day before', at(2024, 9, 30, 23, 59), 'upcoming', 0],
    ['the first day, at midnight', at(2024, 10, 1), 'active', 0],
    ['the first day', at(2024, 10, 1, 15), 'active', 0],
    ['the last day, morning', at(2024, 10, 10, 8), 'active', 90],
    ['the last day, late evening', at(2024, 10, 10, 23, 59), 'active', 90],
    ['the next day', at(2024, 10, 11, 0, 1), 'finished', 100],
  ])('%s', (_label, now, status, progress) => {
    const info = periodProgress('2024-10-01', '2024-10-10', now);
    expect(info).toMatchObject({ status, length: 10, progress });
  });

  it('counts the remaining days down to 0 on the last day', () => {
    expect(periodProgress('2024-10-01', '2024-10-10', at(2024, 10, 1, 10)).remaining).toBe(8);
    expect(periodProgress('2024-10-01', '2024-10-10', at(2024, 10, 10, 10)).remaining).toBe(0);
  });

  it('reads service time stamps by their local day', () => {
    // 01:00 local on 10 October: still the last day through the evening.
    expect(
      periodProgress('2024-10-01T00:00:00.000Z', '2024-10-10T00:00:00.000Z', at(2024, 10, 10, 20)).status,
    ).toBe('active');
    expect(containsNow('2024-10-01T00:00:00.000Z', '2024-10-10T00:00:00.000Z', at(2024, 10, 10, 20))).toBe(
      true,
    );
    expect(containsNow('2024-10-01', '2024-10-10', at(2024, 10, 11))).toBe(false);
  });
});

it('sorts copies by start instant and leaves the list alone', () => {
  const list = [
    { id: 'b', startDate: '2025-01-06' },
    { id: 'c', startDate: null },
    { id: 'a', startDate: '2024-09-02T00:00:00.000Z' },
  ];
  expect(sortByStart(list).map((x) => x.id)).toEqual(['a', 'b', 'c']);
  expect(list.map((x) => x.id)).toEqual(['b', 'c', 'a']);
});
