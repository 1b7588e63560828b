import 'fake-indexeddb/auto';
import {
  ApolloClient,
  ApolloLink,
  ApolloProvider,
  InMemoryCache,
  Observable,
  gql,
  type FetchResult,
  type Observer,
  type Operation,
} from '@apollo/client';
import { act, render, screen } from '@testing-library/react';
import { useEffect, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SERVICE_UNREACHABLE } from '../requests/outcome';
import { cacheManager } from './CacheManager';
import { CacheStatusBadge } from './CacheStatusBadge';
import { useCacheInvalidation } from './useCacheInvalidation';
import { useCachedQuery, type CachedQueryResult } from './useCachedQuery';

const GET_THINGS = gql`
  query GetThings($schoolId: String) {
    things(schoolId: $schoolId) {
      id
      name
    }
  }
`;

interface ThingsData {
  things: { __typename?: string; id: string; name: string }[];
}

const KEY = 'students:s1';
const TAG = 'tag:students:s1';
const T0 = new Date('2025-03-01T08:00:00Z').getTime();

const answer = (name: string): ThingsData => ({ things: [{ __typename: 'Thing', id: '1', name }] });

/** A client whose requests wait until the test answers or fails them. */
function controlledClient() {
  const pending: { operation: Operation; observer: Observer<FetchResult> }[] = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        pending.push({ operation, observer });
      }),
  );
  const client = new ApolloClient({ link, cache: new InMemoryCache() });
  const request = (i: number) => {
    const entry = pending[i];
    if (!entry) throw new Error(`no request ${i} yet`);
    return entry.observer;
  };
  return {
    client,
    pending,
    answer: (i: number, data: ThingsData) =>
      act(() => {
        request(i).next?.({ data });
        request(i).complete?.();
      }),
    refuse: (i: number, data: ThingsData | null, message: string) =>
      act(() => {
        request(i).next?.({ data, errors: [{ message }] });
        request(i).complete?.();
      }),
    fail: (i: number, error: Error) => act(() => request(i).error?.(error)),
  };
}

let latest: CachedQueryResult<ThingsData, { schoolId: string }>;

function Page({ skip = false, normalised }: { skip?: boolean; normalised?: boolean }) {
  const result = useCachedQuery<ThingsData, { schoolId: string }>(GET_THINGS, {
    cacheKey: KEY,
    cacheTags: [TAG],
    ttl: 3_600_000,
    queryOptions: { variables: { schoolId: 's1' }, skip },
    normalised,
  });
  useEffect(() => {
    latest = result;
  });
  return (
    <div>
      <span data-testid="names">{result.data?.things.map((t) => t.name).join(',') ?? ''}</span>
      <span data-testid="badge">
        <CacheStatusBadge
          fromCache={result.fromCache}
          cacheAge={result.cacheAge}
          isOffline={result.isOffline}
          revalidating={result.revalidating}
        />
      </span>
    </div>
  );
}

/** A page whose key and variables change, as a search or a filter does. */
function SearchPage({ cacheKey, schoolId }: { cacheKey: string; schoolId: string }) {
  const result = useCachedQuery<ThingsData, { schoolId: string }>(GET_THINGS, {
    cacheKey,
    queryOptions: { variables: { schoolId } },
  });
  useEffect(() => {
    latest = result;
  });
  return <span data-testid="names">{result.data?.things.map((t) => t.name).join(',') ?? ''}</span>;
}

let server: ReturnType<typeof controlledClient>;

function renderPage(node: ReactNode = <Page />) {
  server = controlledClient();
  return render(<ApolloProvider client={server.client}>{node}</ApolloProvider>);
}

/** Polls with the real clock, leaving the faked one alone. */
async function eventually(check: () => void, timeout = 10_000): Promise<void> {
  const start = performance.now();
  for (;;) {
    try {
      check();
      return;
    } catch (error) {
      if (performance.now() - start > timeout) throw error;
    }
    await act(() => new Promise((r) => setTimeout(r, 5)));
  }
}

const names = () => screen.getByTestId('names').textContent;
const badge = () => screen.getByTestId('badge').textContent;

