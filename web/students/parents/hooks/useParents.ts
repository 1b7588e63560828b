import { ApolloError, useApolloClient } from '@apollo/client';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { registerSessionEndCleanup } from '../../../app/session/sessionEnd';
import { GET_PARENTS, type GetParentsData, type ParentRow } from '../api/parentOperations';
import type { Parent } from '../types/parents';
import { mapParentRow } from '../utils/parentRecords';

const NO_PARENTS: Parent[] = [];

/**
 * The last answer of each school, for the session. The list is asked for without the
 * client's normalised cache: written there and read back, the 1,900 parents of a large
 * school with their children took seconds of the page's first visit and held their
 * records twice (store and read result). The page keeps its own copy of the rows and
 * updates it after an edit, so nothing else needs them normalised.
 */
let kept = new Map<string, ParentRow[]>();

registerSessionEndCleanup(() => {
  kept = new Map();
});

/** The next visit asks the service again (a parent was created elsewhere). */
export function forgetKeptParents(schoolId: string): void {
  kept.delete(schoolId);
}

interface ParentsState {
  schoolId: string;
  rows: ParentRow[] | null;
  loading: boolean;
  error: Error | undefined;
}

/** The school's parents: asked for once a session, and again on `refetch`. */
export function useParents({ schoolId, skip = false }: { schoolId: string; skip?: boolean }) {
  const client = useApolloClient();
  const [state, setState] = useState<ParentsState>(() => ({
    schoolId,
    rows: kept.get(schoolId) ?? null,
    loading: false,
    error: undefined,
  }));
  const request = useRef(0);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const fetchRows = useCallback(async () => {
    const seq = ++request.current;
    const current = () => mounted.current && seq === request.current;
    // Rows on screen stay as they are while a refresh runs (the page may have edited them).
    setState((s) =>
      s.schoolId === schoolId && s.rows
        ? { ...s, error: undefined }
        : { schoolId, rows: null, loading: true, error: undefined },
    );
    try {
      const result = await client.query<GetParentsData>({
        query: GET_PARENTS,
        variables: { schoolId },
        fetchPolicy: 'no-cache',
        errorPolicy: 'all',
      });
      const rows = result.data?.parents;
      if (result.error || result.errors?.length || !rows) {
        // The service's refusal stays one, so that the page can show its reason.
        if (result.error) throw result.error;
        if (result.errors?.length) throw new ApolloError({ graphQLErrors: result.errors });
        throw new Error('No data in the answer');
      }
      kept.set(schoolId, rows);
      if (current()) setState({ schoolId, rows, loading: false, error: undefined });
    } catch (error) {
      if (current())
        setState((s) => ({
          ...s,
          loading: false,
          error: error instanceof Error ? error : new Error(String(error)),
        }));
      throw error;
    }
  }, [client, schoolId]);

  // Another school, or a first visit of the session: ask the service.
  const shown = state.schoolId === schoolId ? state : null;
  const wanted = !skip && schoolId !== '' && !(shown?.rows || shown?.loading || shown?.error);
  useEffect(() => {
    if (!wanted) return;
    const held = kept.get(schoolId);
    if (held) setState({ schoolId, rows: held, loading: false, error: undefined });
    else fetchRows().catch(() => undefined);
  }, [wanted, schoolId, fetchRows]);

  const rows = shown?.rows ?? null;
  const parents = useMemo(() => (rows ? rows.map(mapParentRow) : NO_PARENTS), [rows]);
  const refetch = useCallback(() => fetchRows(), [fetchRows]);
  return {
    parents,
    loading: !skip && schoolId !== '' && (shown ? shown.loading || (!shown.rows && !shown.error) : true),
    error: shown?.error,
    refetch,
  };
}
