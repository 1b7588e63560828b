import type { FetchResult } from '@apollo/client';
import { useCallback, useRef, useState } from 'react';
import { runRequest, type Outcome } from './outcome';

/**
 * One request to the service at a time for a form or a dialog: `busy` while it
 * runs, and the reason of the last refusal, which the form shows while keeping
 * its input. A second `run` while one is in flight is ignored (answers null).
 */
export function useOutcomeRunner() {
  const [busy, setBusy] = useState(false);
  const [reason, setReason] = useState<string | null>(null);
  // The state renders late; the ref closes the window between two clicks.
  const running = useRef(false);

  const run = useCallback(
    async <T>(
      request: () => Promise<Pick<FetchResult<T>, 'data' | 'errors'>>,
    ): Promise<Outcome<T> | null> => {
      if (running.current) return null;
      running.current = true;
      setBusy(true);
      setReason(null);
      try {
        const outcome = await runRequest(request);
        if (!outcome.ok) setReason(outcome.reason);
        return outcome;
      } finally {
        running.current = false;
        setBusy(false);
      }
    },
    [],
  );

  const clear = useCallback(() => setReason(null), []);
  return { busy, reason, setReason, clear, run };
}

export type OutcomeRunner = ReturnType<typeof useOutcomeRunner>;