/** An answer kept by an earlier run: only the persistent tier still has it. */
async function keptByEarlierRun(data: ThingsData) {
  await cacheManager.set(KEY, data, { ttl: 3_600_000 });
  cacheManager.memory.clear();
}

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval'] });
  vi.setSystemTime(T0);
  await cacheManager.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('useCachedQuery', () => {
  const offline = () => new TypeError('Failed to fetch');

  it('offline after a restart shows the kept answer, then the offline badge whose age counts from the read', async () => {
    await keptByEarlierRun(answer('kept'));
    vi.setSystemTime(T0 + 30 * 60_000);
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    vi.spyOn(console, 'error').mockImplementation(() => {});

    renderPage();
    await eventually(() => expect(badge()).toBe('Mise à jour...'));
    expect(names()).toBe('kept');

    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.fail(0, offline());
    await eventually(() => expect(badge()).toBe('Hors ligne · il y a quelques secondes'));
    expect(latest.loading).toBe(false);
    expect(latest.error).toBeUndefined();
    expect(latest.isOffline).toBe(true);

    act(() => vi.advanceTimersByTime(30_000));
    expect(badge()).toBe('Hors ligne · il y a quelques secondes');
    act(() => vi.advanceTimersByTime(30_000));
    expect(badge()).toBe('Hors ligne · il y a 1 min');
    expect(names()).toBe('kept');
  });

  it('online after a restart revalidates, then stores the answer in both tiers with its tags and shows no badge', async () => {
    await keptByEarlierRun(answer('kept'));
    renderPage();
    await eventually(() => expect(badge()).toBe('Mise à jour...'));
    expect(names()).toBe('kept');

    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.answer(0, answer('fresh'));
    await eventually(() => expect(names()).toBe('fresh'));
    await eventually(() => expect(badge()).toBe(''));
    expect([latest.fromCache, latest.cacheAge, latest.revalidating]).toEqual([false, null, false]);
    expect(cacheManager.memory.get(KEY)).toEqual(answer('fresh'));
    expect(await cacheManager.persistent.get(KEY)).toEqual(answer('fresh'));
    expect(cacheManager.keysForTag(TAG)).toEqual([KEY]);
  });

  it('with nothing cached and no network, data stays absent and loading ends with the error', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderPage();
    await eventually(() => expect(server.pending).toHaveLength(1));
    expect(latest.loading).toBe(true);
    await server.fail(0, offline());
    await eventually(() => expect(latest.loading).toBe(false));
    expect(latest.data).toBeUndefined();
    expect(latest.error?.message).toContain('Failed to fetch');
    expect(latest.fromCache).toBe(false);
  });

  it('a skipped query sends nothing and stores nothing', async () => {
    const set = vi.spyOn(cacheManager, 'set');
    renderPage(<Page skip />);
    await act(() => new Promise((r) => setTimeout(r, 30)));
    expect(server.pending).toHaveLength(0);
    expect(set).not.toHaveBeenCalled();
    expect(latest.loading).toBe(false);
  });

  it('stores the same answer once', async () => {
    const set = vi.spyOn(cacheManager, 'set');
    const view = renderPage();
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.answer(0, answer('fresh'));
    await eventually(() => expect(names()).toBe('fresh'));
    view.rerender(
      <ApolloProvider client={server.client}>
        <Page />
      </ApolloProvider>,
    );
    await act(() => new Promise((r) => setTimeout(r, 30)));
    expect(set.mock.calls.filter(([key]) => key === KEY)).toHaveLength(1);
  });

  it.each([
    ['read', 'get', '[useCachedQuery] Failed to read cache:'],
    ['write', 'set', '[useCachedQuery] Failed to write cache:'],
  ] as const)(
    'a failed cache %s is logged and the page still gets the answer',
    async (_label, method, text) => {
      const error = vi.spyOn(console, 'error').mockImplementation(() => {});
      const failure = new Error('storage broken');
      vi.spyOn(cacheManager, method).mockRejectedValue(failure);
      renderPage();
      await eventually(() => expect(server.pending).toHaveLength(1));
      await server.answer(0, answer('fresh'));
      await eventually(() => expect(names()).toBe('fresh'));
      await eventually(() => expect(error).toHaveBeenCalledWith(text, failure));
    },
  );

  it('drops the cached badge once the network answer shows, even when the cache cannot keep it', async () => {
    // The persistent tier failed to open; the memory tier still serves an answer of this run.
    vi.spyOn(console, 'error').mockImplementation(() => {});
    cacheManager.memory.set(KEY, answer('kept'), 60_000);
    vi.spyOn(cacheManager.persistent, 'set').mockRejectedValue(new Error('open failed'));
    renderPage();
    await eventually(() => expect(badge()).toBe('Mise à jour...'));
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.answer(0, answer('fresh'));
    await eventually(() => expect(names()).toBe('fresh'));
    await eventually(() => expect(badge()).toBe(''));
    expect([latest.fromCache, latest.cacheAge]).toEqual([false, null]);
  });

  it('an answer that carries errors is not kept: the good copy stays on screen and in both tiers', async () => {
    await keptByEarlierRun(answer('kept'));
    renderPage();
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.refuse(0, { things: [] }, 'Accès refusé');
    await act(() => new Promise((r) => setTimeout(r, 30)));
    expect(names()).toBe('kept');
    expect(latest.fromCache).toBe(true);
    expect(await cacheManager.persistent.get(KEY)).toEqual(answer('kept'));
    expect(cacheManager.memory.get(KEY)).toEqual(answer('kept'));
  });

  it('hands partial data that came with errors to the page together with the error, and keeps none of it', async () => {
    renderPage();
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.refuse(0, answer('partiel'), 'Accès refusé');
    await eventually(() => expect(names()).toBe('partiel'));
    expect(latest.error?.message).toContain('Accès refusé');
    expect(latest.fromCache).toBe(false);
    await act(() => new Promise((r) => setTimeout(r, 30)));
    expect(await cacheManager.get(KEY)).toBeNull();
  });

  it('never shows a value read under another key: the last answer stays while the new key loads, not after it fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await cacheManager.set('classes:s1:all', answer('cached list'));
    const view = renderPage(<SearchPage cacheKey="classes:s1:all" schoolId="all" />);
    await eventually(() => expect(names()).toBe('cached list'));
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.answer(0, answer('all'));
    await eventually(() => expect(names()).toBe('all'));

    view.rerender(
      <ApolloProvider client={server.client}>
        <SearchPage cacheKey="classes:s1:amani" schoolId="amani" />
      </ApolloProvider>,
    );
    await eventually(() => expect(server.pending).toHaveLength(2));
    expect(names()).toBe('all');
    expect(latest.loading).toBe(false);
    expect(latest.fromCache).toBe(false);
    await server.fail(1, offline());
    await eventually(() => expect(names()).toBe(''));
    expect(latest.data).toBeUndefined();
  });

  it('new variables under the same key keep the last answer on screen, not the copy read at mount', async () => {
    await cacheManager.set('teachers:s1', answer('snapshot at mount'));
    const view = renderPage(<SearchPage cacheKey="teachers:s1" schoolId="s1" />);
    await eventually(() => expect(names()).toBe('snapshot at mount'));
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.answer(0, answer('all teachers'));
    await eventually(() => expect(names()).toBe('all teachers'));

    view.rerender(
      <ApolloProvider client={server.client}>
        <SearchPage cacheKey="teachers:s1" schoolId="s1-actifs" />
      </ApolloProvider>,
    );
    await eventually(() => expect(server.pending).toHaveLength(2));
    expect(names()).toBe('all teachers');
    expect(latest.loading).toBe(false);
    // The next page of the answer on screen would be read for the old variables.
    const more = latest.fetchMore({ variables: { schoolId: 's1' } });
    await act(() => new Promise((r) => setTimeout(r, 30)));
    expect(server.pending).toHaveLength(2);
    await server.answer(1, answer('actifs'));
    await eventually(() => expect(names()).toBe('actifs'));
    expect((await more).data).toEqual(answer('actifs'));
  });

  it('keeps nothing of a page opened before a sign-out cleared the cache', async () => {
    renderPage();
    await eventually(() => expect(server.pending).toHaveLength(1));
    await cacheManager.clear();
    await server.answer(0, answer('late'));
    await eventually(() => expect(names()).toBe('late'));
    await act(() => new Promise((r) => setTimeout(r, 30)));
    expect(await cacheManager.get(KEY)).toBeNull();
  });

  it('refetch stores a new answer and resolves with why a refetch failed, never throwing', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    renderPage();
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.answer(0, answer('one'));
    await eventually(() => expect(names()).toBe('one'));

    let done = latest.refetch();
    await eventually(() => expect(server.pending).toHaveLength(2));
    await server.answer(1, answer('two'));
    expect(await act(() => done)).toBeNull();
    await eventually(() => expect(cacheManager.memory.get(KEY)).toEqual(answer('two')));

    done = latest.refetch();
    await eventually(() => expect(server.pending).toHaveLength(3));
    await server.fail(2, new Error('boom'));
    expect(await act(() => done)).toBe(SERVICE_UNREACHABLE);
    expect(names()).toBe('two');

    done = latest.refetch();
    await eventually(() => expect(server.pending).toHaveLength(4));
    await server.refuse(3, null, 'Accès refusé');
    expect(await act(() => done)).toBe('Erreur: Accès refusé');
    expect(cacheManager.memory.get(KEY)).toEqual(answer('two'));
    expect(names()).toBe('two');
    error.mockRestore();
  });
});

