import 'fake-indexeddb/auto';
import type { ApolloClient, DocumentNode } from '@apollo/client';
import { getOperationName } from '@apollo/client/utilities';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CacheManager } from './CacheManager';
import { CacheTTL } from './CacheTTL';
import { MemoryCache } from './MemoryCache';
import { PersistentCache } from './PersistentCache';
import { buildPrefetchPlan, prefetchSchoolData } from './prefetchSchoolData';

const SCHOOL = 'school-7';

interface Call {
  name: string;
  variables: unknown;
  fetchPolicy: unknown;
  resolve: (data: unknown, errors?: unknown[]) => void;
  reject: (error: unknown) => void;
}

/** A client whose answers the test releases by hand. */
function fakeClient() {
  const calls: Call[] = [];
  let active = 0;
  let maxActive = 0;
  const query = vi.fn(
    (options: { query: DocumentNode; variables?: unknown; fetchPolicy?: unknown }) =>
      new Promise<{ data: unknown; errors?: unknown[] }>((resolve, reject) => {
        active += 1;
        maxActive = Math.max(maxActive, active);
        const done = () => {
          active -= 1;
        };
        calls.push({
          name: getOperationName(options.query) ?? '?',
          variables: options.variables,
          fetchPolicy: options.fetchPolicy,
          resolve: (data, errors) => {
            done();
            resolve(errors ? { data, errors } : { data });
          },
          reject: (error) => {
            done();
            reject(error);
          },
        });
      }),
  );
  const client = { query } as unknown as ApolloClient<unknown>;
  return { client, calls, query, maxActive: () => maxActive };
}

/** Answers every pending call as it appears, until the run settles. */
async function answerAll(calls: Call[], run: Promise<void>, answer = (c: Call) => ({ answer: c.name })) {
  let settled = false;
  void run.finally(() => {
    settled = true;
  });
  let answered = 0;
  while (!settled) {
    await new Promise((r) => setTimeout(r, 1));
    while (answered < calls.length) {
      const call = calls[answered++];
      call.resolve(answer(call));
    }
  }
  await run;
}

let factory: IDBFactory;
let manager: CacheManager;

