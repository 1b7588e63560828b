import { useEffect, useState } from 'react';

/**
 * How many of a list's `total` items to draw. A list is drawn whole when it first has
 * items and whenever it shrinks; items appended to a drawn list (a further page arriving
 * while the user scrolls) come in `step` a frame, so that they cost a few short frames
 * instead of one long one. The count reaches `total` a few frames later in every case.
 */
export function useRevealedCount(total: number, step: number): number {
  const [count, setCount] = useState(total);
  // A first list, or a shorter one, is drawn whole at once: React draws again at
  // once with the adjusted count, before anything is shown.
  if ((count === 0 && total > 0) || count > total) setCount(total);
  useEffect(() => {
    if (count === 0 || count >= total) return;
    const frame = requestAnimationFrame(() => setCount((c) => Math.min(c + step, total)));
    return () => cancelAnimationFrame(frame);
  }, [count, total, step]);
  return count;
}
