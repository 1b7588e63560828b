import { describe, expect, it } from 'vitest';
import type { AcademicYear } from '../types/calendar';
import {
  findCurrentYear,
  findShownYear,
  itemDeletionMessage,
  newYearButton,
  periodButtons,
  sortYear,
} from './calendarSelection';

const year = (id: string, isCurrent = false, extra: Partial<AcademicYear> = {}): AcademicYear => ({
  id,
  name: id,
  schoolId: 's',
  startDate: '2024-09-02',
  endDate: '2025-07-02',
  isCurrent,
  terms: [],
  semesters: [],
  holidays: [],
  examPeriods: [],
  ...extra,
});

describe('which year is shown', () => {
  const a = year('a');
  const b = year('b', true);

  it.each([
    ['the service answer first', [a, b], a, 'a'],
    ['else the first listed current year', [a, b], null, 'b'],
    ['else none', [a], null, null],
  ] as const)('current year: %s', (_label, list, mine, id) => {
    expect(findCurrentYear(list, mine)?.id ?? null).toBe(id);
  });

  it.each([
    ['the selected year', 'a', b, 'a'],
    ['the current year when the selection is not listed', 'gone', b, 'b'],
    ['the current year when nothing is selected', null, b, 'b'],
    ['none without either', null, null, null],
  ] as const)('shown year: %s', (_label, selected, current, id) => {
    expect(findShownYear([a, b], selected, current)?.id ?? null).toBe(id);
  });
});

it('sorts the shown year by start date without touching it', () => {
  const y = year('y', false, {
    holidays: [
      { id: 'h2', name: 'b', startDate: '2025-04-01', endDate: '2025-04-10', type: 'VACANCES' },
      { id: 'h1', name: 'a', startDate: '2024-12-21', endDate: '2025-01-05', type: 'VACANCES' },
    ],
  });
  expect(sortYear(y).holidays.map((h) => h.id)).toEqual(['h1', 'h2']);
  expect(y.holidays.map((h) => h.id)).toEqual(['h2', 'h1']);
});

it.each([
  [[], [], { term: true, semester: true }],
  [[{}], [], { term: true, semester: false }],
  [[], [{}], { term: false, semester: true }],
])('add buttons with %j terms and %j semesters', (terms, semesters, expected) => {
  expect(periodButtons({ terms, semesters } as never)).toEqual(expected);
});

it.each([
  [0, false, true, 'Créer une nouvelle année scolaire'],
  [1, false, false, "Supprimez l'année en cours pour en créer une nouvelle"],
  [0, true, false, 'Action non disponible hors ligne'],
  [1, true, false, 'Action non disponible hors ligne'],
])('"Nouvelle année" with %s years, offline %s', (count, offline, enabled, title) => {
  expect(newYearButton(count, offline)).toEqual({ enabled, title });
});

it.each([
  ['Premier Trimestre', '« Premier Trimestre »'],
  ['x'.repeat(50), `« ${'x'.repeat(50)} »`],
  ['y'.repeat(60), `« ${'y'.repeat(50)}... »`],
  ['', '« cet élément »'],
])('quotes %j in the deletion message', (name, quoted) => {
  expect(itemDeletionMessage(name)).toBe(
    `Êtes-vous sûr de vouloir supprimer ${quoted} ? Cette action est irréversible.`,
  );
});
