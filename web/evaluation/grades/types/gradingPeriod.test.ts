import { describe, expect, it } from 'vitest';
import {
  buildGradingPeriods,
  getCurrentPeriodId,
  getDisplayedPeriod,
  getPeriodTypes,
  getVisiblePeriods,
  toGradingPeriod,
  type PeriodSourceSubPeriod,
  type PeriodSourceYear,
} from './gradingPeriod';

const NOW = new Date('2025-03-10T12:00:00.000Z');

const sp = (
  id: string,
  order: number | null,
  start: string,
  end: string,
  ids: Partial<PeriodSourceSubPeriod> = {},
) =>
  ({
    id,
    name: `Période ${id}`,
    order,
    startDate: `${start}T00:00:00.000Z`,
    endDate: `${end}T00:00:00.000Z`,
    termId: null,
    semesterId: null,
    ...ids,
  }) as PeriodSourceSubPeriod;

const year = (fields: Partial<PeriodSourceYear>): PeriodSourceYear => ({
  id: 'ay-1',
  schoolId: 'sch-lumiere',
  isCurrent: true,
  createdAt: '2024-08-01T00:00:00.000Z',
  updatedAt: '2024-08-02T00:00:00.000Z',
  terms: [],
  semesters: [],
  ...fields,
});

describe('grading periods from the academic years', () => {
  it('takes the sub-periods of current years only, terms before semesters, sorted by order (stable)', () => {
    const periods = buildGradingPeriods(
      [
        year({
          id: 'old',
          isCurrent: false,
          terms: [{ subPeriods: [sp('x', 0, '2023-09-01', '2023-10-01')] }],
        }),
        year({
          terms: [
            { subPeriods: [sp('t1', 1, '2024-09-02', '2024-10-25', { termId: 'trm-1' })] },
            { subPeriods: [sp('t2', 2, '2024-10-28', '2024-12-20', { termId: 'trm-1' })] },
            { subPeriods: null },
          ],
          semesters: [{ subPeriods: [sp('s1', 1, '2024-09-02', '2025-01-31', { semesterId: 'sem-1' })] }],
        }),
        year({ id: 'no-lists', terms: null, semesters: undefined }),
      ],
      NOW,
    );
    expect(periods.map((p) => [p.id, p.type, p.order])).toEqual([
      ['t1', 'TRIMESTRE', 1],
      ['s1', 'SEMESTRE', 1],
      ['t2', 'TRIMESTRE', 2],
    ]);
    expect(getPeriodTypes(periods)).toEqual(['TRIMESTRE', 'SEMESTRE']);
    expect(buildGradingPeriods(undefined)).toEqual([]);
  });

  it.each([
    ['not started yet', '2025-03-11', '2025-04-01', 'UPCOMING', false],
    ['started today at a passed moment', '2025-03-10', '2025-04-01', 'GRADE_ENTRY', false],
    ['ended', '2025-01-06', '2025-02-14', 'VALIDATION', true],
  ])('a period %s is %s', (_what, start, end, status, locked) => {
    const period = toGradingPeriod(sp('p', 3, start, end), year({}), 'TRIMESTRE', NOW);
    expect(period.status).toBe(status);
    expect(period.isLocked).toBe(locked);
  });

  it('fills the derived fields and leaves out missing term and semester ids', () => {
    const period = toGradingPeriod(
      sp('p', null, '2025-01-06', '2025-02-14', { termId: 'trm-2' }),
      year({ schoolId: null, createdAt: null }),
      'TRIMESTRE',
      NOW,
    );
    expect(period).toMatchObject({
      schoolId: '',
      academicYearId: 'ay-1',
      shortName: 'Période p',
      order: 0,
      termId: 'trm-2',
      createdAt: NOW,
      updatedAt: new Date('2024-08-02T00:00:00.000Z'),
    });
    expect(period.finalValidationDeadline).toEqual(period.endDate);
    expect('semesterId' in period).toBe(false);
  });
});

