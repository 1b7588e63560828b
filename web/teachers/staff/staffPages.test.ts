import { describe, expect, it } from 'vitest';
import {
  ALL_STAFF_PAGE_KEYS,
  formatStaffCreatedAt,
  permissionsChanged,
  selectedPagesLine,
  staffCountLine,
  staffInitials,
  togglePageKey,
} from './staffPages';

describe('count lines', () => {
  it.each([
    [0, '0 membres du personnel', '0 pages sélectionnées'],
    [1, '1 membre du personnel', '1 page sélectionnée'],
    [2, '2 membres du personnel', '2 pages sélectionnées'],
    [15, '15 membres du personnel', '15 pages sélectionnées'],
  ])('%i', (count, staffLine, pagesLine) => {
    expect(staffCountLine(count)).toBe(staffLine);
    expect(selectedPagesLine(count)).toBe(pagesLine);
  });
});

describe('choosing pages', () => {
  it('offers the fifteen page keys in order', () => {
    expect(ALL_STAFF_PAGE_KEYS).toEqual([
      'dashboard',
      'students',
      'classes',
      'matieres',
      'teachers',
      'parents',
      'schedule',
      'grades',
      'attendance',
      'reports',
      'messaging',
      'finances',
      'analytics',
      'calendar',
      'coherence',
    ]);
  });

  it('appends a new key at the end and removes a chosen one', () => {
    expect(togglePageKey(['students', 'dashboard'], 'classes')).toEqual(['students', 'dashboard', 'classes']);
    expect(togglePageKey(['students', 'dashboard'], 'students')).toEqual(['dashboard']);
  });

  it.each([
    ['same keys in another order', ['grades', 'students'], ['students', 'grades'], false],
    [
      'untick then tick again',
      togglePageKey(togglePageKey(['students'], 'students'), 'students'),
      ['students'],
      false,
    ],
    ['one key more', ['students', 'grades'], ['students'], true],
    ['one key swapped', ['grades'], ['students'], true],
    ['nothing chosen and none allowed', [], null, false],
    ['a key chosen where none were allowed', ['students'], undefined, true],
  ])('%s', (_name, chosen, original, expected) => {
    expect(permissionsChanged(chosen, original)).toBe(expected);
  });
});

describe('card texts', () => {
  it('takes the first letters of first and last name', () => {
    expect(staffInitials('Grâce', 'Mbuyi')).toBe('GM');
    expect(staffInitials('', 'Mbuyi')).toBe('M');
  });

  it('writes a two-digit day, the short month and the year', () => {
    expect(formatStaffCreatedAt('2025-03-05T10:00:00.000Z')).toBe('05 mars 2025');
    expect(formatStaffCreatedAt(null)).toBe('');
    expect(formatStaffCreatedAt('pas une date')).toBe('');
  });
});
