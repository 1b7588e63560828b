import { useEffect, useState } from 'react';

const nextFrame = (run: () => void): (() => void) => {
  if (typeof requestAnimationFrame === 'function') {
    const id = requestAnimationFrame(run);
    return () => cancelAnimationFrame(id);
  }
  const id = setTimeout(run, 16);
  return () => clearTimeout(id);
};

/**
 * How many of a list's `total` items to draw. A list is drawn whole when it first has
 * items and whenever it shrinks; items appended to a drawn list (a further page arriving
 * while the user scrolls) come in `step` a frame, so that they cost a few short frames
 * instead of one long one. The count reaches `total` a few frames later in every case.
 */
export function useRevealedCount(total: number, step: number): number {
  const [count, setCount] = useState(total);
  // A first list, or a shorter one, is drawn whole at once (state adjusted while rendering).
  if ((count === 0 && total > 0) || count > total) setCount(total);
  const drawn = count === 0 || count > total ? total : count;
  useEffect(() => {
    if (count === 0 || count >= total) return;
    return nextFrame(() => setCount((c) => Math.min(c + step, total)));
  }, [count, total, step]);
  return drawn;
}
