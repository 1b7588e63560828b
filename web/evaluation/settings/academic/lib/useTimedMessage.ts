import { useCallback, useEffect, useRef, useState } from 'react';

export type MessageKind = 'success' | 'error';

export interface TimedMessage {
  kind: MessageKind;
  text: string;
}

/** One message at a time: a new one replaces the shown one and restarts its timer. */
export function useTimedMessage() {
  const [message, setMessage] = useState<TimedMessage | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const show = useCallback((kind: MessageKind, text: string, durationMs: number) => {
    if (timer.current) clearTimeout(timer.current);
    setMessage({ kind, text });
    timer.current = setTimeout(() => {
      timer.current = null;
      setMessage(null);
    }, durationMs);
  }, []);

  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );

  return { message, show };
}
