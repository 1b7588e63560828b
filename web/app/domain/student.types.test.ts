import { describe, expect, it } from 'vitest';
import {
  computeAge,
  formatStudentFullName,
  PROVINCES,
  STUDENT_STATUS_COLORS,
  STUDENT_STATUS_LABELS,
} from './student.types';

describe('student vocabulary', () => {
  it('lists the 26 provinces from Kinshasa to Haut-Katanga', () => {
    expect(PROVINCES).toHaveLength(26);
    expect(new Set(PROVINCES).size).toBe(26);
    expect([PROVINCES[0], PROVINCES[20], PROVINCES[25]]).toEqual(['Kinshasa', 'Équateur', 'Haut-Katanga']);
  });

  it('labels and colours every status', () => {
    expect(Object.keys(STUDENT_STATUS_LABELS)).toEqual(Object.keys(STUDENT_STATUS_COLORS));
    expect(STUDENT_STATUS_COLORS.ACTIF).toEqual({
      bg: 'bg-green-100 dark:bg-green-900/30',
      text: 'text-green-700 dark:text-green-300',
    });
    expect(STUDENT_STATUS_LABELS.TRANSFERE).toBe('Transféré');
  });

  it.each([
    [{ lastName: 'Mukendi', postName: 'Kabasele', firstName: 'Ruth' }, 'Mukendi Kabasele Ruth'],
    [{ lastName: 'Mukendi', firstName: 'Ruth' }, 'Mukendi Ruth'],
    [{ lastName: 'Mukendi', postName: '', firstName: 'Ruth' }, 'Mukendi Ruth'],
    [{ lastName: 'Mukendi', postName: null, firstName: 'Ruth' }, 'Mukendi Ruth'],
  ])('composes the full name of %o', (student, name) => {
    expect(formatStudentFullName(student)).toBe(name);
  });

  it.each([
    ['2010-05-15', new Date(2024, 4, 15), 14],
    ['2010-05-15', new Date(2024, 4, 14), 13],
    ['2010-05-15', new Date(2024, 3, 30), 13],
    ['2010-05-15', new Date(2024, 5, 1), 14],
    ['2010-12-31', new Date(2024, 0, 1), 13],
    // The service's date-times: the day before "T" is the birthday, whatever the time zone.
    ['2010-05-15T00:00:00.000Z', new Date(2024, 4, 15), 14],
    ['2010-05-15T23:30:00-05:00', new Date(2024, 4, 15), 14],
    ['2010-05-15T23:30:00-05:00', new Date(2024, 4, 14), 13],
  ])('gives the age of a child born %s on %s', (birth, today, age) => {
    expect(computeAge(birth, today)).toBe(age);
  });
});
