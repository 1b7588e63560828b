import toast from 'react-hot-toast';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { AcademicYear, ExamPeriodPayload, HolidayPayload, Period } from '../types/calendar';
import { calendarHandlers, OFFLINE_TEXT, type RunCalendarMutation } from './calendarHandlers';
import { CalendarRefusal, type CalendarMutationName, type CalendarMutationRun } from './useCalendarMutations';

vi.mock('react-hot-toast', () => ({ default: { error: vi.fn(), success: vi.fn() } }));

const YEAR = { id: 'y1', name: '2025-2026' } as AcademicYear;
const TERM = { id: 't1', name: 'Trimestre 1' } as Period;
const YEAR_PAYLOAD = {
  name: '2025-2026',
  startDate: '2025-09-01T00:00:00.000Z',
  endDate: '2026-07-02T00:00:00.000Z',
  isCurrent: true,
  schoolId: 'sch-1',
  periodType: 'TRIMESTRE',
};
const HOLIDAY: HolidayPayload = {
  name: 'Noël',
  startDate: '2025-12-22T00:00:00.000Z',
  endDate: '2026-01-04T00:00:00.000Z',
  type: 'VACANCES',
  isRecurrent: true,
  description: '',
  academicYearId: 'y1',
} as HolidayPayload;
const EXAM = {
  name: 'Examens T1',
  startDate: '2025-12-08T00:00:00.000Z',
  endDate: '2025-12-19T00:00:00.000Z',
  type: 'TRIMESTRIEL',
  academicYearId: 'y1',
} as unknown as ExamPeriodPayload;

/** A `run` that records each mutation and, unless told to fail, succeeds and starts its refresh. */
function harness(failure?: Error) {
  const sent: { name: CalendarMutationName; variables: Record<string, unknown> }[] = [];
  const refreshed: string[] = [];
  const run: RunCalendarMutation = async (name, options: CalendarMutationRun) => {
    sent.push({ name, variables: options.variables });
    if (failure) throw failure;
    await options.after();
  };
  const refresh = {
    years: async (dropTag: boolean) => void refreshed.push(dropTag ? 'years+tag' : 'years'),
    list: () => void refreshed.push('list'),
    listAndStats: () => void refreshed.push('list+stats'),
  };
  return { sent, refreshed, handlers: calendarHandlers(run, refresh) };
}

beforeEach(() => vi.mocked(toast.error).mockClear());

