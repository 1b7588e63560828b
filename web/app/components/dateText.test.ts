import { describe, expect, it } from 'vitest';
import { computeCalendarPosition, displayOf, parseTyped, toValue } from './dateText';

describe('date texts', () => {
  it.each([
    ['15/10/2024', '2024-10-15'],
    ['29/02/2024', '2024-02-29'],
    ['31/02/2024', null],
    ['29/02/2023', null],
    ['31/04/2024', null],
    ['00/10/2024', null],
    ['15/13/2024', null],
    ['1/9/2024', null],
    ['15/10/202', null],
    ['15/10/20245', null],
    ['2024-10-15', null],
    ['', null],
  ])('reads the typed text "%s" as %s', (text, value) => {
    const date = parseTyped(text);
    expect(date ? toValue(date) : null).toBe(value);
  });

  it.each([
    ['2024-09-01', '01/09/2024'],
    ['2024-02-30', ''],
    ['2024-09-01T00:00:00.000Z', ''],
    ['', ''],
    [undefined, ''],
  ])('shows the value %s as "%s"', (value, shown) => {
    expect(displayOf(value)).toBe(shown);
  });
});

describe('calendar position', () => {
  const viewport = { width: 1280, height: 800 };

  it.each([
    [
      'below a field with room',
      { top: 100, bottom: 140, left: 200 },
      { top: 148, left: 200, openUpward: false },
    ],
    [
      'above a field near the bottom',
      { top: 700, bottom: 740, left: 200 },
      { top: 272, left: 200, openUpward: true },
    ],
    [
      'shifted left near the right edge',
      { top: 100, bottom: 140, left: 1100 },
      { top: 148, left: 1280 - 16 - 320, openUpward: false },
    ],
    ['never left of 16', { top: 100, bottom: 140, left: 4 }, { top: 148, left: 16, openUpward: false }],
    // Less than 420 below but more below than above: stays below, pulled up to end 16 above the edge.
    [
      'pulled up when below wins',
      { top: 300, bottom: 420, left: 0 },
      { top: 800 - 16 - 420, left: 16, openUpward: false },
    ],
    // Opening upward never goes above 16.
    ['clamped at the top', { top: 420, bottom: 460, left: 0 }, { top: 16, left: 16, openUpward: true }],
  ])('opens %s', (_name, field, expected) => {
    expect(computeCalendarPosition(field, viewport)).toEqual(expected);
  });
});