describe('useCachedQuery kept out of the normalised cache', () => {
  const normalisedThings = () =>
    Object.keys(server.client.cache.extract()).filter((k) => k.startsWith('Thing:'));

  it('a later visit draws the copy held in memory on its first render, then the service answer', async () => {
    const first = renderPage(<Page normalised={false} />);
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.answer(0, answer('first'));
    await eventually(() => expect(names()).toBe('first'));
    await eventually(() => expect(cacheManager.memory.get(KEY)).toEqual(answer('first')));
    expect(normalisedThings()).toEqual([]);
    first.unmount();

    renderPage(<Page normalised={false} />);
    // No frame without the list: drawn before any read of the cache resolves.
    expect(names()).toBe('first');
    expect(latest.loading).toBe(false);
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.answer(0, answer('second'));
    await eventually(() => expect(names()).toBe('second'));
    expect(normalisedThings()).toEqual([]);
    await eventually(() => expect(cacheManager.memory.get(KEY)).toEqual(answer('second')));
  });

  it('a refusal leaves the held copy on screen and in memory', async () => {
    cacheManager.memory.set(KEY, answer('held'), 3_600_000);
    renderPage(<Page normalised={false} />);
    expect(names()).toBe('held');
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.refuse(0, null, 'Refusé');
    await eventually(() => expect(latest.loading).toBe(false));
    expect(names()).toBe('held');
    expect(cacheManager.memory.get(KEY)).toEqual(answer('held'));
  });

  it('a refused refetch after a good answer leaves that answer on screen and names the refusal', async () => {
    renderPage(<Page normalised={false} />);
    await eventually(() => expect(server.pending).toHaveLength(1));
    await server.answer(0, answer('shown'));
    await eventually(() => expect(names()).toBe('shown'));
    const done = latest.refetch();
    await eventually(() => expect(server.pending).toHaveLength(2));
    await server.refuse(1, null, 'Service en maintenance');
    expect(await act(() => done)).toBe('Erreur: Service en maintenance');
    expect(names()).toBe('shown');
    expect(cacheManager.memory.get(KEY)).toEqual(answer('shown'));
  });

  it('a skipped query draws nothing held and asks nothing', () => {
    cacheManager.memory.set(KEY, answer('held'), 3_600_000);
    renderPage(<Page normalised={false} skip />);
    expect(names()).toBe('');
    expect(server.pending).toHaveLength(0);
  });
});

describe('useCacheInvalidation', () => {
  let invalidate: (tag: string) => Promise<number>;
  function Invalidator() {
    const { invalidateTag } = useCacheInvalidation();
    useEffect(() => {
      invalidate = invalidateTag;
    });
    return null;
  }

  it('drops the keys of a tag and resolves with their count; a failure is logged and counts 0', async () => {
    render(<Invalidator />);
    await cacheManager.set('a', 1, { tags: [TAG] });
    await cacheManager.set('b', 2, { tags: [TAG, 'other'] });
    expect(await invalidate(TAG)).toBe(2);
    expect(await cacheManager.has('a')).toBe(false);

    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(cacheManager, 'invalidateByTag').mockRejectedValue(new Error('open failed'));
    expect(await invalidate(TAG)).toBe(0);
    expect(error).toHaveBeenCalled();
  });
});
