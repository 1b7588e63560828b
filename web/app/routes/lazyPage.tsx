import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

interface PageEntry {
  current: LazyExoticComponent<ComponentType>;
  failed: boolean;
  make: () => LazyExoticComponent<ComponentType>;
  /** The page's module loaded, and the page taken from it. */
  load: () => Promise<ComponentType>;
  /** The load started ahead of the first visit, shared with that visit. */
  early: Promise<ComponentType> | null;
  /** The page, once loaded ahead of its first render: drawn without suspending. */
  loaded: ComponentType | null;
  /** Whether the lazy component was drawn; it then stays, so the page never remounts. */
  lazyDrawn: boolean;
}

const entries: PageEntry[] = [];

/**
 * A page loaded on its first visit. A lazy component keeps a failed load for
 * good, so a page whose module could not be fetched gets a fresh one when the
 * routes mount again (the error screen's "Réessayer"); a loaded page stays loaded.
 */
export function lazyPage<K extends string>(
  load: () => Promise<Record<K, ComponentType>>,
  name: K,
): ComponentType {
  const loadPage = async () => (await load())[name];
  const entry = { failed: false, load: loadPage, early: null, loaded: null, lazyDrawn: false } as PageEntry;
  entry.make = () =>
    lazy(async () => {
      try {
        const early = entry.early;
        entry.early = null;
        return { default: await (early ?? loadPage()) };
      } catch (error) {
        entry.failed = true;
        throw error;
      }
    });
  entry.current = entry.make();
  entries.push(entry);

  function Page() {
    // A suspended page keeps its fallback up for a while even when its module is
    // already there, so a page loaded ahead is drawn as it is.
    const Loaded = entry.loaded;
    if (Loaded && !entry.lazyDrawn) return <Loaded />;
    entry.lazyDrawn = true;
    const Current = entry.current;
    return <Current />;
  }
  Page.displayName = name;
  return Page;
}

let prefetchStarted = false;

/**
 * Loads the pages' modules one after another while the window is idle, so that
 * a first visit finds its code loaded. A module that fails here is loaded again
 * by its visit, which handles the failure as before. Started once per run.
 */
export function prefetchPages(): void {
  if (prefetchStarted) return;
  prefetchStarted = true;
  const idle = (run: () => void) =>
    typeof window.requestIdleCallback === 'function'
      ? window.requestIdleCallback(run, { timeout: 2000 })
      : window.setTimeout(run, 50);
  const next = (index: number) => {
    const entry = entries[index];
    // A module may settle after the page (or a test's document) is gone.
    if (!entry || typeof window === 'undefined') return;
    idle(() => {
      const early = entry.load();
      entry.early = early;
      early.then(
        (page) => {
          entry.loaded = page;
          next(index + 1);
        },
        () => {
          if (entry.early === early) entry.early = null;
          next(index + 1);
        },
      );
    });
  };
  // After the first paint of the signed-in screen.
  requestAnimationFrame(() => window.setTimeout(() => next(0), 0));
}

/** Lets every page whose module failed to load try again at its next render. */
export function renewFailedPages(): void {
  for (const entry of entries) {
    if (!entry.failed) continue;
    entry.failed = false;
    entry.current = entry.make();
  }
}
