import { useCallback, useRef, useState } from 'react';
import { runRequest } from '../../../app/requests/outcome';

export interface FreshRosters {
  /** The rosters are being asked again: generating waits for them. */
  pending: boolean;
  /** Why they could not be asked again (the ones held are shown meanwhile); null otherwise. */
  failure: string | null;
  /** Asks for them again; a later call wins over an earlier one still on its way. */
  refresh: () => void;
}

/**
 * The page reads the classes cache-first, but their rosters decide whose report cards are
 * generated: each opening of the dialog asks for them again (`refresh`), so that a pupil
 * enrolled or moved since the page's first visit is in them.
 */
export function useFreshRosters(
  refetch: () => Promise<{ data?: unknown; errors?: readonly { message: string }[] }>,
): FreshRosters {
  const [state, setState] = useState({ pending: false, failure: null as string | null });
  const asked = useRef(0);

  const refresh = useCallback(() => {
    const turn = ++asked.current;
    setState({ pending: true, failure: null });
    void runRequest(async () => {
      const answer = await refetch();
      return { data: answer.data ?? undefined, errors: answer.errors ? [...answer.errors] : undefined };
    }).then((outcome) => {
      if (turn === asked.current) setState({ pending: false, failure: outcome.ok ? null : outcome.reason });
    });
  }, [refetch]);

  return { ...state, refresh };
}
