import {
  useQuery,
  type ApolloError,
  type DocumentNode,
  type OperationVariables,
  type QueryHookOptions,
  type QueryResult,
  type TypedDocumentNode,
} from '@apollo/client';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useIsOnline } from '../network/useNetworkStatus';
import { cacheManager } from './CacheManager';

/** The badge's age is refreshed at this pace, not continuously. */
export const CACHE_AGE_REFRESH_MS = 30_000;

const NO_TAGS: readonly string[] = [];

export interface UseCachedQueryOptions<TData, TVariables extends OperationVariables> {
  cacheKey: string;
  cacheTags?: readonly string[];
  ttl?: number;
  /** In practice `variables` and `skip`; the fetch and error policies are fixed. */
  queryOptions?: QueryHookOptions<TData, TVariables>;
}

export interface CachedQueryResult<TData, TVariables extends OperationVariables> {
  data: TData | undefined;
  loading: boolean;
  /** Only when there is no data to show. */
  error: ApolloError | undefined;
  fromCache: boolean;
  revalidating: boolean;
  isOffline: boolean;
  cacheAge: number | null;
  refetch: () => Promise<void>;
  fetchMore: QueryResult<TData, TVariables>['fetchMore'];
}

function present<T>(value: T | null | undefined): value is T {
  return value !== null && value !== undefined;
}

/**
 * Runs a watched query and shows the answer last kept in the local cache
 * while the network answer is on its way or the connection is down.
 */
export function useCachedQuery<TData = unknown, TVariables extends OperationVariables = OperationVariables>(
  query: DocumentNode | TypedDocumentNode<TData, TVariables>,
  { cacheKey, cacheTags = NO_TAGS, ttl, queryOptions }: UseCachedQueryOptions<TData, TVariables>,
): CachedQueryResult<TData, TVariables> {
  const isOnline = useIsOnline();
  const result = useQuery<TData, TVariables>(query, {
    ...queryOptions,
    fetchPolicy: 'cache-and-network',
    errorPolicy: 'all',
  } as QueryHookOptions<TData, TVariables>);

  const [cachedValue, setCachedValue] = useState<TData | undefined>(undefined);
  const [fromCache, setFromCache] = useState(false);
  const [readAt, setReadAt] = useState<number | null>(null);
  const [cacheAge, setCacheAge] = useState<number | null>(null);

  const mounted = useRef(false);
  const found = useRef(false);
  const readSeq = useRef(0);
  /** Completed writes; a read that began before one of them is outdated. */
  const storeGeneration = useRef(0);
  const lastStored = useRef<{ data: TData; key: string; tags: string; ttl: number | undefined } | null>(null);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (found.current) return;
    const seq = ++readSeq.current;
    const generation = storeGeneration.current;
    cacheManager.get<TData>(cacheKey).then(
      (value) => {
        if (!present(value) || !mounted.current || seq !== readSeq.current || found.current) return;
        // An answer stored since the read began is newer than what was read.
        if (generation !== storeGeneration.current) return;
        found.current = true;
        setCachedValue(value);
        setFromCache(true);
        setReadAt(Date.now());
        setCacheAge(0);
      },
      (error: unknown) => console.error('[useCachedQuery] Failed to read cache:', error),
    );
  }, [cacheKey]);

  const tagsText = JSON.stringify(cacheTags);
  const store = useCallback(
    (data: TData) => {
      const last = lastStored.current;
      if (last && last.data === data && last.key === cacheKey && last.tags === tagsText && last.ttl === ttl)
        return;
      lastStored.current = { data, key: cacheKey, tags: tagsText, ttl };
      const shownFresh = () => {
        if (!mounted.current) return;
        setFromCache(false);
        setCacheAge(null);
        setReadAt(null);
      };
      cacheManager.set(cacheKey, data, { ttl, tags: JSON.parse(tagsText) as string[] }).then(
        () => {
          storeGeneration.current += 1;
          shownFresh();
        },
        (error: unknown) => {
          console.error('[useCachedQuery] Failed to write cache:', error);
          // The page now shows the query's own data: a badge claiming cached
          // data would be wrong even though the write could not finish.
          shownFresh();
        },
      );
    },
    [cacheKey, tagsText, ttl],
  );

  const queryData = result.data;
  useEffect(() => {
    if (present(queryData)) store(queryData);
  }, [queryData, store]);

  useEffect(() => {
    if (!fromCache || readAt === null) return;
    const timer = setInterval(() => setCacheAge(Date.now() - readAt), CACHE_AGE_REFRESH_MS);
    return () => clearInterval(timer);
  }, [fromCache, readAt]);

  const queryRefetch = result.refetch;
  const refetch = useCallback(async () => {
    try {
      const answer = await queryRefetch();
      if (present(answer.data)) store(answer.data);
    } catch (error) {
      console.error('[useCachedQuery] Refetch failed:', error);
    }
  }, [queryRefetch, store]);

  const data = present(queryData) ? queryData : cachedValue;
  return {
    data,
    loading: result.loading && data === undefined,
    error: data === undefined ? result.error : undefined,
    fromCache,
    revalidating: fromCache && result.loading,
    isOffline: !isOnline,
    cacheAge: fromCache ? cacheAge : null,
    refetch,
    fetchMore: result.fetchMore,
  };
}
