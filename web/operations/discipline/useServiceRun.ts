import { useState } from 'react';
import type { Outcome } from '../serviceAnswer';

/**
 * One request to the service at a time for a dialog: `busy` while it runs, and
 * the reason of a refusal, which keeps the dialog and its values. `afterwards`
 * runs only once the service took the request.
 */
export function useServiceRun() {
  const [busy, setBusy] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);
  const run = async (request: () => Outcome, afterwards?: () => void) => {
    if (busy) return;
    setBusy(true);
    setRefusal(null);
    try {
      const refused = await request();
      if (refused) setRefusal(refused);
      else afterwards?.();
    } finally {
      setBusy(false);
    }
  };
  return { busy, refusal, run };
}
