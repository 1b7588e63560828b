import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CacheKeys } from './CacheKeys';
import { CacheManager } from './CacheManager';
import { CacheTags } from './CacheTags';
import { CacheTTL } from './CacheTTL';
import { MemoryCache } from './MemoryCache';
import { PersistentCache } from './PersistentCache';

const T0 = new Date('2025-03-01T08:00:00Z').getTime();
const HOUR = 3_600_000;

let factory: IDBFactory;

/** A run of the interface over the same browser storage. */
function run(): CacheManager {
  return new CacheManager(new MemoryCache(), new PersistentCache({}, () => factory));
}

beforeEach(() => {
  factory = new IDBFactory();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(T0);
});
afterEach(() => {
  vi.useRealTimers();
});

describe('CacheKeys and CacheTags', () => {
  it.each([
    [CacheKeys.school('s1'), 'school:s1'],
    [CacheKeys.schoolStats('s1'), 'school:s1:stats'],
    [CacheKeys.schoolSettings('s1'), 'school:s1:settings'],
    [CacheKeys.students('s1'), 'students:s1'],
    [CacheKeys.students('s1', 2), 'students:s1:page:2'],
    [CacheKeys.students('s1', 0), 'students:s1'],
    [CacheKeys.students('s1', ''), 'students:s1'],
    [CacheKeys.teachers('s1', 'b'), 'teachers:s1:page:b'],
    [CacheKeys.parents('s1'), 'parents:s1'],
    [CacheKeys.classes('s1'), 'classes:s1'],
    [CacheKeys.classStudents('c1'), 'class:c1:students'],
    [CacheKeys.subjects('s1'), 'subjects:s1'],
    [CacheKeys.grades('a', 'b'), 'grades:a:b'],
    [CacheKeys.studentGrades('st'), 'grades:student:st'],
    [CacheKeys.studentGrades('st', 't1'), 'grades:student:st:t1'],
    [CacheKeys.studentAttendance('st', 0), 'attendance:student:st'],
    [CacheKeys.payments('p', 'q'), 'payments:p:q'],
    [CacheKeys.studentPayments('st'), 'payments:student:st'],
    [CacheKeys.reportCards('a', 'b'), 'reportcards:a:b'],
    [CacheKeys.studentReportCard('a', 'b'), 'reportcard:a:b'],
    [CacheKeys.teacherSchedule('t'), 'schedule:teacher:t'],
    [CacheKeys.messages('c', 3), 'messages:c:page:3'],
    [CacheKeys.dashboardStats('s1'), 'dashboard:s1:stats'],
    [CacheKeys.dashboardAlerts('s1'), 'dashboard:s1:alerts'],
    [CacheKeys.academicYears('s1'), 'ref:academic-years:s1'],
    [CacheKeys.academicYears('s1:current'), 'ref:academic-years:s1:current'],
    [CacheKeys.provinces(), 'ref:provinces'],
    [CacheKeys.cities('x'), 'ref:cities:x'],
    [CacheTags.students('s1'), 'tag:students:s1'],
    [CacheTags.communication('s1'), 'tag:communication:s1'],
    [CacheTags.dashboard('s1'), 'tag:dashboard:s1'],
    [CacheTags.referenceData(), 'tag:reference-data'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });

  it('scopes every per-school key and tag by the school id', () => {
    const perSchool = [
      ...Object.values(CacheTags).filter((f) => f.length === 1),
      CacheKeys.students,
      CacheKeys.teachers,
      CacheKeys.classes,
      CacheKeys.subjects,
      CacheKeys.dashboardStats,
      CacheKeys.academicYears,
    ] as ((id: string) => string)[];
    for (const build of perSchool) {
      expect(build('A')).not.toBe(build('B'));
      expect(build('A')).toContain('A');
    }
  });
});

describe('CacheManager', () => {
  // Each class as the pages rely on it: an answer stays readable, also after a
  // restart, for exactly its lifetime and is gone one millisecond later.
  it.each([
    ['medium', 15 * 60_000],
    ['long', 30 * 60_000],
    ['veryLong', HOUR],
    ['session', 8 * HOUR],
    ['reference', 24 * HOUR],
  ] as const)('an answer written as %s lives %i ms in both tiers', async (lifetime, ms) => {
    const manager = run();
    await manager.set('k', { y: 1 }, { ttl: CacheTTL[lifetime] });
    vi.setSystemTime(T0 + ms);
    expect(manager.memory.has('k')).toBe(true);
    expect(await run().get('k')).toEqual({ y: 1 });
    vi.setSystemTime(T0 + ms + 1);
    expect(manager.memory.has('k')).toBe(false);
    expect(await manager.persistent.has('k')).toBe(false);
    expect(await run().get('k')).toBeNull();
  });

  it('writes with the default lifetimes of each tier when none is given', async () => {
    const manager = run();
    await manager.set('k', 1);
    vi.setSystemTime(T0 + 5 * 60_000 + 1);
    expect(manager.memory.has('k')).toBe(false);
    expect(await manager.get('k')).toBe(1);
    vi.setSystemTime(T0 + 30 * 60_000 + 1);
    manager.memory.clear();
    expect(await manager.get('k')).toBeNull();
  });

  it('copies a persistent hit into memory for 5 minutes only, without tags', async () => {
    await run().set('ref', { year: '2024-2025' }, { ttl: CacheTTL.reference, tags: ['t'] });
    const restarted = run();
    vi.setSystemTime(T0 + HOUR);
    expect(await restarted.get('ref')).toEqual({ year: '2024-2025' });
    expect(restarted.memory.has('ref')).toBe(true);
    expect(restarted.keysForTag('t')).toEqual([]);
    vi.setSystemTime(T0 + HOUR + 5 * 60_000 + 1);
    expect(restarted.memory.has('ref')).toBe(false);
    expect(await restarted.persistent.has('ref')).toBe(true);
  });

  it.each([
    ['a stored null', null],
    ['a missing key', undefined],
  ])('reads %s as a miss', async (_label, value) => {
    const manager = run();
    if (value === null) await manager.set('k', null);
    expect(await manager.get('k')).toBeNull();
  });

  describe('invalidateByTag', () => {
    const school = 's1';
    const other = 's2';

    async function writeSchool(manager: CacheManager, id: string) {
      await manager.set(CacheKeys.academicYears(id), ['y'], { tags: [CacheTags.dashboard(id)] });
      await manager.set(
        CacheKeys.academicYears(`${id}:current`),
        { y: 1 },
        { tags: [CacheTags.dashboard(id)] },
      );
      await manager.set(CacheKeys.dashboardStats(id), { n: 3 }, { tags: [CacheTags.dashboard(id)] });
      await manager.set(CacheKeys.students(id), ['s'], { tags: [CacheTags.students(id)] });
    }

    it.each([
      { tag: CacheTags.dashboard(school), count: 3, left: [CacheKeys.students(school)] },
      {
        tag: CacheTags.students(school),
        count: 1,
        left: [
          CacheKeys.academicYears(school),
          CacheKeys.academicYears(`${school}:current`),
          CacheKeys.dashboardStats(school),
        ],
      },
      {
        tag: CacheTags.teachers(school),
        count: 0,
        left: [
          CacheKeys.academicYears(school),
          CacheKeys.academicYears(`${school}:current`),
          CacheKeys.dashboardStats(school),
          CacheKeys.students(school),
        ],
      },
      { tag: 'tag:unknown', count: 0, left: null },
    ])('$tag deletes $count keys of that school only', async ({ tag, count, left }) => {
      const manager = run();
      await writeSchool(manager, school);
      await writeSchool(manager, other);
      expect(await manager.invalidateByTag(tag)).toBe(count);
      const remaining = [];
      for (const key of [
        CacheKeys.academicYears(school),
        CacheKeys.academicYears(`${school}:current`),
        CacheKeys.dashboardStats(school),
        CacheKeys.students(school),
      ]) {
        if (await manager.has(key)) remaining.push(key);
      }
      if (left) expect(remaining).toEqual(left);
      expect(await manager.has(CacheKeys.dashboardStats(other))).toBe(true);
      expect(await manager.has(CacheKeys.students(other))).toBe(true);
      // The tag is gone: a second invalidation finds nothing.
      expect(await manager.invalidateByTag(tag)).toBe(0);
    });

    it('after a restart deletes nothing until the answer is written again in this run', async () => {
      await run().set(CacheKeys.students(school), ['s'], { tags: [CacheTags.students(school)] });
      const restarted = run();
      expect(await restarted.invalidateByTag(CacheTags.students(school))).toBe(0);
      expect(await restarted.get(CacheKeys.students(school))).toEqual(['s']);
      await restarted.set(CacheKeys.students(school), ['s2'], { tags: [CacheTags.students(school)] });
      expect(await restarted.invalidateByTag(CacheTags.students(school))).toBe(1);
      expect(await restarted.get(CacheKeys.students(school))).toBeNull();
    });

    it('a key written with several tags leaves every one of them', async () => {
      const manager = run();
      await manager.set('both', 1, { tags: ['a', 'b'] });
      await manager.set('only-b', 2, { tags: ['b'] });
      expect(await manager.invalidateByTag('a')).toBe(1);
      expect(manager.keysForTag('b')).toEqual(['only-b']);
      expect(await manager.invalidateByTag('b')).toBe(1);
    });
  });

  it('clear empties both tiers and the tag index', async () => {
    const manager = run();
    await manager.set('a', 1, { tags: ['t'] });
    await manager.clear();
    expect(manager.memory.size).toBe(0);
    expect(await manager.has('a')).toBe(false);
    expect(await manager.invalidateByTag('t')).toBe(0);
    expect(await run().get('a')).toBeNull();
  });

  it('a write begun before a clear leaves nothing after it, while writes after the clear land', async () => {
    const manager = run();
    const stale = manager.set('students:s1', ['previous session'], { tags: ['tag:students:s1'] });
    const cleared = manager.clear();
    const staleByEpoch = manager.set('classes:s1', ['late answer'], { epoch: 0 });
    await Promise.all([stale, cleared, staleByEpoch]);
    await manager.set('teachers:s1', ['next session']);

    expect(await manager.get('students:s1')).toBeNull();
    expect(await manager.get('classes:s1')).toBeNull();
    expect(manager.keysForTag('tag:students:s1')).toEqual([]);
    const nextRun = run();
    expect(await nextRun.get('students:s1')).toBeNull();
    expect(await nextRun.get('teachers:s1')).toEqual(['next session']);
  });

  it('a read on its way at a clear brings nothing of the ended session back', async () => {
    await run().set('students:s1', ['previous session']);
    const manager = run();
    const reading = manager.get('students:s1');
    const cleared = manager.clear();
    const [value] = await Promise.all([reading, cleared]);

    expect(value).toBeNull();
    expect(manager.memory.size).toBe(0);
    expect(await manager.get('students:s1')).toBeNull();
  });

  it('cleanup purges both tiers and reports the counts', async () => {
    const manager = run();
    expect(await manager.cleanup()).toEqual({ memory: 0, persistent: 0 });
    await manager.set('short', 1, { ttl: 1000 });
    await manager.set('other', 2, { ttl: 2000 });
    await manager.set('long', 3, { ttl: HOUR });
    vi.setSystemTime(T0 + 2000);
    // Memory removes past its expiry; the persistent tier at it.
    expect(await manager.cleanup()).toEqual({ memory: 1, persistent: 2 });
  });

  it('runs the clean-up every 60 seconds once started, and starts it once', async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval'] });
    vi.setSystemTime(T0);
    const manager = run();
    const cleanup = vi.spyOn(manager, 'cleanup');
    manager.startPeriodicCleanup();
    manager.startPeriodicCleanup();
    vi.advanceTimersByTime(59_999);
    expect(cleanup).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(cleanup).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(120_000);
    expect(cleanup).toHaveBeenCalledTimes(3);
    manager.stopPeriodicCleanup();
  });

  describe('when the persistent open failed', () => {
    const failure = new Error('open failed');
    function broken(): CacheManager {
      vi.spyOn(console, 'error').mockImplementation(() => {});
      const persistent = new PersistentCache({}, () => factory);
      vi.spyOn(persistent, 'init').mockRejectedValue(failure);
      return new CacheManager(new MemoryCache(), persistent);
    }

    it('a write keeps its memory copy but records no tags, and the caller hears of it', async () => {
      const manager = broken();
      await expect(manager.set('k', 1, { tags: ['t'] })).rejects.toBe(failure);
      expect(await manager.get('k')).toBe(1);
      expect(manager.keysForTag('t')).toEqual([]);
    });

    it.each([
      ['init', (m: CacheManager) => m.init()],
      ['get on a memory miss', (m: CacheManager) => m.get('miss')],
      ['has on a memory miss', (m: CacheManager) => m.has('miss')],
      ['delete', (m: CacheManager) => m.delete('k')],
      ['cleanup', (m: CacheManager) => m.cleanup()],
    ])('%s fails with the open error', async (_label, op) => {
      await expect(op(broken())).rejects.toBe(failure);
    });

    it('clear still empties the memory tier and the tag index', async () => {
      const manager = run();
      await manager.set('k', 1, { tags: ['t'] });
      vi.spyOn(manager.persistent, 'clear').mockRejectedValue(failure);
      await expect(manager.clear()).rejects.toBe(failure);
      expect(manager.memory.size).toBe(0);
      expect(manager.keysForTag('t')).toEqual([]);
    });
  });
});
