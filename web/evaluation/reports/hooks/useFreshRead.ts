import { useCallback, useRef, useState } from 'react';
import { runRequest } from '../../../app/requests/outcome';

export interface FreshRead {
  /** The answer is being asked again. */
  pending: boolean;
  /** Why it could not be asked again (the one held is shown meanwhile); null otherwise. */
  failure: string | null;
  /** Asks for it again; a later call wins over an earlier one still on its way. */
  refresh: () => void;
}

/**
 * The page reads the classes and the periods cache-first, but the generation dialog chooses
 * from them: each opening asks for them again (`refresh`), so that a pupil enrolled or moved,
 * or a period created, since the page's first visit is offered.
 */
export function useFreshRead(
  refetch: () => Promise<{ data?: unknown; errors?: readonly { message: string }[] }>,
): FreshRead {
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