beforeEach(() => {
  factory = new IDBFactory();
  manager = new CacheManager(new MemoryCache(), new PersistentCache({}, () => factory));
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('buildPrefetchPlan', () => {
  it('lists the six reference queries of the school in order', async () => {
    const { client, calls } = fakeClient();
    const plan = buildPrefetchPlan(client, SCHOOL);
    plan.forEach((item) => void item.fetch());
    expect(
      plan.map((item, i) => [
        item.name,
        item.priority,
        item.cacheKey,
        item.tags,
        item.ttl,
        calls[i].name,
        calls[i].variables,
        calls[i].fetchPolicy,
      ]),
    ).toEqual([
      [
        'Année scolaire',
        0,
        `ref:academic-years:${SCHOOL}:current`,
        [`tag:dashboard:${SCHOOL}`],
        CacheTTL.reference,
        'GetMyCurrentAcademicYear',
        undefined,
        'network-only',
      ],
      [
        'Classes',
        0,
        `classes:${SCHOOL}`,
        [`tag:classes:${SCHOOL}`],
        CacheTTL.session,
        'GetClasses',
        { schoolId: SCHOOL },
        'network-only',
      ],
      [
        'Élèves',
        1,
        `students:${SCHOOL}`,
        [`tag:students:${SCHOOL}`],
        CacheTTL.veryLong,
        'GetStudents',
        { schoolId: SCHOOL },
        // Its page reads it without the client's normalised cache.
        'no-cache',
      ],
      [
        'Enseignants',
        1,
        `teachers:${SCHOOL}`,
        [`tag:teachers:${SCHOOL}`],
        CacheTTL.long,
        'GetTeachersPageData',
        { filter: { schoolId: SCHOOL, skip: 0, take: 20 } },
        'network-only',
      ],
      [
        'Matières',
        2,
        `subjects:${SCHOOL}`,
        ['tag:reference-data'],
        CacheTTL.reference,
        'GetSubjects',
        undefined,
        'network-only',
      ],
      [
        'Statistiques',
        2,
        `dashboard:${SCHOOL}:stats`,
        [`tag:dashboard:${SCHOOL}`],
        CacheTTL.medium,
        'GetSchoolStats',
        { schoolId: SCHOOL },
        'network-only',
      ],
    ]);
  });
});

describe('prefetchSchoolData', () => {
  it('runs priority 0 one by one, then each later group at once, and stores every answer', async () => {
    const { client, calls, maxActive } = fakeClient();
    const run = prefetchSchoolData(client, SCHOOL, manager);
    /** The calls once `count` have started, and any that would start right after. */
    const started = async (count: number) => {
      await vi.waitFor(() => expect(calls.length).toBeGreaterThanOrEqual(count), { timeout: 10_000 });
      await new Promise((r) => setTimeout(r, 20));
      return calls.map((c) => c.name);
    };

    expect(await started(1)).toEqual(['GetMyCurrentAcademicYear']);
    calls[0].resolve({ myCurrentAcademicYear: null });
    expect(await started(2)).toEqual(['GetMyCurrentAcademicYear', 'GetClasses']);
    calls[1].resolve({ classes: [] });
    expect((await started(4)).slice(2)).toEqual(['GetStudents', 'GetTeachersPageData']);
    calls[3].resolve({ teachers: 't' });
    expect(await started(4)).toHaveLength(4);
    calls[2].resolve({ students: 's' });
    expect((await started(6)).slice(4)).toEqual(['GetSubjects', 'GetSchoolStats']);
    calls[4].resolve({ subjects: [] });
    calls[5].resolve({ schoolStats: { totalStudents: 3 } });
    await run;

    expect(maxActive()).toBe(2);
    expect(await manager.get(`students:${SCHOOL}`)).toEqual({ students: 's' });
    expect(await manager.get(`ref:academic-years:${SCHOOL}:current`)).toEqual({
      myCurrentAcademicYear: null,
    });
    expect(manager.keysForTag(`tag:dashboard:${SCHOOL}`).sort()).toEqual(
      [`dashboard:${SCHOOL}:stats`, `ref:academic-years:${SCHOOL}:current`].sort(),
    );
  });

  it('sends nothing for keys already cached', async () => {
    const first = fakeClient();
    await answerAll(first.calls, prefetchSchoolData(first.client, SCHOOL, manager));
    expect(first.query).toHaveBeenCalledTimes(6);

    const second = fakeClient();
    await prefetchSchoolData(second.client, SCHOOL, manager);
    expect(second.query).not.toHaveBeenCalled();
  });

  it('stops before the next item when the network goes during priority 0, and later fills only the gaps', async () => {
    const online = vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(true);
    const { client, calls } = fakeClient();
    const run = prefetchSchoolData(client, SCHOOL, manager);
    await vi.waitFor(() => expect(calls).toHaveLength(1), { timeout: 10_000 });
    online.mockReturnValue(false);
    calls[0].resolve({ myCurrentAcademicYear: { id: 'y' } });
    await run;
    expect(calls.map((c) => c.name)).toEqual(['GetMyCurrentAcademicYear']);
    expect(await manager.has(`ref:academic-years:${SCHOOL}:current`)).toBe(true);

    online.mockReturnValue(true);
    const again = fakeClient();
    await answerAll(again.calls, prefetchSchoolData(again.client, SCHOOL, manager));
    expect(again.calls.map((c) => c.name)).toEqual([
      'GetClasses',
      'GetStudents',
      'GetTeachersPageData',
      'GetSubjects',
      'GetSchoolStats',
    ]);
  });

  it('sends nothing when the browser is offline from the start', async () => {
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    const { client, query } = fakeClient();
    await prefetchSchoolData(client, SCHOOL, manager);
    expect(query).not.toHaveBeenCalled();
  });

  it('logs a failed item and goes on; an answer without data or with errors is not kept', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { client, calls } = fakeClient();
    const run = prefetchSchoolData(client, SCHOOL, manager);
    let seen = 0;
    let settled = false;
    void run.finally(() => (settled = true));
    while (!settled) {
      await new Promise((r) => setTimeout(r, 1));
      for (; seen < calls.length; seen += 1) {
        const call = calls[seen];
        if (call.name === 'GetStudents') call.reject(new Error('Network down'));
        else if (call.name === 'GetMyCurrentAcademicYear')
          call.resolve({ myCurrentAcademicYear: null }, [{ message: 'Forbidden year' }]);
        else if (call.name === 'GetSubjects') call.resolve(null);
        else call.resolve({ ok: call.name });
      }
    }
    await run;
    expect(error).toHaveBeenCalledWith(
      '[prefetch] Failed to prefetch Élèves:',
      expect.objectContaining({ message: 'Network down' }),
    );
    expect(error).toHaveBeenCalledWith('[prefetch] Failed to prefetch Matières:', expect.any(Error));
    expect(error).toHaveBeenCalledWith(
      '[prefetch] Failed to prefetch Année scolaire:',
      expect.objectContaining({ message: 'Forbidden year' }),
    );
    expect(await manager.has(`ref:academic-years:${SCHOOL}:current`)).toBe(false);
    expect(await manager.has(`students:${SCHOOL}`)).toBe(false);
    expect(await manager.has(`subjects:${SCHOOL}`)).toBe(false);
    expect(await manager.get(`dashboard:${SCHOOL}:stats`)).toEqual({ ok: 'GetSchoolStats' });
  });

  it('a run overtaken by a clear (a sign-out) stores nothing more and asks for nothing more', async () => {
    const { client, calls } = fakeClient();
    const run = prefetchSchoolData(client, SCHOOL, manager);
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    await manager.clear();
    calls[0].resolve({ year: 'of the session that ended' });
    await run;
    expect(calls).toHaveLength(1);
    expect(await manager.has(`ref:academic-years:${SCHOOL}:current`)).toBe(false);
    // The next session's run fills the cache as usual.
    const next = fakeClient();
    await answerAll(next.calls, prefetchSchoolData(next.client, SCHOOL, manager));
    expect(next.calls).toHaveLength(6);
  });

  it('a failing presence check ends the run and reaches the caller', async () => {
    const failure = new Error('open failed');
    vi.spyOn(manager, 'has').mockRejectedValue(failure);
    const { client, query } = fakeClient();
    await expect(prefetchSchoolData(client, SCHOOL, manager)).rejects.toBe(failure);
    expect(query).not.toHaveBeenCalled();
  });
});
