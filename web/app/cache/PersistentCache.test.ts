import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CACHE_DB_NAME, PersistentCache, getDataSize, utf8Length, type CacheRecord } from './PersistentCache';

const T0 = new Date('2025-03-01T08:00:00Z').getTime();
const MiB = 1024 * 1024;

let factory: IDBFactory;

function openRaw(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = factory.open(CACHE_DB_NAME);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function storedRecords(): Promise<CacheRecord[]> {
  const db = await openRaw();
  try {
    return await new Promise((resolve, reject) => {
      const request = db.transaction('cache').objectStore('cache').getAll();
      request.onsuccess = () => resolve(request.result as CacheRecord[]);
      request.onerror = () => reject(request.error);
    });
  } finally {
    db.close();
  }
}

/** Records as an earlier run left them; their sizes need not match their data. */
async function seed(records: CacheRecord[]): Promise<void> {
  await new PersistentCache({}, () => factory).init();
  const db = await openRaw();
  await new Promise<void>((resolve, reject) => {
    const tx = db.transaction('cache', 'readwrite');
    for (const record of records) tx.objectStore('cache').put(record);
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
  });
  db.close();
}

function record(key: string, timestamp: number, size: number, expiresAt = T0 + 3_600_000): CacheRecord {
  return { key, data: key, timestamp, expiresAt, size };
}

/** A text whose JSON form is exactly `bytes` long in UTF-8. */
function textOfBytes(bytes: number): string {
  return 'x'.repeat(bytes - 2);
}

function newCache(): PersistentCache {
  return new PersistentCache({}, () => factory);
}

beforeEach(() => {
  factory = new IDBFactory();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(T0);
});
afterEach(() => {
  vi.useRealTimers();
});

describe('getDataSize', () => {
  it.each([
    ['ASCII', 'abc', 5],
    ['two-byte letters', 'é', 4],
    ['four-byte emoji', '😀', 6],
    ['an object', { a: [1, 2] }, '{"a":[1,2]}'.length],
    ['undefined', undefined, 0],
    ['a BigInt', 5n, 0],
  ])('%s', (_label, value, expected) => {
    expect(getDataSize(value)).toBe(expected);
  });
});

describe('PersistentCache', () => {
  it('creates the database with its three stores and indexes on first open', async () => {
    await newCache().init();
    const db = await openRaw();
    expect(db.version).toBe(1);
    expect([...db.objectStoreNames].sort()).toEqual(['cache', 'metadata', 'syncQueue']);
    const tx = db.transaction(['cache', 'syncQueue', 'metadata']);
    const cache = tx.objectStore('cache');
    const queue = tx.objectStore('syncQueue');
    expect([cache.keyPath, [...cache.indexNames].sort()]).toEqual(['key', ['expiresAt', 'timestamp']]);
    expect([queue.keyPath, queue.autoIncrement, [...queue.indexNames].sort()]).toEqual([
      'id',
      true,
      ['timestamp', 'type'],
    ]);
    expect(tx.objectStore('metadata').keyPath).toBe('key');
    db.close();
  });

  it('opens once however many calls share the start', async () => {
    const open = vi.spyOn(factory, 'open');
    const cache = newCache();
    await Promise.all([cache.get('a'), cache.set('b', 1), cache.has('c'), cache.init()]);
    expect(open).toHaveBeenCalledTimes(1);
  });

  it('stores, reads, overwrites and deletes, keeping the total equal to the stored sizes', async () => {
    const cache = newCache();
    expect(await cache.set('a', { v: 'é' })).toBe(true);
    expect(await cache.set('b', [1, 2, 3])).toBe(true);
    expect(await cache.set('a', { v: 'a much longer value' })).toBe(true);
    expect(await cache.get('a')).toEqual({ v: 'a much longer value' });
    const sum = (await storedRecords()).reduce((total, r) => total + r.size, 0);
    expect(cache.totalSize).toBe(sum);
    expect(await cache.delete('b')).toBe(true);
    expect(await cache.get('b')).toBeNull();
    expect(cache.totalSize).toBe(getDataSize({ v: 'a much longer value' }));
    expect(await cache.has('a')).toBe(true);
    expect(await cache.has('b')).toBe(false);
  });

  it('writes the record with its instant, expiry and measured size', async () => {
    const cache = newCache();
    await cache.set('d', { x: 'é' });
    await cache.set('t', 1, 5000);
    const byKey = Object.fromEntries((await storedRecords()).map((r) => [r.key, r]));
    expect(byKey.d).toEqual({
      key: 'd',
      data: { x: 'é' },
      timestamp: T0,
      expiresAt: T0 + 1_800_000,
      size: 10,
    });
    expect(byKey.t.expiresAt).toBe(T0 + 5000);
  });

  it('returns a record at exactly its expiry and deletes it one millisecond later', async () => {
    const cache = newCache();
    await cache.set('k', 'v', 1000);
    vi.setSystemTime(T0 + 1000);
    expect(await cache.get('k')).toBe('v');
    vi.setSystemTime(T0 + 1001);
    expect(await cache.get('k')).toBeNull();
    await vi.waitFor(async () => expect(await storedRecords()).toEqual([]), { timeout: 10_000 });
    expect(cache.totalSize).toBe(0);
  });

  it('clearExpired removes records whose expiry is at or before now and counts them', async () => {
    const cache = newCache();
    await cache.set('past', 1, 500);
    await cache.set('now', 2, 1000);
    await cache.set('later', 3, 1001);
    vi.setSystemTime(T0 + 1000);
    expect(await cache.clearExpired()).toBe(2);
    expect((await storedRecords()).map((r) => r.key)).toEqual(['later']);
    expect(cache.totalSize).toBe(getDataSize(3));
    expect(await cache.clearExpired()).toBe(0);
  });

  it('recomputes the total from the stored sizes after a restart', async () => {
    await seed([
      record('a', 1, 700),
      record('b', 2, 300),
      { ...record('c', 3, 0), size: undefined as never },
    ]);
    const restarted = newCache();
    await restarted.init();
    expect(restarted.totalSize).toBe(1000);
  });

  // Twelve records of 4 MiB (48 MiB) from an earlier run, oldest first.
  const full = Array.from({ length: 12 }, (_, i) => record(`old${i}`, T0 - 10_000 + i, 4 * MiB));

  it.each([
    {
      label: 'a 3 MiB write frees 3 + 10 MiB: the four oldest records go',
      seeded: full,
      newBytes: 3 * MiB,
      removed: ['old0', 'old1', 'old2', 'old3'],
    },
    {
      label: 'expired records are treated like the others, by age only',
      seeded: full.map((r, i) => (i === 5 ? { ...r, expiresAt: T0 - 1 } : r)),
      newBytes: 3 * MiB,
      removed: ['old0', 'old1', 'old2', 'old3'],
    },
    {
      label: 'a write that still fits evicts nothing',
      seeded: full,
      newBytes: 2 * MiB,
      removed: [],
    },
    {
      label: 'the store is emptied when it holds less than the target',
      seeded: full.slice(0, 3).map((r) => ({ ...r, size: 10 * MiB })),
      newBytes: 21 * MiB,
      removed: ['old0', 'old1', 'old2'],
    },
  ])(
    '$label',
    async ({ seeded, newBytes, removed }) => {
      await seed(seeded);
      const cache = newCache();
      await cache.init();
      expect(await cache.set('new', textOfBytes(newBytes))).toBe(true);
      const left = (await storedRecords()).map((r) => r.key).sort();
      const expected = [...seeded.map((r) => r.key).filter((k) => !removed.includes(k)), 'new'].sort();
      expect(left).toEqual(expected);
      const sum = (await storedRecords()).reduce((total, r) => total + r.size, 0);
      expect(cache.totalSize).toBe(sum);
      // Tens of MiB through fake-indexeddb: slow on a loaded machine.
    },
    60_000,
  );

  it('a value the browser cannot clone fails the write and leaves the old record', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const cache = newCache();
    await cache.set('k', 'kept');
    expect(await cache.set('k', { fn: () => 1 })).toBe(false);
    expect(error).toHaveBeenCalledWith('Failed to cache data:', expect.anything());
    expect(await cache.get('k')).toBe('kept');
    expect(cache.totalSize).toBe(getDataSize('kept'));
  });

  it('without IndexedDB warns once and acts as an always-empty store', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const cache = new PersistentCache({}, () => undefined);
    expect(await cache.set('k', 1)).toBe(false);
    expect(await cache.get('k')).toBeNull();
    expect(await cache.has('k')).toBe(false);
    expect(await cache.delete('k')).toBe(false);
    expect(await cache.clear()).toBe(false);
    expect(await cache.clearExpired()).toBe(0);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith('IndexedDB not supported, falling back to memory cache');
  });

  it('a failed open is reported once and fails every later operation with the same error', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const broken = new IDBFactory();
    const failure = new DOMException('denied', 'SecurityError');
    vi.spyOn(broken, 'open').mockImplementation(() => {
      const request = {} as IDBOpenDBRequest;
      setTimeout(() => {
        Object.defineProperty(request, 'error', { value: failure });
        request.onerror?.call(request, new Event('error'));
      }, 0);
      return request;
    });
    const cache = new PersistentCache({}, () => broken);
    await expect(cache.init()).rejects.toBe(failure);
    for (const op of [
      () => cache.get('k'),
      () => cache.set('k', 1),
      () => cache.clear(),
      () => cache.clearExpired(),
    ]) {
      await expect(op()).rejects.toBe(failure);
    }
    expect(broken.open).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('Failed to open IndexedDB:', failure);
  });

  it('clear empties the store and the total', async () => {
    const cache = newCache();
    await cache.set('a', 1);
    await cache.set('b', 2);
    expect(await cache.clear()).toBe(true);
    expect(await storedRecords()).toEqual([]);
    expect(cache.totalSize).toBe(0);
  });
});

