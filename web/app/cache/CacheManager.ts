import { MemoryCache, estimateSizeOfText } from './MemoryCache';
import { PersistentCache, dataSizeOfText, jsonText } from './PersistentCache';

export interface CacheManagerConfig {
  enablePersistence: boolean;
  /** Memory lifetime when a write names none. */
  memoryTTL: number;
  /** Persistent lifetime when a write names none. */
  persistentTTL: number;
  /** Period of the clean-up. */
  syncInterval: number;
}

export const CACHE_MANAGER_CONFIG: Readonly<CacheManagerConfig> = Object.freeze({
  enablePersistence: true,
  memoryTTL: 5 * 60 * 1000,
  persistentTTL: 30 * 60 * 1000,
  syncInterval: 60 * 1000,
});

export interface CacheSetOptions {
  ttl?: number;
  tags?: readonly string[];
  /**
   * The `epoch` in which the value was asked for; a value of an epoch that a
   * clear has since closed is not stored. The epoch of the call by default.
   */
  epoch?: number;
}

export interface CleanupCounts {
  memory: number;
  persistent: number;
}

/** The one entry point of the local query cache: memory first, then IndexedDB. */
export class CacheManager {
  readonly config = CACHE_MANAGER_CONFIG;
  readonly memory: MemoryCache;
  readonly persistent: PersistentCache;
  /** Tag to the keys written with it in this run; never persisted. */
  private readonly tagMap = new Map<string, Set<string>>();
  private syncTimer: ReturnType<typeof setInterval> | null = null;
  private currentEpoch = 0;

  constructor(memory: MemoryCache = new MemoryCache(), persistent: PersistentCache = new PersistentCache()) {
    this.memory = memory;
    this.persistent = persistent;
  }

  init(): Promise<void> {
    return this.persistent.init();
  }

  /** Moves on with every clear: writes begun before a clear never land after it. */
  get epoch(): number {
    return this.currentEpoch;
  }

  async set(key: string, value: unknown, options: CacheSetOptions = {}): Promise<void> {
    const { ttl, tags = [], epoch = this.currentEpoch } = options;
    const current = () => epoch === this.currentEpoch;
    if (!current()) return;
    // One JSON text of the value measures it for both tiers.
    const text = jsonText(value);
    this.memory.set(key, value, ttl || this.config.memoryTTL, estimateSizeOfText(text));
    await this.persistent.set(key, value, ttl || this.config.persistentTTL, current, dataSizeOfText(text));
    if (!current()) return;
    for (const tag of tags) {
      let keys = this.tagMap.get(tag);
      if (!keys) {
        keys = new Set();
        this.tagMap.set(tag, keys);
      }
      keys.add(key);
    }
  }

  async get<T = unknown>(key: string): Promise<T | null> {
    const hot = this.memory.get(key);
    if (hot !== null && hot !== undefined) return hot as T;
    const epoch = this.currentEpoch;
    const stored = await this.persistent.get(key);
    if (stored === null || stored === undefined) return null;
    // A clear while the read was on its way: the value is the ended session's,
    // neither copied back into memory nor handed to the new session.
    if (epoch !== this.currentEpoch) return null;
    // A short-lived copy whatever the record's own lifetime; it carries no tags.
    this.memory.set(key, stored, this.config.memoryTTL);
    return stored as T;
  }

  async has(key: string): Promise<boolean> {
    if (this.memory.has(key)) return true;
    return this.persistent.has(key);
  }

  async delete(key: string): Promise<void> {
    this.memory.delete(key);
    await this.persistent.delete(key);
    for (const keys of this.tagMap.values()) keys.delete(key);
  }

  async invalidateByTag(tag: string): Promise<number> {
    const keys = this.tagMap.get(tag);
    if (!keys) return 0;
    let count = 0;
    // A copy: each delete also takes the key out of this very set.
    for (const key of [...keys]) {
      await this.delete(key);
      count += 1;
    }
    this.tagMap.delete(tag);
    return count;
  }

  async clear(): Promise<void> {
    this.currentEpoch += 1;
    this.memory.clear();
    try {
      await this.persistent.clear();
    } finally {
      // Even when the persistent tier cannot be reached, nothing of the
      // session's groups may outlive the clear in memory.
      this.tagMap.clear();
    }
  }

  async cleanup(): Promise<CleanupCounts> {
    const memory = this.memory.clearExpired();
    const persistent = await this.persistent.clearExpired();
    return { memory, persistent };
  }

  /** Keys recorded under a tag in this run. */
  keysForTag(tag: string): string[] {
    return [...(this.tagMap.get(tag) ?? [])];
  }

  /** Starts the periodic clean-up once; later calls do nothing. */
  startPeriodicCleanup(): void {
    if (this.syncTimer !== null) return;
    this.syncTimer = setInterval(() => {
      // A failed open was reported when it happened; the next period tries again.
      this.cleanup().catch(() => undefined);
    }, this.config.syncInterval);
  }

  stopPeriodicCleanup(): void {
    if (this.syncTimer === null) return;
    clearInterval(this.syncTimer);
    this.syncTimer = null;
  }
}

/** The instance of the run, with its clean-up timer. */
export const cacheManager = new CacheManager();
cacheManager.startPeriodicCleanup();