describe('periods of a year of three terms, two periods each', () => {
  // `order` is the rank inside a term; the service lists terms in any order.
  const YEAR = year({
    terms: [
      {
        startDate: '2025-01-06T00:00:00.000Z',
        subPeriods: [
          sp('p4', 2, '2025-02-17', '2025-03-28', { name: '4ème Période' }),
          sp('p3', 1, '2025-01-06', '2025-02-14', { name: '3ème Période' }),
        ],
      },
      {
        startDate: '2024-09-02T00:00:00.000Z',
        subPeriods: [
          sp('p1', 1, '2024-09-02', '2024-10-25', { name: '1ère Période' }),
          sp('p2', 2, '2024-10-28', '2024-12-20', { name: '2ème Période' }),
        ],
      },
      {
        subPeriods: [
          sp('p5', 1, '2025-04-07', '2025-05-16', { name: '5ème Période' }),
          sp('p6', 2, '2025-05-19', '2025-06-27', { name: '6ème Période' }),
        ],
      },
    ],
  });

  it('orders them by term, then by rank inside the term', () => {
    expect(buildGradingPeriods([YEAR], NOW).map((p) => p.shortName)).toEqual([
      '1ère Période',
      '2ème Période',
      '3ème Période',
      '4ème Période',
      '5ème Période',
      '6ème Période',
    ]);
  });

  it.each([
    ['before the year starts', '2024-08-15T12:00:00.000Z', 'p1'],
    ['inside the first term', '2024-11-04T12:00:00.000Z', 'p2'],
    ['between the two periods of a term', '2025-02-15T12:00:00.000Z', 'p3'],
    ['between two terms', '2025-01-02T12:00:00.000Z', 'p2'],
    ['inside the second term', '2025-03-10T12:00:00.000Z', 'p4'],
    ['after the last period', '2025-07-10T12:00:00.000Z', 'p6'],
  ])('opens %s on the right period', (_when, at, expected) => {
    const now = new Date(at);
    expect(getCurrentPeriodId(buildGradingPeriods([YEAR], now), now)).toBe(expected);
  });
});

describe('choosing and showing periods', () => {
  const build = (...subs: PeriodSourceSubPeriod[]) =>
    buildGradingPeriods([year({ terms: [{ subPeriods: subs }] })], NOW);

  it.each([
    [
      'none started: the first',
      build(sp('a', 1, '2025-04-01', '2025-05-01'), sp('b', 2, '2025-05-02', '2025-06-01')),
      'a',
    ],
    [
      'two in grade entry: the first by order',
      build(sp('late', 2, '2025-03-01', '2025-03-30'), sp('early', 1, '2025-02-01', '2025-03-20')),
      'early',
    ],
    [
      'none in grade entry: the last started',
      build(
        sp('a', 1, '2025-01-01', '2025-01-31'),
        sp('b', 2, '2025-02-01', '2025-02-28'),
        sp('c', 3, '2025-04-01', '2025-05-01'),
      ),
      'b',
    ],
    ['no period at all', [], ''],
  ])('%s', (_what, periods, expected) => {
    expect(getCurrentPeriodId(periods, NOW)).toBe(expected);
  });

  it('displays the selected visible period, else the last visible, else the first derived', () => {
    const periods = buildGradingPeriods(
      [
        year({
          terms: [
            {
              subPeriods: [sp('t1', 1, '2024-09-02', '2024-10-25'), sp('t9', 9, '2025-06-01', '2025-07-01')],
            },
          ],
          semesters: [{ subPeriods: [sp('s1', 2, '2024-09-02', '2025-01-31')] }],
        }),
      ],
      NOW,
    );
    const all = getVisiblePeriods(periods, 'ALL');
    expect(all.map((p) => p.id)).toEqual(['t1', 's1']);
    expect(getDisplayedPeriod(periods, all, 't1')?.id).toBe('t1');
    const semesters = getVisiblePeriods(periods, 'SEMESTRE');
    expect(getDisplayedPeriod(periods, semesters, 't1')?.id).toBe('s1');
    expect(getDisplayedPeriod(periods, [], 't1')?.id).toBe('t1');
    expect(getDisplayedPeriod([], [], '')).toBeNull();
  });
});
