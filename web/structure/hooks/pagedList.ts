import { useCallback, useEffect, useRef, useState } from 'react';

/**
 * The next page's rows after the ones already there, merged by id: a row met again (the list
 * moved between two pages) is held once, with its newer answer, where it first came.
 */
export function mergeById<T extends { id: string }>(previous: readonly T[], next: readonly T[]): T[] {
  const merged = new Map(previous.map((row) => [row.id, row]));
  for (const row of next) merged.set(row.id, row);
  return [...merged.values()];
}

export interface LoadMoreOptions {
  /** Rows of the merged answer so far: the next page starts after them. */
  rowCount: number;
  /** The merged answer itself: a new one says the last page asked is in `rowCount`. */
  answer: unknown;
  hasMore: boolean;
  /** While true (the first page is still coming) nothing more is asked. */
  busy?: boolean;
  /** Asks for the page at `skip` and merges it into the answer; throws when it failed. */
  fetchPage: (skip: number) => Promise<void>;
  onFailure: (error: unknown) => void;
}

/** One next page at a time; `loadMore` resolves false when that page failed. */
export function useLoadMore({
  rowCount,
  answer,
  hasMore,
  busy = false,
  fetchPage,
  onFailure,
}: LoadMoreOptions) {
  const [loadingMore, setLoadingMore] = useState(false);
  const loadingRef = useRef(false);
  const rowsRef = useRef(rowCount);
  // A page's request settles before its rows reach the answer: until they do, the next page's
  // offset is not known, and asking then would ask the same page again.
  const settledRef = useRef(true);
  useEffect(() => {
    rowsRef.current = rowCount;
    settledRef.current = true;
  }, [rowCount, answer]);
  const latest = useRef({ fetchPage, onFailure });
  useEffect(() => {
    latest.current = { fetchPage, onFailure };
  });

  const loadMore = useCallback(async (): Promise<boolean> => {
    if (!hasMore || loadingRef.current || busy || !settledRef.current) return true;
    loadingRef.current = true;
    setLoadingMore(true);
    try {
      await latest.current.fetchPage(rowsRef.current);
      settledRef.current = false;
      return true;
    } catch (error) {
      latest.current.onFailure(error);
      return false;
    } finally {
      loadingRef.current = false;
      setLoadingMore(false);
    }
  }, [hasMore, busy]);

  return { loadMore, loadingMore };
}

export interface ReadingAheadOptions {
  /** Whether the rest of the list is wanted now (nothing shown matches, or a view of the whole). */
  needed: boolean;
  hasMore: boolean;
  loadingMore: boolean;
  loadMore: () => Promise<boolean>;
  /** What was asked for (the filters, the view): a change tries again after a failed page. */
  resetKey: string;
  rowCount: number;
}

/**
 * Reads the remaining pages one after the other while they are needed. A failed page stops that
 * until `resetKey` changes; the answer is whether it stopped.
 */
export function useReadingAhead({
  needed,
  hasMore,
  loadingMore,
  loadMore,
  resetKey,
  rowCount,
}: ReadingAheadOptions): boolean {
  const [failed, setFailed] = useState(false);
  const [failedFor, setFailedFor] = useState(resetKey);
  if (failedFor !== resetKey) {
    setFailedFor(resetKey);
    setFailed(false);
  }
  useEffect(() => {
    if (!needed || !hasMore || loadingMore || failed) return;
    void loadMore().then((ok) => {
      if (!ok) setFailed(true);
    });
  }, [needed, hasMore, loadingMore, failed, loadMore, rowCount]);
  return failed;
}
