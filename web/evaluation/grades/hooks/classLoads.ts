import { ApolloError, type ApolloClient, type ApolloQueryResult, type FetchPolicy } from '@apollo/client';
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import {
  GET_GRADES_CLASS_BULLETINS,
  GET_GRADES_DASHBOARD,
  GET_GRADES_VALIDATION_GRID,
  type BulletinLevel,
  type GetGradesClassBulletinsData,
  type GetGradesClassBulletinsVariables,
  type GetGradesValidationGridData,
  type GetGradesValidationGridVariables,
  type GradeBulletin,
} from '../api/gradesOperations';
import { reasonOfFailure } from '../../../app/requests/outcome';
import type { ValidationGrids } from '../types/validationStatus';

type Client = ApolloClient<unknown>;

/** The answer's data; a refused answer fails the load, so that it never reads as an empty list. */
function dataOf<T>(answer: ApolloQueryResult<T>): T | undefined {
  if (answer.errors?.length) throw new ApolloError({ graphQLErrors: answer.errors });
  if (answer.error) throw answer.error;
  return answer.data;
}

/** One grid query per class, all at once; rejects when any request gets no answer. */
export async function fetchValidationGrids(
  client: Client,
  classIds: readonly string[],
  periodId: string,
  fetchPolicy: FetchPolicy,
): Promise<ValidationGrids> {
  const answers = await Promise.all(
    classIds.map((classId) =>
      client.query<GetGradesValidationGridData, GetGradesValidationGridVariables>({
        query: GET_GRADES_VALIDATION_GRID,
        variables: { classId, periodId },
        fetchPolicy,
      }),
    ),
  );
  return Object.fromEntries(classIds.map((id, i) => [id, dataOf(answers[i])?.gradeValidationGrid ?? []]));
}

export async function fetchClassBulletins(
  client: Client,
  classIds: readonly string[],
  level: BulletinLevel,
): Promise<Record<string, GradeBulletin[]>> {
  const answers = await Promise.all(
    classIds.map((classId) =>
      client.query<GetGradesClassBulletinsData, GetGradesClassBulletinsVariables>({
        query: GET_GRADES_CLASS_BULLETINS,
        variables: { classId, level },
        fetchPolicy: 'network-only',
      }),
    ),
  );
  return Object.fromEntries(classIds.map((id, i) => [id, dataOf(answers[i])?.gradeClassBulletins ?? []]));
}

/** Asks again for the page's dashboard; its failure changes nothing here. */
export async function refetchGradesDashboard(client: Client): Promise<void> {
  try {
    await client.refetchQueries({ include: [GET_GRADES_DASHBOARD] });
  } catch {
    // The tab has already reloaded its own data.
  }
}

/**
 * Runs a tab's load: a busy flag held while any load is under way, and the
 * answer applied only while the tab is still shown. A load that fails keeps
 * what is on screen, and says why (`failure`) until the next load starts.
 */
export function useTabLoad<T>(fetch: (() => Promise<T>) | null, apply: (value: T) => void) {
  const [pending, setPending] = useState(0);
  const [failure, setFailure] = useState<string | null>(null);
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  const applyRef = useRef(apply);
  // The load the tab stands for now (its period, its classes): an answer of
  // an earlier one must not land under the new title.
  const currentFetch = useRef(fetch);
  useLayoutEffect(() => {
    applyRef.current = apply;
    currentFetch.current = fetch;
  });

  /** Answers what it applied; null for a load that failed or no longer stands. */
  const load = useCallback(async (): Promise<T | null> => {
    if (!fetch) return null;
    setPending((n) => n + 1);
    setFailure(null);
    try {
      const value = await fetch();
      if (!alive.current || currentFetch.current !== fetch) return null;
      applyRef.current(value);
      return value;
    } catch (error) {
      if (alive.current && currentFetch.current === fetch) setFailure(reasonOfFailure(error));
      return null;
    } finally {
      if (alive.current) setPending((n) => n - 1);
    }
  }, [fetch]);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- a load of remote data starts here
    void load();
  }, [load]);

  return { loading: pending > 0, load, failure };
}
