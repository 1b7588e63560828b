import { describe, expect, it, vi } from 'vitest';
import type { Period, SubPeriod } from '../types/calendar';
import {
  examInput,
  findExamStartBound,
  initialExamForm,
  validateExamForm,
  validateHolidayForm,
  withExamParent,
  withExamType,
  withNationalExam,
  withStart,
} from './holidayExamForm';
import { initialPeriodForm, periodLists, validatePeriodForm, validateSubPeriodForm } from './periodForm';
import {
  initialYearForm,
  validateYearForm,
  withDate,
  yearDeletionFigures,
  yearDeletionTiles,
} from './yearForm';

vi.stubEnv('TZ', 'Africa/Kinshasa');

const sub = (id: string, order: number, startDate: string | null, endDate: string | null): SubPeriod => ({
  id,
  name: `${order}ème Période`,
  order,
  startDate,
  endDate,
});
const period = (
  id: string,
  name: string,
  startDate: string,
  endDate: string,
  subPeriods: SubPeriod[] = [],
): Period => ({
  id,
  name,
  startDate,
  endDate,
  subPeriods,
});
const YEAR = { startDate: '2024-09-02T00:00:00.000Z', endDate: '2025-07-02T00:00:00.000Z' };

describe('year form', () => {
  it.each([new Date(2025, 0, 15), new Date(2025, 2, 1), new Date(2025, 11, 31)])(
    'proposes 2025-2026 from 1 September to 30 June when opened on %s',
    (now) => {
      expect(initialYearForm(null, 'sch-1', now)).toEqual({
        name: '2025-2026',
        startDate: '2025-09-01',
        endDate: '2026-06-30',
        isCurrent: false,
        schoolId: 'sch-1',
      });
    },
  );

  const created = initialYearForm(null, 's', new Date(2025, 2, 1));
  it.each([
    [
      'creating: the name follows each date',
      created,
      true,
      [
        ['startDate', '2024-09-02'],
        ['endDate', '2025-07-02'],
      ],
      '2024-2025',
    ],
    [
      'creating: a name typed by hand is replaced',
      { ...created, name: 'Mon année' },
      true,
      [['startDate', '2024-09-02']],
      '2024-2026',
    ],
    [
      'editing a year whose name matches its dates',
      { ...created, name: '2024-2025', startDate: '2024-09-02', endDate: '2025-07-02' },
      false,
      [['endDate', '2026-07-01']],
      '2024-2026',
    ],
    [
      'editing a year of another name keeps it',
      { ...created, name: 'Année pilote', startDate: '2024-09-02', endDate: '2025-07-02' },
      false,
      [['endDate', '2026-07-01']],
      'Année pilote',
    ],
    ['a cleared date leaves the name as it was', created, true, [['startDate', '']], '2025-2026'],
  ] as const)('%s', (_label, start, creating, changes, name) => {
    let form = { ...start };
    for (const [field, value] of changes) form = withDate(form, field, value, creating);
    expect(form.name).toBe(name);
  });

  it.each([
    [{ startDate: '' }, 'Les dates de début et de fin sont requises'],
    [{ startDate: '', name: '' }, 'Les dates de début et de fin sont requises'],
    [{ startDate: '2026-06-30' }, 'La date de début doit être antérieure à la date de fin'],
    [{ name: '   ' }, "Le nom de l'année scolaire est requis"],
    [{}, null],
  ])('refuses %j with %j', (change, message) => {
    expect(validateYearForm({ ...created, ...change })).toBe(message);
  });

  it.each([
    [{ terms: 1, semesters: 0, holidays: 0, exams: 0 }, ['1 trimestre']],
    [{ terms: 3, semesters: 0, holidays: 2, exams: 1 }, ['3 trimestres', '1 examen', '2 congés']],
    [{ terms: 0, semesters: 2, holidays: 1, exams: 0 }, ['2 semestres', '1 congé']],
    [{ terms: 0, semesters: 0, holidays: 0, exams: 0 }, []],
  ])('the deletion tiles of %j', (counts, tiles) => {
    const year = {
      terms: Array(counts.terms).fill(period('t', 'x', '', '')),
      semesters: Array(counts.semesters).fill(period('s', 'x', '', '')),
      holidays: Array(counts.holidays).fill({}),
      examPeriods: Array(counts.exams).fill({}),
    } as never;
    expect(yearDeletionTiles(yearDeletionFigures(year))).toEqual(tiles);
  });
});

