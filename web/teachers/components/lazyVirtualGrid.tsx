import { lazy, useState, type ComponentType } from 'react';
import type { TeacherVirtualGridProps } from './TeacherVirtualGrid';

const loadVirtualGrid = () => import('./TeacherVirtualGrid');

const code: {
  early: ReturnType<typeof loadVirtualGrid> | null;
  loaded: ComponentType<TeacherVirtualGridProps> | null;
} = { early: null, loaded: null };

/**
 * Loads the virtualised grid's code ahead of its first use, so that the page of teachers that
 * crosses the limit is drawn at once instead of a spinner over an empty list. A failed load
 * here is tried again by the grid's first render.
 */
export function preloadVirtualGrid(): Promise<unknown> {
  if (code.loaded) return Promise.resolve();
  if (code.early) return code.early;
  const early = loadVirtualGrid();
  code.early = early;
  early.then(
    (module) => {
      code.loaded = module.default;
    },
    () => {
      if (code.early === early) code.early = null;
    },
  );
  return early;
}

const LazyVirtualGrid = lazy(() => code.early ?? loadVirtualGrid());

/** The virtualised grid, loaded on first use unless its code was loaded ahead. */
export function TeacherVirtualGrid(props: TeacherVirtualGridProps) {
  // A lazy component suspends at its first render even when its code is there: code loaded
  // ahead is drawn as it is. Chosen once, so the grid never remounts (and keeps its scroll).
  const [Grid] = useState(() => code.loaded ?? LazyVirtualGrid);
  return <Grid {...props} />;
}
