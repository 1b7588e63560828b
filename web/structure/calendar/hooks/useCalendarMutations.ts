import {
  useMutation,
  type DocumentNode,
  type FetchResult,
  type MutationFunctionOptions,
} from '@apollo/client';
import { useCallback, useEffect, useRef } from 'react';
import toast from 'react-hot-toast';
import { firstRefusal, outcomeOfFailure } from '../../../app/requests/outcome';
import { sessionScope } from '../../../app/session/sessionEnd';
import { CALENDAR_MUTATIONS } from '../api/calendarOperations';

export type CalendarMutationName = keyof typeof CALENDAR_MUTATIONS;

type Mutate = (options?: MutationFunctionOptions) => Promise<FetchResult>;

/** A refused change: the service's first error, shown by toast and kept by the dialog. */
export class CalendarRefusal extends Error {}

/**
 * A change whose answer came after its session ended: nothing is said (the toasts are the
 * window's, not the session's) and nothing refreshed, as the next account is signed in.
 */
export class CalendarSessionEnded extends CalendarRefusal {
  constructor() {
    super('Session terminée');
  }
}

const NO_REASON = 'Une erreur est survenue';

/** The service's first refusal of an answer (its errors, or a refusal inside its data), or null. */
export function firstErrorMessage(result: Pick<FetchResult, 'errors' | 'data'>): string | null {
  return firstRefusal(result, NO_REASON);
}

export interface CalendarMutationRun {
  variables: Record<string, unknown>;
  success: string;
  /** Started in order after a success; the page does not wait for them. */
  after: () => void | Promise<void>;
}

function useNamedMutation(document: DocumentNode): Mutate {
  const [mutate] = useMutation(document, { errorPolicy: 'all' });
  return mutate as Mutate;
}

/**
 * The 17 calendar mutations. `run` sends one: a request that never reached
 * the service rejects with a plain error; a refusal (GraphQL errors, or one
 * inside the data) shows its reason by toast and rejects with a
 * `CalendarRefusal`; a success shows its toast and starts the refreshes.
 */
export function useCalendarMutations() {
  const m = {
    CreateAcademicYear: useNamedMutation(CALENDAR_MUTATIONS.CreateAcademicYear),
    UpdateAcademicYear: useNamedMutation(CALENDAR_MUTATIONS.UpdateAcademicYear),
    DeleteAcademicYear: useNamedMutation(CALENDAR_MUTATIONS.DeleteAcademicYear),
    SetCurrentAcademicYear: useNamedMutation(CALENDAR_MUTATIONS.SetCurrentAcademicYear),
    CreateTerm: useNamedMutation(CALENDAR_MUTATIONS.CreateTerm),
    UpdateTerm: useNamedMutation(CALENDAR_MUTATIONS.UpdateTerm),
    DeleteTerm: useNamedMutation(CALENDAR_MUTATIONS.DeleteTerm),
    CreateSemester: useNamedMutation(CALENDAR_MUTATIONS.CreateSemester),
    UpdateSemester: useNamedMutation(CALENDAR_MUTATIONS.UpdateSemester),
    DeleteSemester: useNamedMutation(CALENDAR_MUTATIONS.DeleteSemester),
    UpdateSubPeriod: useNamedMutation(CALENDAR_MUTATIONS.UpdateSubPeriod),
    CreateHoliday: useNamedMutation(CALENDAR_MUTATIONS.CreateHoliday),
    UpdateHoliday: useNamedMutation(CALENDAR_MUTATIONS.UpdateHoliday),
    DeleteHoliday: useNamedMutation(CALENDAR_MUTATIONS.DeleteHoliday),
    CreateExamPeriod: useNamedMutation(CALENDAR_MUTATIONS.CreateExamPeriod),
    UpdateExamPeriod: useNamedMutation(CALENDAR_MUTATIONS.UpdateExamPeriod),
    DeleteExamPeriod: useNamedMutation(CALENDAR_MUTATIONS.DeleteExamPeriod),
  };
  // The latest functions, so that `run` keeps one identity across renders.
  const latest = useRef(m);
  useEffect(() => {
    latest.current = m;
  });

  const run = useCallback(
    async (name: CalendarMutationName, { variables, success, after }: CalendarMutationRun) => {
      const inSession = sessionScope();
      let refused: string | null;
      try {
        refused = firstErrorMessage(await latest.current[name]({ variables }));
      } catch (failure) {
        if (!inSession()) throw new CalendarSessionEnded();
        // GraphQL errors carried by the rejection are a refusal; anything else never reached the service.
        refused = outcomeOfFailure(failure).message;
        if (refused === null) throw failure;
      }
      if (!inSession()) throw new CalendarSessionEnded();
      if (refused) {
        toast.error(refused);
        throw new CalendarRefusal(refused);
      }
      toast.success(success);
      void after();
    },
    [],
  );

  return { run };
}