describe('period form', () => {
  const first = period('t1', 'Premier Trimestre', '2024-09-02T00:00:00.000Z', '2024-12-20T00:00:00.000Z');
  const second = period('t2', 'Deuxième Trimestre', '2025-01-06', '2025-03-28');
  const existing = [first, second];

  it('proposes the first free name, the year start and no end', () => {
    expect(initialPeriodForm('term', null, 'ay', YEAR, existing)).toEqual({
      name: 'Troisième Trimestre',
      startDate: '2024-09-02',
      endDate: '',
      academicYearId: 'ay',
    });
    expect(periodLists('term', existing).usedNames).toEqual(['Premier Trimestre', 'Deuxième Trimestre']);
    // The edited period's own name stays free for it.
    expect(periodLists('term', existing, 't2').freeNames).toEqual([
      'Deuxième Trimestre',
      'Troisième Trimestre',
    ]);
    expect(periodLists('semester', []).freeNames).toEqual(['Premier Semestre', 'Deuxième Semestre']);
  });

  const form = (startDate: string, endDate: string, name = 'Troisième Trimestre') => ({
    name,
    startDate,
    endDate,
    academicYearId: 'ay',
  });
  it.each([
    [form('2025-04-07', '2025-07-02', ''), 'Le nom est requis'],
    [form('2025-04-07', ''), 'Les dates de début et de fin sont requises'],
    [form('2025-04-07', '2025-04-07'), 'La date de début doit être antérieure à la date de fin'],
    [form('2025-04-07', '2025-07-03'), "Les dates doivent être comprises dans l'année scolaire"],
    [
      form('2024-12-15', '2025-01-10'),
      'Les dates chevauchent « Premier Trimestre » (02/09/2024 — 20/12/2024)',
    ],
    // Sharing the last day of a term is an overlap.
    [
      form('2024-12-20', '2025-01-03'),
      'Les dates chevauchent « Premier Trimestre » (02/09/2024 — 20/12/2024)',
    ],
    [
      form('2025-03-28', '2025-07-02'),
      'Les dates chevauchent « Deuxième Trimestre » (06/01/2025 — 28/03/2025)',
    ],
    [form('2024-12-21', '2025-01-05'), null],
    [form('2025-04-07', '2025-07-02'), null],
  ])('checks %j: %j', (f, message) => {
    expect(validatePeriodForm(f, YEAR, existing)).toBe(message);
  });

  it('lets an edited period keep its own dates', () => {
    expect(
      validatePeriodForm(form('2024-09-02', '2024-12-20', 'Premier Trimestre'), YEAR, existing, 't1'),
    ).toBeNull();
  });
});

describe('sub-period form', () => {
  const parentDates = { startDate: '2024-09-02', endDate: '2024-12-20' };
  const siblings = [sub('sp1', 1, '2024-09-02', '2024-10-25'), sub('sp2', 2, null, null)];
  it.each([
    [{ startDate: '', endDate: '2024-11-01' }, 'Les dates de début et de fin sont requises'],
    [
      { startDate: '2024-11-01', endDate: '2024-10-30' },
      'La date de début doit être antérieure à la date de fin',
    ],
    [
      { startDate: '2024-10-28', endDate: '2024-12-21' },
      'Les dates doivent être comprises dans le Premier Trimestre',
    ],
    [
      { startDate: '2024-10-25', endDate: '2024-12-20' },
      'Les dates chevauchent « 1ème Période » (02/09/2024 — 25/10/2024)',
    ],
    [{ startDate: '2024-10-26', endDate: '2024-12-20' }, null],
  ])('checks %j: %j', (f, message) => {
    expect(validateSubPeriodForm(f, 'sp2', 'Premier Trimestre', parentDates, siblings)).toBe(message);
  });

  it('cannot overlap siblings that have no dates', () => {
    expect(
      validateSubPeriodForm(
        { startDate: '2024-09-02', endDate: '2024-12-20' },
        'sp1',
        'T',
        parentDates,
        siblings,
      ),
    ).toBeNull();
  });
});

describe('holiday form', () => {
  const holiday = (startDate: string, endDate: string, name = 'Jour de l’An') => ({
    name,
    startDate,
    endDate,
    type: 'FERIE' as const,
    isRecurrent: true,
    description: '',
    academicYearId: 'ay',
  });
  it.each([
    [holiday('2025-01-01', '2025-01-01', ' '), 'Le nom est requis'],
    [holiday('', '2025-01-01'), 'Les dates de début et de fin sont requises'],
    [holiday('2025-02-30', '2025-03-01'), 'Les dates saisies sont invalides'],
    [holiday('2025-01-02', '2025-01-01'), 'La date de début doit être antérieure ou égale à la date de fin'],
    [holiday('2025-07-02', '2025-07-03'), "Les dates doivent être comprises dans l'année scolaire"],
    [holiday('2025-01-01', '2025-01-01'), null],
    [holiday('2025-07-02', '2025-07-02'), null],
  ])('checks %j: %j', (f, message) => {
    expect(validateHolidayForm(f, YEAR)).toBe(message);
  });

  it('fills an empty end with the chosen start, and only an empty one', () => {
    expect(withStart({ startDate: '', endDate: '' }, '2025-04-14')).toEqual({
      startDate: '2025-04-14',
      endDate: '2025-04-14',
    });
    expect(withStart({ startDate: '', endDate: '2025-04-20' }, '2025-04-14').endDate).toBe('2025-04-20');
  });
});

