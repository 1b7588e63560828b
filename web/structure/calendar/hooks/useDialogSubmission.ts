import { useCallback, useRef, useState } from 'react';

function errorText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

/**
 * The submission of a calendar dialog: the first failing rule's message, or
 * the awaited request then closing; a raised error stays in the dialog.
 * A second submission is ignored while one runs.
 */
export function useDialogSubmission(onClose: () => void, fallback = 'Une erreur est survenue') {
  const [submitting, setSubmitting] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const running = useRef(false);

  const submit = useCallback(
    async (check: () => string | null, send: () => Promise<unknown>) => {
      if (running.current) return;
      const failed = check();
      if (failed) {
        setMessage(failed);
        return;
      }
      setMessage(null);
      running.current = true;
      setSubmitting(true);
      try {
        await send();
        onClose();
      } catch (error) {
        setMessage(errorText(error, fallback));
      } finally {
        running.current = false;
        setSubmitting(false);
      }
    },
    [onClose, fallback],
  );

  return { submitting, message, setMessage, submit };
}

/** Runs `reset` during render whenever `key` changes (a fresh opening, another record). */
export function useResetOn(key: string, reset: () => void) {
  const [seen, setSeen] = useState(key);
  if (seen !== key) {
    setSeen(key);
    reset();
  }
}

/**
 * A calendar dialog's values with their submission: filled by `fill` at each
 * opening and whenever `key` changes while open (another record), with the
 * message cleared; a refresh of the page's data alone keeps what was entered.
 */
export function useCalendarForm<T>(
  isOpen: boolean,
  key: string,
  fill: () => T,
  onClose: () => void,
  fallback?: string,
) {
  const [form, setForm] = useState<T>(fill);
  const submission = useDialogSubmission(onClose, fallback);
  const { setMessage } = submission;
  useResetOn(`${isOpen}|${key}`, () => {
    if (!isOpen) return;
    setForm(fill());
    setMessage(null);
  });
  return { form, setForm, ...submission };
}