describe('utf8Length', () => {
  it('counts what the encoder writes, surrogates included', () => {
    const encoder = new TextEncoder();
    for (const text of [
      '',
      'abc',
      'é',
      'Élève ß',
      '€',
      '😀x',
      'a\uD83D',
      '\uDE00b',
      '\uD83D\uD83D\uDE00',
      'ﬀ\u07FF\u0800',
    ]) {
      expect([text, utf8Length(text)]).toEqual([text, encoder.encode(text).length]);
    }
  });
});

describe('PersistentCache without reading records back', () => {
  it('overwrites, answers presence and keeps the total from what it knows of each record', async () => {
    await seed([record('old', 1, 700), { ...record('empty', 2, 4), data: null }]);
    const cache = newCache();
    await cache.init();
    // A key new to it is looked up once (another instance may have written it).
    expect(await cache.set('added', [1, 2], 1000)).toBe(true);
    const reads = [vi.spyOn(IDBObjectStore.prototype, 'get'), vi.spyOn(IDBObjectStore.prototype, 'getAll')];
    expect(await cache.set('old', 'new')).toBe(true);
    expect(await cache.set('added', [1, 2, 3], 1000)).toBe(true);
    expect(await cache.has('old')).toBe(true);
    // Stored with no data: absent, as a read of it answers.
    expect(await cache.has('empty')).toBe(false);
    expect(await cache.has('added')).toBe(true);
    for (const read of reads) expect(read).not.toHaveBeenCalled();
    const sum = (await storedRecords()).reduce((total, r) => total + r.size, 0);
    expect(cache.totalSize).toBe(sum);

    vi.setSystemTime(T0 + 1001);
    expect(await cache.has('added')).toBe(false);
    await vi.waitFor(async () =>
      expect((await storedRecords()).map((r) => r.key).sort()).toEqual(['empty', 'old']),
    );
    expect(cache.totalSize).toBe(getDataSize('new') + 4);
  });

  it('learns from the store what another instance wrote or removed', async () => {
    const cache = newCache();
    const other = newCache();
    await cache.set('k', 'short');
    await other.set('k', 'a longer value');
    await other.set('m', 'only there');
    expect(await cache.has('m')).toBe(true);
    expect(await cache.set('m', 'x')).toBe(true);
    await other.delete('k');
    expect(await cache.has('k')).toBe(false);
  });
});