describe('exam start bound', () => {
  it.each([
    [
      'the day after the highest order with an end',
      [sub('a', 1, '2024-09-02', '2024-10-31'), sub('b', 2, '2024-11-01', '2024-11-29')],
      'b',
      '2024-11-30',
    ],
    [
      'by order, not by list position',
      [sub('b', 2, '2024-11-01', '2024-11-29'), sub('a', 1, '2024-09-02', '2024-10-31')],
      'b',
      '2024-11-30',
    ],
    [
      'skipping one without an end',
      [sub('a', 1, '2024-09-02', '2024-10-31'), sub('b', 2, '2024-11-01', null)],
      'a',
      '2024-11-01',
    ],
    ['across a month and a year', [sub('a', 1, '2024-12-01', '2024-12-31T00:00:00.000Z')], 'a', '2025-01-01'],
    ['none without any end', [sub('a', 1, null, null)], null, null],
    ['none without sub-periods', [], null, null],
  ] as const)('%s', (_label, subPeriods, id, bound) => {
    const found = findExamStartBound({ subPeriods: [...subPeriods] });
    expect(found?.subPeriod.id ?? null).toBe(id);
    expect(found?.bound ?? null).toBe(bound);
  });
  it('has none for no parent', () => expect(findExamStartBound(undefined)).toBeNull());
});

describe('exam form', () => {
  const term = period('t1', 'Premier Trimestre', '2024-09-02', '2024-12-20', [
    sub('a', 1, '2024-09-02', '2024-10-31'),
    sub('b', 2, '2024-11-01', '2024-11-29'),
  ]);
  const undated = period('t2', 'Deuxième Trimestre', '2025-01-06', '2025-03-28', [sub('c', 1, null, null)]);
  const terms = [term, undated];

  it('starts as the year allows: terms, else semesters, else national', () => {
    expect(initialExamForm(null, 'ay', terms, []).type).toBe('TRIMESTER');
    expect(initialExamForm(null, 'ay', [], [term]).type).toBe('SEMESTER');
    expect(initialExamForm(null, 'ay', [], []).type).toBe('NATIONAL');
  });

  it('dates a term exam from the start bound, or the term start, to the term end', () => {
    const base = initialExamForm(null, 'ay', terms, []);
    expect(withExamParent(base, 'termId', term)).toMatchObject({
      termId: 't1',
      startDate: '2024-11-30',
      endDate: '2024-12-20',
    });
    expect(withExamParent(base, 'termId', undated)).toMatchObject({
      startDate: '2025-01-06',
      endDate: '2025-03-28',
    });
    expect(withExamParent(base, 'termId', undefined)).toBe(base);
  });

  it('switching to NATIONAL empties the name and drops the term; a national exam names it', () => {
    const chosen = {
      ...withExamParent(initialExamForm(null, 'ay', terms, []), 'termId', term),
      name: 'Examen du 1er Trimestre',
    };
    const national = withExamType(chosen, 'NATIONAL');
    expect(national).toMatchObject({ name: '', termId: undefined, startDate: '2024-11-30' });
    expect(withNationalExam(national, 'TENASOSP', new Date(2026, 4, 1)).name).toBe('TENASOSP 2026');
    expect(withNationalExam(national, 'EXETAT', new Date(2026, 4, 1)).name).toBe('Exétat 2026');
    expect(examInput(withNationalExam(national, 'EXETAT'))).not.toHaveProperty('termId');
  });

  const exam = (change: object) => ({
    name: 'Examen du 1er Trimestre',
    startDate: '2024-11-30',
    endDate: '2024-12-20',
    type: 'TRIMESTER' as const,
    termId: 't1',
    description: '',
    academicYearId: 'ay',
    ...change,
  });
  it.each([
    [{ name: '' }, 'Le nom est requis'],
    [{ termId: undefined }, 'Veuillez sélectionner un trimestre'],
    [{ type: 'SEMESTER', termId: undefined }, 'Veuillez sélectionner un semestre'],
    [{ type: 'NATIONAL', termId: undefined }, "Veuillez sélectionner le type d'examen national"],
    [{ endDate: '2025-07-03' }, "Les dates doivent être comprises dans l'année scolaire"],
    [
      { startDate: '2024-11-29' },
      "L'examen doit commencer après la fin de la dernière période d'évaluation « 2ème Période » (29/11/2024)",
    ],
    [{ startDate: '2024-12-20' }, null],
    [
      {
        type: 'NATIONAL',
        termId: undefined,
        nationalExamType: 'EXETAT',
        startDate: '2025-07-10',
        endDate: '2025-07-12',
      },
      null,
    ],
  ])('checks %j: %j', (change, message) => {
    expect(validateExamForm(exam(change), YEAR, terms, [])).toBe(message);
  });
});
