import toast from 'react-hot-toast';
import type {
  AcademicYear,
  AcademicYearPayload,
  ExamPeriod,
  ExamPeriodPayload,
  Holiday,
  HolidayPayload,
  ItemToDelete,
  Period,
  PeriodKind,
  PeriodPayload,
} from '../types/calendar';
import { ITEM_DELETED_TOAST } from '../utils/calendarSelection';
import { examInput } from '../utils/holidayExamForm';
import { CalendarRefusal, type CalendarMutationName, type CalendarMutationRun } from './useCalendarMutations';

export const OFFLINE_TEXT = 'Action impossible : le serveur est injoignable. Vérifiez votre connexion.';

export type RunCalendarMutation = (name: CalendarMutationName, run: CalendarMutationRun) => Promise<void>;

/** What a change refreshes after its success. */
export interface CalendarRefreshes {
  /** Years: the list and the current year; `dropTag` also drops the cached dashboard answers. */
  years: (dropTag: boolean) => Promise<void>;
  list: () => void;
  listAndStats: () => void;
}

const DELETION: Record<ItemToDelete['type'], CalendarMutationName> = {
  term: 'DeleteTerm',
  semester: 'DeleteSemester',
  holiday: 'DeleteHoliday',
  examPeriod: 'DeleteExamPeriod',
};

/** A failure that never reached the service; a refusal was already shown by `run`. */
function toastUnreachable(error: unknown) {
  if (!(error instanceof CalendarRefusal)) toast.error(OFFLINE_TEXT);
}

/**
 * The calendar's changes: which mutation each sends, with which input, and what it refreshes.
 * A submit rejects on failure, so that its dialog stays open with the input.
 */
export function calendarHandlers(run: RunCalendarMutation, refresh: CalendarRefreshes) {
  return {
    submitYear: (editing: AcademicYear | null, payload: AcademicYearPayload) => {
      if (editing) {
        const { name, startDate, endDate, isCurrent } = payload;
        return run('UpdateAcademicYear', {
          variables: { id: editing.id, input: { name, startDate, endDate, isCurrent } },
          success: 'Année scolaire mise à jour',
          after: () => refresh.years(true),
        });
      }
      return run('CreateAcademicYear', {
        variables: { input: payload },
        success: 'Année scolaire créée avec succès',
        after: () => refresh.years(true),
      });
    },

    deleteYear: (year: AcademicYear, afterDeletion: () => void) =>
      run('DeleteAcademicYear', {
        variables: { id: year.id },
        success: 'Année scolaire supprimée',
        after: () => {
          afterDeletion();
          return refresh.years(true);
        },
      }),

    /** Never rejects: the card has no dialog to keep open. */
    setCurrent: async (year: AcademicYear) => {
      try {
        await run('SetCurrentAcademicYear', {
          variables: { id: year.id },
          success: 'Année scolaire courante mise à jour',
          after: () => refresh.years(false),
        });
      } catch (error) {
        toastUnreachable(error);
      }
    },

    submitPeriod: (kind: PeriodKind, record: Period | null, payload: PeriodPayload) => {
      const word = kind === 'term' ? 'Trimestre' : 'Semestre';
      if (record) {
        const { name, startDate, endDate } = payload;
        return run(kind === 'term' ? 'UpdateTerm' : 'UpdateSemester', {
          variables: { id: record.id, input: { name, startDate, endDate } },
          success: `${word} mis à jour`,
          after: refresh.list,
        });
      }
      return run(kind === 'term' ? 'CreateTerm' : 'CreateSemester', {
        variables: { input: payload },
        success: `${word} créé avec succès`,
        after: refresh.list,
      });
    },

    submitSubPeriod: (id: string, dates: { startDate: string; endDate: string }) =>
      run('UpdateSubPeriod', {
        variables: { id, input: dates },
        success: 'Dates de la période mises à jour',
        after: refresh.listAndStats,
      }),

    submitHoliday: (record: Holiday | null, payload: HolidayPayload) => {
      if (record) {
        const { name, startDate, endDate, type, isRecurrent, description } = payload;
        return run('UpdateHoliday', {
          variables: { id: record.id, input: { name, startDate, endDate, type, isRecurrent, description } },
          success: 'Congé mis à jour',
          after: refresh.listAndStats,
        });
      }
      return run('CreateHoliday', {
        variables: { input: payload },
        success: 'Congé créé avec succès',
        after: refresh.listAndStats,
      });
    },

    submitExam: (record: ExamPeriod | null, payload: ExamPeriodPayload) => {
      const input = examInput(payload);
      if (record) {
        // An exam period stays in its year.
        delete input.academicYearId;
        return run('UpdateExamPeriod', {
          variables: { id: record.id, input },
          success: "Période d'examen mise à jour",
          after: refresh.listAndStats,
        });
      }
      return run('CreateExamPeriod', {
        variables: { input },
        success: "Période d'examen créée avec succès",
        after: refresh.listAndStats,
      });
    },

    /** True once deleted; a failure is shown and the confirmation stays to try again or cancel. */
    deleteItem: async (item: ItemToDelete): Promise<boolean> => {
      try {
        await run(DELETION[item.type], {
          variables: { id: item.id },
          success: ITEM_DELETED_TOAST[item.type],
          after: item.type === 'term' || item.type === 'semester' ? refresh.list : refresh.listAndStats,
        });
        return true;
      } catch (error) {
        toastUnreachable(error);
        return false;
      }
    },
  };
}

export type CalendarHandlers = ReturnType<typeof calendarHandlers>;
