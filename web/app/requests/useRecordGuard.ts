import { useCallback, useState } from 'react';

/** The part of an Apollo query result the guard reads. */
export interface RecordQuery<TData> {
  loading: boolean;
  error?: unknown;
  data?: TData | undefined;
  refetch: () => Promise<unknown>;
}

/**
 * `RecordGuard`'s properties from a query over a stored record. The record has
 * loaded once an answer came without error (`isLoaded` may ask more of its data);
 * partial data with errors is a failure. Once loaded, a later failed refresh
 * keeps the form, so nothing typed is lost. "Réessayer" shows the loading state
 * until the new answer is in.
 */
export function useRecordGuard<TData>(
  query: RecordQuery<TData>,
  isLoaded: (data: TData) => boolean = () => true,
) {
  const [retrying, setRetrying] = useState(false);
  const [loadedOnce, setLoadedOnce] = useState(false);
  const answered = query.data !== undefined && query.data !== null && !query.error && isLoaded(query.data);
  if (answered && !loadedOnce) setLoadedOnce(true);

  const { refetch } = query;
  const onRetry = useCallback(() => {
    setRetrying(true);
    refetch()
      .catch((failure: unknown) => console.error('Nouvel essai de chargement impossible:', failure))
      .finally(() => setRetrying(false));
  }, [refetch]);

  return {
    loading: query.loading || retrying,
    error: query.error,
    loaded: answered || loadedOnce,
    onRetry,
  };
}
