import { describe, expect, it } from 'vitest';
import type { SchoolClass, Subject } from '../../types/classes';
import {
  assignableTeachers,
  classCandidates,
  mergeAssignmentRows,
  readHours,
  teacherCandidates,
  type AssignmentRow,
} from './assignmentRules';

const subject = (niveaux: string[] = []): Subject => ({
  id: 'sub-math',
  name: 'Mathématiques',
  code: 'MATH',
  cycles: ['PRIMAIRE'],
  niveaux,
  isActive: true,
});

const klass = (id: string, cycle: string, niveau: string): SchoolClass =>
  ({ id, name: id, code: id, cycle, niveau, division: id.slice(-1), isActive: true }) as SchoolClass;

describe('readHours', () => {
  it.each([
    ['0', 1],
    ['', 1],
    ['abc', 1],
    ['0.2', 0.5],
    ['-3', 0.5],
    ['3.5', 3.5],
  ])('%j reads as %d', (text, hours) => {
    expect(readHours(text)).toBe(hours);
  });
});

describe('class candidates', () => {
  const classes = [
    klass('p5-A', 'PRIMAIRE', '5EME_PRIMAIRE'),
    klass('p6-A', 'PRIMAIRE', '6EME_PRIMAIRE'),
    klass('p6-B', 'PRIMAIRE', '6EME_PRIMAIRE'),
    klass('c7-A', 'CTEB', '7EME_CTEB'),
  ];
  const ids = (list: SchoolClass[]) => list.map((c) => c.id);

  it('offers every class of the cycle without levels, only the listed levels with them', () => {
    expect(ids(classCandidates(classes, subject(), [], ''))).toEqual(['p5-A', 'p6-A', 'p6-B']);
    expect(ids(classCandidates(classes, subject(['6EME_PRIMAIRE']), [], ''))).toEqual(['p6-A', 'p6-B']);
  });

  it('leaves out a class that has a row', () => {
    const row = {
      classId: 'p6-A',
      className: '',
      teacherId: 't',
      teacherName: '',
      hoursPerWeek: 2,
      isNew: true,
    };
    expect(ids(classCandidates(classes, subject(), [row], ''))).toEqual(['p5-A', 'p6-B']);
  });
});

describe('the school teachers offered for a subject', () => {
  const listed = [
    {
      id: 't-free',
      firstName: 'Béatrice',
      lastName: 'Kalala',
      teacherSubjects: [],
      currentHoursPerWeek: 10,
      maxHoursPerWeek: 30,
    },
    { id: 't-math', firstName: 'Jean', lastName: 'Mukendi', teacherSubjects: [{ subjectId: 'sub-math' }] },
    { id: 't-fr', firstName: 'Paul', lastName: 'Kasa', teacherSubjects: [{ subjectId: 'sub-fr' }] },
  ];

  it('keeps the hours they already teach and their maximum', () => {
    const [free, math] = assignableTeachers(listed, subject());
    expect(free).toMatchObject({ currentHours: 10, maxHoursPerWeek: 30 });
    expect(math).toMatchObject({ currentHours: 0, maxHoursPerWeek: 24 });
  });

  it('offers those free of subjects and those teaching this one', () => {
    const offered = teacherCandidates(assignableTeachers(listed, subject()), subject(), '');
    expect(offered.map((t) => t.id)).toEqual(['t-free', 't-math']);
  });
});

describe('rows when the assignments come in again', () => {
  const row = (classId: string, fields: Partial<AssignmentRow> = {}): AssignmentRow => ({
    classId,
    className: classId,
    teacherId: 't1',
    teacherName: 'Jean Mukendi',
    hoursPerWeek: 2,
    isNew: false,
    existingId: `cs-${classId}`,
    ...fields,
  });

  it.each([
    [
      'the first answer, with a row added before it',
      [],
      [row('c9', { isNew: true, existingId: undefined })],
      [row('a')],
      ['a', 'c9'],
    ],
    ['a refetch after a row was removed', [row('a'), row('b')], [row('b')], [row('a'), row('b')], ['b']],
    ['a refetch that brings a new assignment', [row('a')], [row('a')], [row('a'), row('b')], ['a', 'b']],
  ])('%s keeps what the user did', (_what, previous, current, fresh, classIds) => {
    expect(mergeAssignmentRows(fresh, previous, current).map((r) => r.classId)).toEqual(classIds);
  });

  it('keeps edited hours, and takes the answer for rows the user left alone', () => {
    const previous = [row('a'), row('b')];
    const current = [row('a', { hoursPerWeek: 4 }), row('b')];
    const fresh = [row('a'), row('b', { teacherId: 't2', teacherName: 'Paul Kasa' })];
    expect(mergeAssignmentRows(fresh, previous, current)).toEqual([
      row('a', { hoursPerWeek: 4 }),
      row('b', { teacherId: 't2', teacherName: 'Paul Kasa' }),
    ]);
  });
});
