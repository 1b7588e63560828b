import { describe, expect, it } from 'vitest';
import { utcDay } from './dates';

describe('utcDay', () => {
  it.each([
    ['an instant early in the UTC day', '2026-03-01T00:00:00Z', '2026-03-01'],
    // Ahead of Greenwich it is already the next day; the day stays UTC's.
    ['late in the UTC day, next day in Kinshasa', '2026-03-01T23:30:00Z', '2026-03-01'],
    ['the last day of a leap February', '2024-02-29T12:00:00Z', '2024-02-29'],
    ['an instant given as a number', Date.UTC(2025, 11, 31, 23, 59), '2025-12-31'],
  ])('%s', (_, at, expected) => {
    expect(utcDay(typeof at === 'string' ? new Date(at) : at)).toBe(expected);
  });

  it('takes now when given nothing', () => {
    const before = new Date().toISOString().slice(0, 10);
    const day = utcDay();
    const after = new Date().toISOString().slice(0, 10);
    expect([before, after]).toContain(day);
  });
});
