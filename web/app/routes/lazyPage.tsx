import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

interface PageEntry {
  current: LazyExoticComponent<ComponentType>;
  failed: boolean;
  make: () => LazyExoticComponent<ComponentType>;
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
  const entry = { failed: false } as PageEntry;
  entry.make = () =>
    lazy(async () => {
      try {
        return { default: (await load())[name] };
      } catch (error) {
        entry.failed = true;
        throw error;
      }
    });
  entry.current = entry.make();
  entries.push(entry);

  function Page() {
    const Current = entry.current;
    return <Current />;
  }
  Page.displayName = name;
  return Page;
}

/** Lets every page whose module failed to load try again at its next render. */
export function renewFailedPages(): void {
  for (const entry of entries) {
    if (!entry.failed) continue;
    entry.failed = false;
    entry.current = entry.make();
  }
}
