import { useCallback, useEffect, useRef, useState } from 'react';

export const COPY_MARK_MS = 2000;

/**
 * Copies texts to the clipboard and marks each copied field for 2 s; every
 * field keeps its own mark, so two fields may be marked at once.
 */
export function useCopyMarks(markMs: number = COPY_MARK_MS) {
  const [marked, setMarked] = useState<ReadonlySet<string>>(() => new Set());
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => pending.forEach((timer) => clearTimeout(timer));
  }, []);

  const copy = useCallback(
    async (field: string, text: string) => {
      try {
        await navigator.clipboard.writeText(text);
      } catch (error) {
        console.error('Failed to copy:', error);
        return;
      }
      const running = timers.current.get(field);
      if (running !== undefined) clearTimeout(running);
      setMarked((current) => new Set(current).add(field));
      timers.current.set(
        field,
        setTimeout(() => {
          timers.current.delete(field);
          setMarked((current) => {
            const next = new Set(current);
            next.delete(field);
            return next;
          });
        }, markMs),
      );
    },
    [markMs],
  );

  const isCopied = useCallback((field: string) => marked.has(field), [marked]);
  return { copy, isCopied };
}
