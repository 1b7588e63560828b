import { describe, expect, it } from 'vitest';
import type { GradeValidationGridEntry } from '../api/gradesOperations';
import {
  NO_FILTERS,
  classStudentCount,
  countStatuses,
  entryBarColor,
  entryPercentage,
  isAllPreValidated,
  shortSubjectCode,
  subjectOptions,
  titulaireName,
  toValidationStatus,
  visibleCells,
  visibleClasses,
  type ValidationGrids,
} from './validationStatus';

const entry = (id: string, subjectName: string, status: string | null): GradeValidationGridEntry => ({
  classSubjectId: id,
  subjectName,
  teacherName: null,
  status,
  validationStatusId: `v-${id}`,
  totalStudents: 10,
  studentsWithScores: 5,
  comment: null,
});

describe('validation statuses and labels', () => {
  it.each([
    ['INCOMPLET', 'INCOMPLETE'],
    ['EN_ATTENTE', 'PENDING'],
    ['PRE_VALIDE', 'PRE_VALIDATED'],
    ['RENVOYE', 'RETURNED'],
    ['VALIDE', 'VALIDATED'],
    ['ARCHIVE', 'INCOMPLETE'],
    ['toString', 'INCOMPLETE'],
    [null, 'INCOMPLETE'],
  ])('%s maps to %s', (service, view) => {
    expect(toValidationStatus(service)).toBe(view);
  });

  it.each([
    ['Math', 'Math'],
    ['Français', 'FRAN'],
    ['Géo', 'Géo'],
    ['histoire', 'HIST'],
  ])('subject %s shows the code %s', (name, code) => {
    expect(shortSubjectCode(name)).toBe(code);
  });

  it('names the titular and counts the students', () => {
    expect(
      titulaireName({
        id: 'c',
        name: 'c',
        titulaire: { firstName: 'Jean', lastName: 'Mukendi', postName: 'Kasa' },
      }),
    ).toBe('Mukendi Jean Kasa');
    expect(
      titulaireName({
        id: 'c',
        name: 'c',
        titulaire: { firstName: 'Jean', lastName: 'Mukendi', postName: null },
      }),
    ).toBe('Mukendi Jean');
    expect(titulaireName({ id: 'c', name: 'c', titulaire: null })).toBe('Non assigné');
    expect(classStudentCount({ id: 'c', name: 'c', _count: { students: 7 }, students: [1] })).toBe(7);
    expect(classStudentCount({ id: 'c', name: 'c', _count: null, students: [1, 2] })).toBe(2);
    expect(classStudentCount({ id: 'c', name: 'c' })).toBe(0);
  });

  it.each([
    [0, 0, 0, '#EF4444'],
    [1, 8, 13, '#EF4444'],
    [4, 8, 50, '#F59E0B'],
    [8, 8, 100, '#10B981'],
  ])('%d of %d graded is %d %% with the bar %s', (graded, total, pct, color) => {
    expect(entryPercentage(graded, total)).toBe(pct);
    expect(entryBarColor(pct)).toBe(color);
  });
});

describe('filtering the grids', () => {
  const classes = [
    { id: 'a', name: 'A' },
    { id: 'b', name: 'B' },
    { id: 'empty', name: 'E' },
  ];
  const grids: ValidationGrids = {
    a: [entry('a1', 'Math', 'PRE_VALIDE'), entry('a2', 'Éducation civique', 'VALIDE')],
    b: [entry('b1', 'Math', 'EN_ATTENTE'), entry('b2', 'Anglais', 'BIZARRE')],
    empty: [],
  };
  const ids = (list: { id: string }[]) => list.map((c) => c.id);

  it.each([
    ['no filter', NO_FILTERS, ['a', 'b', 'empty']],
    ['a class', { ...NO_FILTERS, classId: 'b' }, ['b']],
    ['a status', { ...NO_FILTERS, status: 'PENDING' as const }, ['b']],
    ['an unknown status counted as incomplete', { ...NO_FILTERS, status: 'INCOMPLETE' as const }, ['b']],
    ['a subject', { ...NO_FILTERS, subject: 'Math' }, ['a', 'b']],
    ['subject and status together', { ...NO_FILTERS, subject: 'Math', status: 'VALIDATED' as const }, []],
    ['a class without the status', { ...NO_FILTERS, classId: 'a', status: 'PENDING' as const }, []],
  ])('by %s', (_what, filters, expected) => {
    expect(ids(visibleClasses(classes, grids, filters))).toEqual(expected);
  });

  it('keeps the matching cells of a class in the service order', () => {
    expect(visibleCells(grids.b, { ...NO_FILTERS, subject: 'Math' }).map((e) => e.classSubjectId)).toEqual([
      'b1',
    ]);
    expect(visibleCells(undefined, NO_FILTERS)).toEqual([]);
  });

  it('offers subject names by code units, accented capitals last', () => {
    expect(subjectOptions(grids)).toEqual(['Anglais', 'Math', 'Éducation civique']);
  });

  it('counts every loaded entry by view status', () => {
    expect(countStatuses(grids)).toEqual({
      INCOMPLETE: 1,
      PENDING: 1,
      PRE_VALIDATED: 1,
      RETURNED: 0,
      VALIDATED: 1,
    });
  });

  it.each([
    ['every subject pre-validated', [entry('1', 'M', 'PRE_VALIDE'), entry('2', 'F', 'PRE_VALIDE')], true],
    ['one validated among them', [entry('1', 'M', 'PRE_VALIDE'), entry('2', 'F', 'VALIDE')], false],
    ['no subject', [], false],
    ['no grid loaded', undefined, false],
  ])('a class with %s is all pre-validated: %s', (_what, entries, expected) => {
    expect(isAllPreValidated(entries)).toBe(expected);
  });
});
