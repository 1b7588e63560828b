import { useRef, useState } from 'react';
import { failureReason, type Outcome } from '../serviceAnswer';

/**
 * One request to the service at a time for a dialog: `busy` while it runs, and
 * the reason of a refusal, which keeps the dialog and its values. `afterwards`
 * runs only once the service took the request.
 */
export function useServiceRun() {
  const [busy, setBusy] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);
  // The state renders late; the ref closes the window between two clicks.
  const running = useRef(false);
  const run = async (request: () => Outcome, afterwards?: () => void) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setRefusal(null);
    try {
      const refused = await request();
      if (refused) setRefusal(refused);
      else afterwards?.();
    } catch (failure) {
      setRefusal(failureReason(failure));
    } finally {
      running.current = false;
      setBusy(false);
    }
  };
  return { busy, refusal, run };
}
