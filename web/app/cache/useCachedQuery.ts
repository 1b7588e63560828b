import {
  useQuery,
  type ApolloError,
  type ApolloQueryResult,
  type DocumentNode,
  type OperationVariables,
  type QueryHookOptions,
  type QueryResult,
  type TypedDocumentNode,
} from '@apollo/client';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useIsOnline } from '../network/useNetworkStatus';
import { outcomeOf, reasonOfFailure, SERVICE_UNREACHABLE } from '../requests/outcome';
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
  /**
   * false: the answer stays out of the GraphQL client's normalised cache; the copy
   * kept here is what a later visit draws first. For very large lists whose page
   * asks again after each change, where writing and reading back every record
   * costs seconds and holds the records a second time.
   */
  normalised?: boolean;
}

export interface CachedQueryResult<TData, TVariables extends OperationVariables> {
  data: TData | undefined;
  loading: boolean;
  /**
   * When there is no data to show, or when the data shown is the query's own
   * answer that came with errors (partial data): never hidden behind it.
   */
  error: ApolloError | undefined;
  fromCache: boolean;
  revalidating: boolean;
  isOffline: boolean;
  cacheAge: number | null;
  /** Asks the service again; resolves with why that failed (ready to show), or null. */
  refetch: () => Promise<string | null>;
  fetchMore: QueryResult<TData, TVariables>['fetchMore'];
}

function present<T>(value: T | null | undefined): value is T {
  return value !== null && value !== undefined;
}

/** A value read from the local cache, with the key it was read under. */
interface CachedEntry<TData> {
  key: string;
  value: TData;
  readAt: number;
}

/**
 * Runs a watched query and shows the answer last kept in the local cache
 * while the network answer is on its way or the connection is down.
 *
 * Only answers without errors are kept, a value read under one key is never
 * shown under another, and while new variables load the last good answer of
 * this query stays on screen.
 */
