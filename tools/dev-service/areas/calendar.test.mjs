import { validate } from 'graphql';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  GET_ACADEMIC_YEARS,
  GET_MY_CURRENT_ACADEMIC_YEAR,
} from '../../../web/app/graphql/operations/calendar.ts';
import * as ops from '../../../web/structure/calendar/api/calendarOperations.ts';
import { dataOf, postDocument, SCHOOL_ID, signIn, startDevService } from '../testSupport.mjs';

const SECRET = 'calendar-test-secret-long-enough-for-hs256-000';

// The documents exactly as the calendar page sends them.
const DOCUMENTS = {
  GetAcademicYears: GET_ACADEMIC_YEARS,
  GetMyCurrentAcademicYear: GET_MY_CURRENT_ACADEMIC_YEAR,
  GetAcademicYearStats: ops.GET_ACADEMIC_YEAR_STATS,
  ...ops.CALENDAR_MUTATIONS,
};

let dev;
let base;
let close;
let token;

async function gql(operationName, variables = {}) {
  const answer = await postDocument(base, {
    operationName,
    query: DOCUMENTS[operationName],
    variables,
    authorization: `Bearer ${token}`,
  });
  expect(answer.status).toBe(200);
  return answer;
}

/** The answer's root field, failing the test on any error. */
const ok = async (operationName, variables) => dataOf(await gql(operationName, variables), operationName);

async function refused(operationName, variables) {
  const { errors } = await gql(operationName, variables);
  expect(errors).toBeDefined();
  return errors[0].message;
}

const years = async () => ok('GetAcademicYears', { schoolId: SCHOOL_ID });

async function freshYear(overrides = {}) {
  return ok('CreateAcademicYear', {
    input: {
      name: '2030-2031',
      startDate: '2030-09-01',
      endDate: '2031-06-30',
      isCurrent: false,
      schoolId: SCHOOL_ID,
      ...overrides,
    },
  });
}

const term = (academicYearId, name, startDate, endDate) =>
  gql('CreateTerm', { input: { name, startDate, endDate, academicYearId } });

beforeAll(async () => {
  ({ dev, base, close } = await startDevService({ secret: SECRET }));
});
afterAll(() => close());
beforeEach(async () => {
  dev.service.reset();
  token = await signIn(base);
});

describe('calendar schema', () => {
  it.each(Object.keys(DOCUMENTS))('accepts the %s document', (name) => {
    expect(validate(dev.schema, DOCUMENTS[name])).toEqual([]);
  });

  it('answers nothing without a session', async () => {
    token = '';
    expect(await refused('GetAcademicYearStats', { academicYearId: 'ay-2024' })).toBe('Unauthenticated');
  });
});

describe('years', () => {
  it('keeps one current year: making a year current clears the others', async () => {
    const created = await freshYear({ isCurrent: true });
    let list = await years();
    expect(list.filter((y) => y.isCurrent).map((y) => y.id)).toEqual([created.id]);
    expect((await ok('GetMyCurrentAcademicYear')).id).toBe(created.id);

    await ok('SetCurrentAcademicYear', { id: 'ay-2024' });
    list = await years();
    expect(list.filter((y) => y.isCurrent).map((y) => y.id)).toEqual(['ay-2024']);
  });

  it('deletes a year with everything in it; the current year is then gone', async () => {
    await ok('DeleteAcademicYear', { id: 'ay-2024' });
    expect(await years()).toEqual([]);
    expect(await ok('GetMyCurrentAcademicYear')).toBeNull();
  });

  it.each([
    [
      { startDate: '2031-06-30', endDate: '2030-09-01' },
      'La date de début doit être antérieure à la date de fin',
    ],
    [
      { startDate: '2030-09-01', endDate: '2030-09-01' },
      'La date de début doit être antérieure à la date de fin',
    ],
    [{ startDate: '' }, 'Les dates de début et de fin sont requises'],
    [{ startDate: '2030-02-30' }, 'Les dates saisies sont invalides'],
    [{ name: '   ' }, "Le nom de l'année scolaire est requis"],
    [{ name: '2024-2025' }, 'Une année scolaire nommée « 2024-2025 » existe déjà'],
    // The seeded year ends on 2 July 2025: sharing that day is an overlap.
    [
      { startDate: '2025-07-02', endDate: '2026-06-30' },
      "Les dates chevauchent l'année scolaire « 2024-2025 »",
    ],
    [{ schoolId: 'sch-other' }, 'Accès refusé à cette école'],
  ])('refuses the year %j with %j', async (overrides, message) => {
    expect(
      await refused('CreateAcademicYear', {
        input: {
          name: '2030-2031',
          startDate: '2030-09-01',
          endDate: '2031-06-30',
          isCurrent: false,
          schoolId: SCHOOL_ID,
          ...overrides,
        },
      }),
    ).toBe(message);
  });

  it('refuses to move a year away from its periods', async () => {
    expect(
      await refused('UpdateAcademicYear', {
        id: 'ay-2024',
        input: { name: '2024-2025', startDate: '2024-10-01', endDate: '2025-07-02', isCurrent: true },
      }),
    ).toBe("« Premier Trimestre » sortirait des nouvelles dates de l'année scolaire");
  });
});

