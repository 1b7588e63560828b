import { useCallback, useEffect, useRef, useState } from 'react';

export const COPY_MARK_MS = 2000;

/** Copies a text and marks the copied field for `markMs`; one field at a time. */
export function useCopyToClipboard(markMs: number = COPY_MARK_MS) {
  const [copiedField, setCopiedField] = useState<string | null>(null);
  const resetTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (resetTimer.current !== null) clearTimeout(resetTimer.current);
    },
    [],
  );

  const copyToClipboard = useCallback(
    async (text: string, fieldId: string) => {
      try {
        await navigator.clipboard.writeText(text);
      } catch (error) {
        console.error('Failed to copy to clipboard:', error);
        return;
      }
      if (resetTimer.current !== null) clearTimeout(resetTimer.current);
      setCopiedField(fieldId);
      resetTimer.current = setTimeout(() => {
        resetTimer.current = null;
        setCopiedField(null);
      }, markMs);
    },
    [markMs],
  );

  return { copiedField, copyToClipboard };
}
