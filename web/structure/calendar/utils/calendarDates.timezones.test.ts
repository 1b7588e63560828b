import { afterAll, describe, expect, it } from 'vitest';
import type { Holiday } from '../types/calendar';
import { dayAfter, daySpan, formatFrDay, toDateInputValue } from './calendarDates';
import { initialHolidayForm } from './holidayExamForm';
import { initialSubPeriodForm } from './periodForm';

// A day chosen in a dialog is stored by the service as UTC midnight of that day. Read back
// anywhere, west or east of Greenwich, it must be the same day, or each save moves it by one.
const zones = ['America/Los_Angeles', 'Pacific/Auckland', 'Africa/Kinshasa', 'UTC'];
const before = process.env.TZ;
afterAll(() => {
  process.env.TZ = before;
});

describe.each(zones)('dates in %s', (zone) => {
  it.each([
    ['2024-09-02T00:00:00.000Z', '2024-09-02', '02/09/2024', '2024-09-03'],
    ['2024-12-31T00:00:00Z', '2024-12-31', '31/12/2024', '2025-01-01'],
    ['2025-03-30T00:00:00+00:00', '2025-03-30', '30/03/2025', '2025-03-31'],
    ['2025-07-02', '2025-07-02', '02/07/2025', '2025-07-03'],
  ])('%s is the day %s', (stored, day, shown, next) => {
    process.env.TZ = zone;
    expect(toDateInputValue(stored)).toBe(day);
    expect(formatFrDay(stored)).toBe(shown);
    expect(dayAfter(stored)).toBe(next);
    const span = daySpan(stored, stored);
    expect(span?.start.getDate()).toBe(Number(day.slice(8)));
    expect(span?.end.getDate()).toBe(Number(day.slice(8)));
  });

  it('a holiday and a sub-period opened for editing show the stored days, so a save sends them unchanged', () => {
    process.env.TZ = zone;
    const holiday = {
      id: 'h1',
      name: 'Noël',
      startDate: '2024-12-23T00:00:00.000Z',
      endDate: '2025-01-03T00:00:00.000Z',
      type: 'VACANCES',
      isRecurrent: false,
    } as unknown as Holiday;
    expect(initialHolidayForm(holiday, 'ay1')).toMatchObject({
      startDate: '2024-12-23',
      endDate: '2025-01-03',
    });
    expect(
      initialSubPeriodForm({
        startDate: '2025-01-06T00:00:00.000Z',
        endDate: '2025-02-14T00:00:00.000Z',
      } as never),
    ).toEqual({ startDate: '2025-01-06', endDate: '2025-02-14' });
  });
});