describe('the calendar changes', () => {
  type Case = [
    string,
    (h: ReturnType<typeof calendarHandlers>) => Promise<unknown>,
    CalendarMutationName,
    unknown,
    string,
  ];
  const cases: Case[] = [
    [
      'a new year',
      (h) => h.submitYear(null, YEAR_PAYLOAD),
      'CreateAcademicYear',
      { input: YEAR_PAYLOAD },
      'years+tag',
    ],
    [
      // Only the fields an edit may change: the school and the period type stay as stored.
      'an edited year',
      (h) => h.submitYear(YEAR, YEAR_PAYLOAD),
      'UpdateAcademicYear',
      {
        id: 'y1',
        input: {
          name: YEAR_PAYLOAD.name,
          startDate: YEAR_PAYLOAD.startDate,
          endDate: YEAR_PAYLOAD.endDate,
          isCurrent: true,
        },
      },
      'years+tag',
    ],
    ['the current year', (h) => h.setCurrent(YEAR), 'SetCurrentAcademicYear', { id: 'y1' }, 'years'],
    [
      'an edited semester',
      (h) =>
        h.submitPeriod('semester', TERM, {
          name: 'S1',
          startDate: 'a',
          endDate: 'b',
          academicYearId: 'y1',
        } as never),
      'UpdateSemester',
      { id: 't1', input: { name: 'S1', startDate: 'a', endDate: 'b' } },
      'list',
    ],
    [
      'a new term',
      (h) => h.submitPeriod('term', null, { name: 'T1', academicYearId: 'y1' } as never),
      'CreateTerm',
      { input: { name: 'T1', academicYearId: 'y1' } },
      'list',
    ],
    [
      'a sub-period',
      (h) => h.submitSubPeriod('sp1', { startDate: 'a', endDate: 'b' }),
      'UpdateSubPeriod',
      { id: 'sp1', input: { startDate: 'a', endDate: 'b' } },
      'list+stats',
    ],
    [
      'an edited holiday',
      (h) => h.submitHoliday({ id: 'h1' } as never, HOLIDAY),
      'UpdateHoliday',
      {
        id: 'h1',
        input: {
          name: 'Noël',
          startDate: HOLIDAY.startDate,
          endDate: HOLIDAY.endDate,
          type: 'VACANCES',
          isRecurrent: true,
          description: '',
        },
      },
      'list+stats',
    ],
    [
      'a new holiday',
      (h) => h.submitHoliday(null, HOLIDAY),
      'CreateHoliday',
      { input: HOLIDAY },
      'list+stats',
    ],
    [
      'a deleted term',
      (h) => h.deleteItem({ type: 'term', id: 't1', name: 'T1' }),
      'DeleteTerm',
      { id: 't1' },
      'list',
    ],
    [
      'a deleted exam period',
      (h) => h.deleteItem({ type: 'examPeriod', id: 'e1', name: 'E' }),
      'DeleteExamPeriod',
      { id: 'e1' },
      'list+stats',
    ],
  ];

  it.each(cases)(
    '%s sends its mutation and refreshes what it moved',
    async (_what, act, name, variables, refresh) => {
      const h = harness();
      await act(h.handlers);
      expect(h.sent).toEqual([{ name, variables }]);
      expect(h.refreshed).toEqual([refresh]);
    },
  );

  it('an exam period keeps its year on edit, and a new one is created in the shown year', async () => {
    const h = harness();
    await h.handlers.submitExam({ id: 'e1' } as never, EXAM);
    await h.handlers.submitExam(null, EXAM);
    expect(h.sent.map((s) => s.name)).toEqual(['UpdateExamPeriod', 'CreateExamPeriod']);
    expect(h.sent[0].variables.input).not.toHaveProperty('academicYearId');
    expect(h.sent[1].variables.input).toMatchObject({ academicYearId: 'y1', name: 'Examens T1' });
  });

  it('a deleted year drops the selection before the years are read again', async () => {
    const h = harness();
    const order: string[] = [];
    await h.handlers.deleteYear(YEAR, () => order.push('unselect'));
    expect(h.sent).toEqual([{ name: 'DeleteAcademicYear', variables: { id: 'y1' } }]);
    expect([...order, ...h.refreshed]).toEqual(['unselect', 'years+tag']);
  });
});

describe('the calendar changes that fail', () => {
  it.each([
    ['refused: its reason was already shown', new CalendarRefusal('Année verrouillée'), 0],
    ['unreachable: the connection is named', new TypeError('Failed to fetch'), 1],
  ] as const)('a deletion %s, and the confirmation stays', async (_what, failure, offlineToasts) => {
    const h = harness(failure);
    expect(await h.handlers.deleteItem({ type: 'holiday', id: 'h1', name: 'Noël' })).toBe(false);
    expect(await h.handlers.setCurrent(YEAR)).toBeUndefined();
    expect(vi.mocked(toast.error).mock.calls).toEqual(Array(2 * offlineToasts).fill([OFFLINE_TEXT]));
    expect(h.refreshed).toEqual([]);
  });

  it('a submit rejects, so that its dialog keeps the input', async () => {
    const h = harness(new CalendarRefusal('Dates invalides'));
    await expect(h.handlers.submitHoliday(null, HOLIDAY)).rejects.toBeInstanceOf(CalendarRefusal);
    await expect(h.handlers.submitYear(YEAR, YEAR_PAYLOAD)).rejects.toBeInstanceOf(CalendarRefusal);
    expect(toast.error).not.toHaveBeenCalled();
  });
});
