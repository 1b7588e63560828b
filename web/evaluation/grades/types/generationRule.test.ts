import { describe, expect, it } from 'vitest';
import { coveredPeriods, generationPlan } from './generationRule';

const p = (id: string, fields: { termId?: string; semesterId?: string; academicYearId?: string }) => ({
  id,
  name: id,
  academicYearId: 'ay-1',
  ...fields,
});
const PERIODS = [
  p('t1-a', { termId: 't1' }),
  p('t1-b', { termId: 't1' }),
  p('t2-a', { termId: 't2' }),
  p('s1-a', { semesterId: 's1' }),
  p('s1-b', { semesterId: 's1' }),
  p('old', { termId: 't1', academicYearId: 'ay-0' }),
];

describe('periods a report card covers', () => {
  it.each([
    ['PERIOD', 't1-b', ['t1-b']],
    ['TERM', 't1-b', ['t1-b', 't1-a']],
    ['TERM', 's1-a', ['s1-a', 's1-b']],
    ['YEAR', 't2-a', ['t2-a', 't1-a', 't1-b', 's1-a', 's1-b']],
  ] as const)('%s from %s', (level, id, expected) => {
    const period = PERIODS.find((x) => x.id === id)!;
    expect(coveredPeriods(level, period, PERIODS).map((x) => x.id)).toEqual(expected);
  });

  it('covers nothing for a term card of a period outside any term or semester', () => {
    const loose = p('x', {});
    expect(coveredPeriods('TERM', loose, [loose])).toEqual([]);
    expect(generationPlan([], {}, 3, [])).toMatchObject({ ready: false });
  });
});

describe('what a generation would do for a class', () => {
  const entry = (status: string, totalStudents: number, studentsWithScores: number) => ({
    classSubjectId: 'cs',
    subjectName: 'Math',
    teacherName: null,
    status: status as 'VALIDE',
    validationStatusId: null,
    totalStudents,
    studentsWithScores,
    comment: null,
  });
  const one = [p('a', { termId: 't' })];
  it.each([
    ['every pupil marked', [entry('VALIDE', 5, 5)], 5, [], { ready: true, pupils: 5, unmarked: 0 }],
    ['two enrolled after the marks', [entry('VALIDE', 5, 3)], 5, [], { ready: true, pupils: 3, unmarked: 2 }],
    [
      'a published card is not made again',
      [entry('VALIDE', 5, 5)],
      5,
      [
        { studentId: 's1', status: 'PUBLIE' },
        { studentId: 's2', status: 'GENERE' },
      ],
      { ready: true, pupils: 4, published: 1 },
    ],
    ['no pupil', [entry('VALIDE', 0, 0)], 0, [], { ready: false, reason: 'Aucun élève dans cette classe' }],
    [
      'a subject not validated',
      [entry('VALIDE', 5, 5), entry('PRE_VALIDE', 5, 5)],
      5,
      [],
      { ready: false, reason: 'Toutes les matières doivent être validées' },
    ],
    ['no subject', [], 5, [], { ready: false }],
  ])('%s', (_what, entries, pupils, cards, expected) => {
    expect(generationPlan(one, { a: entries }, pupils, cards)).toMatchObject(expected);
  });
});
