import { useEffect, useRef, useState, type CSSProperties } from 'react';

/** Geometry shared by the virtualised class and subject views. */
export const CARD_WIDTH = 320;
export const GAP = 16;
export const LIST_HEADER = 48;
export const LIST_ROW = 72;
/** Loading more starts when the end is less than this far below the visible part. */
export const LOAD_AHEAD_PX = 200;

/** As many cards of CARD_WIDTH as fit with GAP between them, at least one. */
export function columnsFor(width: number): number {
  return Math.max(1, Math.floor((width + GAP) / (CARD_WIDTH + GAP)));
}

/** A grid cell's style inset by `by` pixels on every side. */
export function insetCell(style: CSSProperties, by = GAP / 2): CSSProperties {
  return {
    ...style,
    left: Number(style.left) + by,
    top: Number(style.top) + by,
    width: Number(style.width) - 2 * by,
    height: Number(style.height) - 2 * by,
  };
}

/**
 * The observed size of a container, starting from a guess before the first
 * measure; a measured height below `minHeight` counts as `minHeight`.
 */
export function useContainerSize(initial: { width: number; height: number }, minHeight = 0) {
  const ref = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState(initial);
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(([entry]) => {
      const { width, height } = entry.contentRect;
      if (width > 0) setSize({ width, height: Math.max(minHeight, height) });
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [minHeight]);
  return { ref, size };
}