describe('terms and semesters', () => {
  it('creates a term with two sub-periods that share its days', async () => {
    const year = await freshYear();
    const created = (await term(year.id, 'Premier Trimestre', '2030-09-01', '2030-12-20')).data.createTerm;
    expect(created.subPeriods).toEqual([
      expect.objectContaining({ name: '1ère Période', order: 1, termId: created.id, semesterId: null }),
      expect.objectContaining({ name: '2ème Période', order: 2, termId: created.id }),
    ]);
    const [first, second] = created.subPeriods;
    expect(first.startDate.slice(0, 10)).toBe('2030-09-01');
    expect(second.endDate.slice(0, 10)).toBe('2030-12-20');
    // Consecutive days: no gap, no shared day.
    expect(Date.parse(second.startDate) - Date.parse(first.endDate)).toBe(24 * 3600 * 1000);
  });

  it('refuses semesters in a year of terms, and the other way round', async () => {
    expect(
      await refused('CreateSemester', {
        input: {
          name: 'Premier Semestre',
          startDate: '2024-09-02',
          endDate: '2025-01-31',
          academicYearId: 'ay-2024',
        },
      }),
    ).toBe('Cette année scolaire est divisée en trimestres : impossible d’y ajouter un semestre');
    const year = await freshYear();
    await ok('CreateSemester', {
      input: {
        name: 'Premier Semestre',
        startDate: '2030-09-01',
        endDate: '2031-01-31',
        academicYearId: year.id,
      },
    });
    const { errors } = await term(year.id, 'Premier Trimestre', '2031-02-01', '2031-03-01');
    expect(errors[0].message).toBe(
      'Cette année scolaire est divisée en semestres : impossible d’y ajouter un trimestre',
    );
  });

  it.each([
    [
      'Premier Trimestre',
      '2030-12-21',
      '2031-03-01',
      'Le « Premier Trimestre » existe déjà pour cette année scolaire',
    ],
    ['Trimestre 4', '2030-12-21', '2031-03-01', 'Nom de trimestre invalide'],
    // Sharing the boundary day 20/12 is an overlap.
    [
      'Deuxième Trimestre',
      '2030-12-20',
      '2031-03-01',
      'Les dates chevauchent « Premier Trimestre » (01/09/2030 — 20/12/2030)',
    ],
    [
      'Deuxième Trimestre',
      '2031-04-01',
      '2031-07-01',
      "Les dates doivent être comprises dans l'année scolaire",
    ],
  ])('refuses a second term %j from %s to %s', async (name, start, end, message) => {
    const year = await freshYear();
    await term(year.id, 'Premier Trimestre', '2030-09-01', '2030-12-20');
    expect((await term(year.id, name, start, end)).errors[0].message).toBe(message);
  });

  it('keeps a term around its sub-periods and its linked exams', async () => {
    const { subPeriods } = (await years())[0].terms[0];
    expect(
      await refused('UpdateTerm', {
        id: 'trm-1',
        input: { name: 'Premier Trimestre', startDate: '2024-09-02', endDate: '2024-11-30' },
      }),
    ).toBe(`La période « ${subPeriods[1].name} » sortirait des nouvelles dates du trimestre`);
    expect(await refused('DeleteTerm', { id: 'trm-1' })).toMatch(/^Des périodes d'examen sont liées/);
    await ok('DeleteExamPeriod', { id: 'exm-1' });
    await ok('DeleteTerm', { id: 'trm-1' });
    expect((await years())[0].terms.map((t) => t.id)).toEqual(['trm-2', 'trm-3']);
  });
});

describe('sub-periods', () => {
  it.each([
    [
      { startDate: '2024-09-02', endDate: '2024-12-21' },
      'Les dates doivent être comprises dans le Premier Trimestre',
    ],
    [
      { startDate: '2024-09-02', endDate: '2024-10-28' },
      'Les dates chevauchent « 2ème Période » (28/10/2024 — 06/12/2024)',
    ],
    [
      { startDate: '2024-10-25', endDate: '2024-10-25' },
      'La date de début doit être antérieure à la date de fin',
    ],
  ])('refuses %j with %j', async (input, message) => {
    expect(await refused('UpdateSubPeriod', { id: 'sp-1', input })).toBe(message);
  });

  it('moves the dates of a sub-period inside its term', async () => {
    const moved = await ok('UpdateSubPeriod', {
      id: 'sp-1',
      input: { startDate: '2024-09-03', endDate: '2024-10-27' },
    });
    expect([moved.startDate.slice(0, 10), moved.endDate.slice(0, 10)]).toEqual(['2024-09-03', '2024-10-27']);
  });
});

describe('holidays and exam periods', () => {
  const holiday = (overrides) => ({
    name: 'Jour de l’An',
    startDate: '2025-01-01',
    endDate: '2025-01-01',
    type: 'FERIE',
    isRecurrent: true,
    description: '',
    academicYearId: 'ay-2024',
    ...overrides,
  });

  it('accepts a one-day holiday and refuses one outside the year or reversed', async () => {
    expect((await ok('CreateHoliday', { input: holiday() })).isRecurrent).toBe(true);
    expect(await refused('CreateHoliday', { input: holiday({ endDate: '2025-07-03' }) })).toBe(
      "Les dates doivent être comprises dans l'année scolaire",
    );
    expect(await refused('CreateHoliday', { input: holiday({ startDate: '2025-01-02' }) })).toBe(
      'La date de début doit être antérieure ou égale à la date de fin',
    );
    expect(await refused('CreateHoliday', { input: holiday({ type: 'AUTRE' }) })).toBe(
      'Type de congé invalide',
    );
  });

  const exam = (overrides) => ({
    name: 'Examen du 2ème Trimestre',
    startDate: '2025-03-29',
    endDate: '2025-04-02',
    type: 'TRIMESTER',
    termId: 'trm-2',
    description: '',
    academicYearId: 'ay-2024',
    ...overrides,
  });

  it('starts a term exam after the last evaluation period and keeps only the link of its type', async () => {
    expect(await refused('CreateExamPeriod', { input: exam({ startDate: '2025-03-28' }) })).toBe(
      "L'examen doit commencer après la fin de la dernière période d'évaluation « 4ème Période » (28/03/2025)",
    );
    const created = await ok('CreateExamPeriod', { input: exam() });
    const national = await ok('UpdateExamPeriod', {
      id: created.id,
      input: {
        ...exam({
          type: 'NATIONAL',
          nationalExamType: 'EXETAT',
          startDate: '2025-08-01',
          endDate: '2025-08-05',
        }),
        academicYearId: undefined,
      },
    });
    // A national exam may lie outside the year and links to no term.
    expect(national).toMatchObject({ type: 'NATIONAL', termId: null, nationalExamType: 'EXETAT' });
    expect(await refused('CreateExamPeriod', { input: exam({ termId: undefined }) })).toBe(
      'Veuillez sélectionner un trimestre',
    );
  });

  it('counts the year in whole days, ends included', async () => {
    const stats = await ok('GetAcademicYearStats', { academicYearId: 'ay-2024' });
    // 2 September 2024 to 2 July 2025; Christmas holidays 21/12-05/01 (16 days) and one holiday.
    expect(stats).toMatchObject({
      totalDays: 304,
      holidayDays: 17,
      termsCount: 3,
      examPeriodsCount: 1,
      examDays: 10,
      subPeriodsCount: 6,
      subPeriodsWithDates: 6,
    });
    expect(stats.daysPassed + stats.daysRemaining).toBe(304);
  });
});
