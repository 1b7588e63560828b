import { useEffect, useState } from 'react';
import { SERVICE_UNREACHABLE } from './outcome';
import type { PageRows } from './readEveryPage';

export interface RowsPastFirstPage<T> {
  /** The first page's rows, then every row once the pages after it are read. */
  rows: T[];
  /** Why a page after the first did not come, ready to show; the first page's rows stay. */
  failure: string | null;
  /** Reads the pages after the first again. */
  retry: () => void;
}

/**
 * Every row of a paged list whose first page comes from a watched query: while that page says
 * more follow, `readOn` reads the rest (from the first page, e.g. through `readEveryPageOf`).
 * A new first page is read past again; what was read past an older one is never shown.
 * `rowsOf` and `readOn` must keep their identity while nothing they use changes.
 */
export function useRowsPastFirstPage<P, T>(
  firstPage: P | undefined,
  rowsOf: (page: P) => { rows: T[]; hasMore: boolean },
  readOn: (first: PageRows<T>) => Promise<T[]>,
): RowsPastFirstPage<T> {
  const [past, setPast] = useState<{ after: P; rows: T[] | null; failure: string | null } | null>(null);
  const [round, setRound] = useState(0);

  useEffect(() => {
    if (firstPage === undefined) return;
    const first = rowsOf(firstPage);
    if (!first.hasMore) return;
    let live = true;
    readOn(first).then(
      (rows) => {
        if (live) setPast({ after: firstPage, rows, failure: null });
      },
      (error: unknown) => {
        console.error('The pages after the first could not be read:', error);
        if (live)
          setPast({
            after: firstPage,
            rows: null,
            failure: error instanceof Error ? error.message : SERVICE_UNREACHABLE,
          });
      },
    );
    return () => {
      live = false;
    };
  }, [firstPage, rowsOf, readOn, round]);

  const current = past !== null && past.after === firstPage ? past : null;
  return {
    rows: current?.rows ?? (firstPage === undefined ? [] : rowsOf(firstPage).rows),
    failure: current?.failure ?? null,
    retry: () => setRound((n) => n + 1),
  };
}