export function useCachedQuery<TData = unknown, TVariables extends OperationVariables = OperationVariables>(
  query: DocumentNode | TypedDocumentNode<TData, TVariables>,
  {
    cacheKey,
    cacheTags = NO_TAGS,
    ttl,
    queryOptions,
    normalised = true,
  }: UseCachedQueryOptions<TData, TVariables>,
): CachedQueryResult<TData, TVariables> {
  const isOnline = useIsOnline();
  const result = useQuery<TData, TVariables>(query, {
    ...queryOptions,
    fetchPolicy: normalised ? 'cache-and-network' : 'no-cache',
    errorPolicy: 'all',
  } as QueryHookOptions<TData, TVariables>);

  // Without the client's cache to draw from, a copy held in memory is drawn from the
  // first render, as the client's cache would have been.
  const [cached, setCached] = useState<CachedEntry<TData> | null>(() => {
    if (normalised || queryOptions?.skip) return null;
    const held = cacheManager.memory.get(cacheKey) as TData | null | undefined;
    return present(held) ? { key: cacheKey, value: held, readAt: Date.now() } : null;
  });
  const [cacheAge, setCacheAge] = useState<number | null>(() => (cached ? 0 : null));

  const mounted = useRef(false);
  // The session the page was opened in: its answers are not kept once a
  // sign-out has cleared the cache.
  const epoch = useRef(cacheManager.epoch);
  const readSeq = useRef(0);
  /** Keys under which a good answer of this query has been stored. */
  const answeredKeys = useRef(new Set<string>());
  /** Completed writes; a read that began before one of them is outdated. */
  const storeGeneration = useRef(0);
  const lastStored = useRef<{ data: TData; key: string; tags: string; ttl: number | undefined } | null>(null);
  // What this query last answered well, and under which keys: derived while
  // rendering, so the screen never shows an older copy for one frame.
  const [lastGood, setLastGood] = useState<TData | undefined>(undefined);
  // The variables of `lastGood`: a refused new answer to the same question leaves it on screen.
  const [lastGoodFor, setLastGoodFor] = useState<string | null>(null);
  const variablesText = JSON.stringify(queryOptions?.variables ?? null);
  const [shownKeys, setShownKeys] = useState<ReadonlySet<string>>(() => new Set());

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (answeredKeys.current.has(cacheKey)) return;
    const seq = ++readSeq.current;
    const generation = storeGeneration.current;
    cacheManager.get<TData>(cacheKey).then(
      (value) => {
        if (!present(value) || !mounted.current || seq !== readSeq.current) return;
        // An answer stored since the read began is newer than what was read.
        if (generation !== storeGeneration.current || answeredKeys.current.has(cacheKey)) return;
        setCached({ key: cacheKey, value, readAt: Date.now() });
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
      answeredKeys.current.add(cacheKey);
      const key = cacheKey;
      const shownFresh = () => {
        if (!mounted.current) return;
        setCached((entry) => (entry && entry.key === key ? null : entry));
        setCacheAge(null);
      };
      cacheManager.set(key, data, { ttl, tags: JSON.parse(tagsText) as string[], epoch: epoch.current }).then(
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
  const good = present(queryData) && !result.error ? queryData : undefined;
  if (good !== undefined && good !== lastGood) setLastGood(good);
  if (good !== undefined && lastGoodFor !== variablesText) setLastGoodFor(variablesText);
  if (good !== undefined && !shownKeys.has(cacheKey)) setShownKeys(new Set(shownKeys).add(cacheKey));
  useEffect(() => {
    if (good !== undefined) store(good);
  }, [good, store]);

  const cachedValue = cached && cached.key === cacheKey ? cached : null;
  const fromCache = cachedValue !== null;
  const readAt = cachedValue?.readAt ?? null;
  useEffect(() => {
    if (readAt === null) return;
    const timer = setInterval(() => setCacheAge(Date.now() - readAt), CACHE_AGE_REFRESH_MS);
    return () => clearInterval(timer);
  }, [readAt]);

  const queryRefetch = result.refetch;
  const refetch = useCallback(async (): Promise<string | null> => {
    try {
      const answer = await queryRefetch();
      if (answer.error) return reasonOfFailure(answer.error);
      const outcome = outcomeOf({ data: answer.data, errors: answer.errors });
      if (!outcome.ok) return outcome.reason ?? SERVICE_UNREACHABLE;
      if (!present(answer.data)) return SERVICE_UNREACHABLE;
      store(answer.data);
      return null;
    } catch (error) {
      console.error('[useCachedQuery] Refetch failed:', error);
      return reasonOfFailure(error);
    }
  }, [queryRefetch, store]);

  // Once this query has answered under the key, the copy read earlier is
  // older than what the page has shown; only the badge waits for the write.
  const cachedShowable = cachedValue !== null && !shownKeys.has(cacheKey);
  let data: TData | undefined;
  let standIn = false;
  if (good !== undefined) data = good;
  else if (cachedShowable) data = cachedValue.value;
  else if (result.loading && lastGood !== undefined) {
    data = lastGood;
    standIn = true;
  } else if (result.error && !present(queryData) && lastGood !== undefined && lastGoodFor === variablesText)
    // A refused refresh does not empty the list on screen; whoever asked again is told why.
    data = lastGood;
  else data = present(queryData) ? queryData : undefined;

  // More pages of an answer that stands in for the loading one would be read
  // for the old variables: such a call waits for the new answer instead.
  const showingStandIn = useRef(false);
  const waitingForAnswer = useRef<((settled: ApolloQueryResult<TData>) => void)[]>([]);
  const { loading: queryLoading, error: queryError, networkStatus } = result;
  useEffect(() => {
    showingStandIn.current = standIn;
    if (queryLoading || waitingForAnswer.current.length === 0) return;
    const settled = { data: queryData as TData, error: queryError, loading: false, networkStatus };
    for (const resolve of waitingForAnswer.current.splice(0)) resolve(settled);
  }, [standIn, queryLoading, queryData, queryError, networkStatus]);
  const queryFetchMore = result.fetchMore;
  const fetchMore = useCallback(
    (options: Parameters<typeof queryFetchMore>[0]) => {
      if (!showingStandIn.current) return queryFetchMore(options);
      return new Promise<ApolloQueryResult<TData>>((resolve) => waitingForAnswer.current.push(resolve));
    },
    [queryFetchMore],
  ) as typeof queryFetchMore;

  return {
    data,
    loading: result.loading && data === undefined,
    // A copy standing in for a failed answer (offline) is shown without the failure.
    error: data === undefined || (data === queryData && good === undefined) ? result.error : undefined,
    fromCache,
    revalidating: fromCache && result.loading,
    isOffline: !isOnline,
    cacheAge: fromCache ? cacheAge : null,
    refetch,
    fetchMore,
  };
}
