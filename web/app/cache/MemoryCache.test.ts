import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryCache, estimateSize } from './MemoryCache';

const T0 = new Date('2025-03-01T08:00:00Z').getTime();

function sumOfSizes(cache: MemoryCache): number {
  // Held entries, re-estimated from the values they hold.
  return cache.keys().reduce((total, key) => total + estimateSize(cache.get(key)), 0);
}

function fill(cache: MemoryCache, count: number): void {
  for (let i = 0; i < count; i += 1) cache.set(`k${i}`, { n: i });
}

describe('estimateSize', () => {
  const cyclic: Record<string, unknown> = {};
  cyclic.self = cyclic;
  it.each([
    ['a short text', 'abc', 2 * '"abc"'.length],
    ['an object', { a: 1 }, 2 * '{"a":1}'.length],
    ['a non-ASCII text counts UTF-16 units', 'Élève 😀', 2 * JSON.stringify('Élève 😀').length],
    ['null', null, 2 * 'null'.length],
    ['undefined has no JSON text', undefined, 1024],
    ['a function has no JSON text', () => 1, 1024],
    ['a cyclic value cannot be serialised', cyclic, 1024],
    ['a BigInt cannot be serialised', 10n, 1024],
  ])('%s', (_label, value, expected) => {
    expect(estimateSize(value)).toBe(expected);
  });
});

describe('MemoryCache', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(T0);
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('writing a 501st key removes the least recently used one; get protects a key, has does not', () => {
    const cache = new MemoryCache();
    fill(cache, 500);
    expect(cache.get('k0')).toEqual({ n: 0 });
    expect(cache.has('k1')).toBe(true);
    cache.set('new', 'x');
    expect(cache.size).toBe(500);
    expect(cache.has('k0')).toBe(true);
    expect(cache.has('k1')).toBe(false);
    expect(cache.totalSize).toBe(sumOfSizes(cache));
  });

  it.each([
    ['a key that is not the least recently used', 'k250', 499, 'k0'],
    ['the least recently used key itself', 'k0', 500, null],
  ])('overwriting %s in a full tier leaves %i entries', (_label, key, entries, evicted) => {
    const cache = new MemoryCache();
    fill(cache, 500);
    cache.set(key, { n: 'a longer replacement value' });
    expect(cache.size).toBe(entries);
    if (evicted) expect(cache.has(evicted)).toBe(false);
    expect(cache.get(key)).toEqual({ n: 'a longer replacement value' });
    expect(cache.keys().at(-1)).toBe(key);
    expect(cache.totalSize).toBe(sumOfSizes(cache));
  });

  it('keeps the total equal to the sum of the held sizes through overwrites and deletes', () => {
    const cache = new MemoryCache({ maxEntries: 3 });
    cache.set('a', 'x'.repeat(10));
    cache.set('b', 'y');
    cache.set('a', 'x'.repeat(100));
    cache.set('c', { z: [1, 2, 3] });
    cache.set('d', 'w');
    expect(cache.delete('b')).toBe(false);
    expect(cache.delete('c')).toBe(true);
    expect(cache.delete('c')).toBe(false);
    expect(cache.totalSize).toBe(sumOfSizes(cache));
  });

  it('stores a value above the size limit alone, after evicting every other entry', () => {
    const cache = new MemoryCache();
    fill(cache, 20);
    const huge = 'x'.repeat(5 * 1024 * 1024 + 10);
    cache.set('huge', huge);
    expect(cache.keys()).toEqual(['huge']);
    expect(cache.totalSize).toBe(estimateSize(huge));
    cache.set('next', 1);
    expect(cache.keys()).toEqual(['next']);
    expect(cache.totalSize).toBe(estimateSize(1));
  });

  it('evicts by size once the total reaches the limit', () => {
    const cache = new MemoryCache({ maxSize: 100 });
    cache.set('a', 'x'.repeat(20)); // 44 bytes
    cache.set('b', 'x'.repeat(20)); // 88
    cache.set('c', 'x'.repeat(4)); // 88 + 12 = 100: at the limit, so a goes
    expect(cache.keys()).toEqual(['b', 'c']);
    expect(cache.totalSize).toBe(56);
  });

  it.each([
    ['get', (c: MemoryCache) => c.get('k') !== null],
    ['has', (c: MemoryCache) => c.has('k')],
  ])('%s still finds an entry at exactly its expiry and removes it one millisecond later', (_op, probe) => {
    const cache = new MemoryCache();
    cache.set('k', 'v', 1000);
    vi.setSystemTime(T0 + 1000);
    expect(probe(cache)).toBe(true);
    vi.setSystemTime(T0 + 1001);
    expect(probe(cache)).toBe(false);
    expect(cache.size).toBe(0);
    expect(cache.totalSize).toBe(0);
  });

  it.each([
    ['absent', undefined, 300_000],
    ['0', 0, 300_000],
    ['given', 50, 50],
  ])('lifetime %s gives an expiry %i ms ahead', (_label, ttl, lifetime) => {
    const cache = new MemoryCache();
    cache.set('k', 'v', ttl);
    vi.setSystemTime(T0 + lifetime);
    expect(cache.has('k')).toBe(true);
    vi.setSystemTime(T0 + lifetime + 1);
    expect(cache.has('k')).toBe(false);
  });

  it('clearExpired removes only entries past their expiry and counts them', () => {
    const cache = new MemoryCache();
    cache.set('short', 1, 10);
    cache.set('edge', 2, 20);
    cache.set('long', 3, 1000);
    vi.setSystemTime(T0 + 20);
    expect(cache.clearExpired()).toBe(1);
    expect(cache.keys()).toEqual(['edge', 'long']);
    expect(cache.totalSize).toBe(sumOfSizes(cache));
  });

  it('clear empties the table, the order and the total', () => {
    const cache = new MemoryCache();
    fill(cache, 5);
    cache.clear();
    expect([cache.size, cache.keys().length, cache.totalSize]).toEqual([0, 0, 0]);
    expect(cache.get('k1')).toBeNull();
  });
});
