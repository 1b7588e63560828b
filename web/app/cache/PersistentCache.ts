export interface PersistentCacheConfig {
  /** Bytes of UTF-8 JSON text. */
  maxSize: number;
  /** Milliseconds. */
  defaultTTL: number;
}

export const DEFAULT_PERSISTENT_CONFIG: PersistentCacheConfig = {
  maxSize: 50 * 1024 * 1024,
  defaultTTL: 30 * 60 * 1000,
};

export const CACHE_DB_NAME = 'belvaren-school-cache';
export const CACHE_DB_VERSION = 1;
const CACHE_STORE = 'cache';
const SYNC_QUEUE_STORE = 'syncQueue';
const METADATA_STORE = 'metadata';

/** Share of `maxSize` freed beyond the new record when the store is full. */
const EVICTION_HEADROOM = 0.2;

export interface CacheRecord {
  key: string;
  data: unknown;
  timestamp: number;
  expiresAt: number;
  size: number;
}

const utf8 = new TextEncoder();

/** Bytes of the value's JSON text in UTF-8; 0 when it has none. */
export function getDataSize(value: unknown): number {
  try {
    const text = JSON.stringify(value) as string | undefined;
    return typeof text === 'string' ? utf8.encode(text).length : 0;
  } catch {
    return 0;
  }
}

function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function transactionDone(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error ?? new DOMException('Transaction aborted', 'AbortError'));
  });
}

function sizeOf(record: Partial<CacheRecord> | undefined): number {
  return typeof record?.size === 'number' ? record.size : 0;
}

function lookUpIndexedDB(): IDBFactory | undefined {
  return typeof indexedDB === 'undefined' ? undefined : indexedDB;
}

/** Bounded store in the web view's IndexedDB that survives restarts. */
export class PersistentCache {
  readonly config: PersistentCacheConfig;
  private db: IDBDatabase | null = null;
  private initPromise: Promise<void> | null = null;
  private currentSize = 0;
  private readonly factory: () => IDBFactory | undefined;

  constructor(
    config: Partial<PersistentCacheConfig> = {},
    factory: () => IDBFactory | undefined = lookUpIndexedDB,
  ) {
    this.config = { ...DEFAULT_PERSISTENT_CONFIG, ...config };
    this.factory = factory;
  }

  get totalSize(): number {
    return this.currentSize;
  }

  /** Opens the database once per run; a failed open stays failed. */
  init(): Promise<void> {
    this.initPromise ??= this.open();
    return this.initPromise;
  }

  private async open(): Promise<void> {
    const factory = this.factory();
    if (!factory) {
      console.warn('IndexedDB not supported, falling back to memory cache');
      return;
    }
    try {
      this.db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = factory.open(CACHE_DB_NAME, CACHE_DB_VERSION);
        request.onupgradeneeded = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains(CACHE_STORE)) {
            const store = db.createObjectStore(CACHE_STORE, { keyPath: 'key' });
            store.createIndex('timestamp', 'timestamp', { unique: false });
            store.createIndex('expiresAt', 'expiresAt', { unique: false });
          }
          if (!db.objectStoreNames.contains(SYNC_QUEUE_STORE)) {
            const queue = db.createObjectStore(SYNC_QUEUE_STORE, { keyPath: 'id', autoIncrement: true });
            queue.createIndex('timestamp', 'timestamp', { unique: false });
            queue.createIndex('type', 'type', { unique: false });
          }
          if (!db.objectStoreNames.contains(METADATA_STORE)) {
            db.createObjectStore(METADATA_STORE, { keyPath: 'key' });
          }
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error ?? new Error('IndexedDB open failed'));
      });
    } catch (error) {
      console.error('Failed to open IndexedDB:', error);
      throw error;
    }
    this.currentSize = await this.sumStoredSizes();
  }

  private async sumStoredSizes(): Promise<number> {
    try {
      const tx = this.db!.transaction(CACHE_STORE, 'readonly');
      const records = await requestResult(tx.objectStore(CACHE_STORE).getAll() as IDBRequest<CacheRecord[]>);
      return records.reduce((total, record) => total + sizeOf(record), 0);
    } catch {
      return 0;
    }
  }

  /**
   * `stillWanted`, when given, is asked right before the write's transaction
   * opens: a write that is no longer wanted (the cache was cleared while it
   * waited) stores nothing. Transactions run in the order they open, so a
   * clear opened after that check also removes what the write stores.
   */
  async set(key: string, value: unknown, ttl?: number, stillWanted?: () => boolean): Promise<boolean> {
    await this.init();
    const db = this.db;
    if (!db) return false;
    const size = getDataSize(value);
    await this.evictIfNeeded(db, size);
    if (stillWanted && !stillWanted()) return false;
    const now = Date.now();
    const record: CacheRecord = {
      key,
      data: value,
      timestamp: now,
      expiresAt: now + (ttl || this.config.defaultTTL),
      size,
    };
    try {
      const tx = db.transaction(CACHE_STORE, 'readwrite');
      const done = transactionDone(tx);
      const store = tx.objectStore(CACHE_STORE);
      let replaced = 0;
      // Read the replaced record in the same transaction so the total loses
      // exactly what the put overwrote.
      const previous = store.get(key) as IDBRequest<CacheRecord | undefined>;
      previous.onsuccess = () => {
        replaced = sizeOf(previous.result);
      };
      try {
        store.put(record);
      } catch (error) {
        // A value the browser cannot clone: nothing may be kept of this write.
        tx.abort();
        await done.catch(() => undefined);
        throw error;
      }
      await done;
      this.currentSize = Math.max(0, this.currentSize + size - replaced);
      return true;
    } catch (error) {
      console.error('Failed to cache data:', error);
      return false;
    }
  }

  /** Deletes the oldest writes first until the new record fits with headroom. */
  private async evictIfNeeded(db: IDBDatabase, newSize: number): Promise<void> {
    if (this.currentSize + newSize <= this.config.maxSize) return;
    const target = newSize + this.config.maxSize * EVICTION_HEADROOM;
    let freed = 0;
    try {
      const tx = db.transaction(CACHE_STORE, 'readwrite');
      const done = transactionDone(tx);
      const cursorRequest = tx.objectStore(CACHE_STORE).index('timestamp').openCursor(null, 'next');
      cursorRequest.onsuccess = () => {
        const cursor = cursorRequest.result;
        if (!cursor || freed >= target) return;
        freed += sizeOf(cursor.value as CacheRecord);
        cursor.delete();
        cursor.continue();
      };
      await done;
    } catch {
      // The transaction rolled back: nothing was freed.
      return;
    }
    this.currentSize = Math.max(0, this.currentSize - freed);
  }

  async get(key: string): Promise<unknown> {
    await this.init();
    const db = this.db;
    if (!db) return null;
    let record: CacheRecord | undefined;
    try {
      const tx = db.transaction(CACHE_STORE, 'readonly');
      record = await requestResult(
        tx.objectStore(CACHE_STORE).get(key) as IDBRequest<CacheRecord | undefined>,
      );
    } catch (error) {
      console.error('Failed to get cached data:', error);
      return null;
    }
    if (!record) return null;
    if (record.expiresAt < Date.now()) {
      void this.delete(key);
      return null;
    }
    return record.data ?? null;
  }

  async has(key: string): Promise<boolean> {
    return (await this.get(key)) !== null;
  }

  async delete(key: string): Promise<boolean> {
    await this.init();
    const db = this.db;
    if (!db) return false;
    try {
      const tx = db.transaction(CACHE_STORE, 'readwrite');
      const done = transactionDone(tx);
      const store = tx.objectStore(CACHE_STORE);
      let removed = 0;
      const existing = store.get(key) as IDBRequest<CacheRecord | undefined>;
      existing.onsuccess = () => {
        if (existing.result) removed = sizeOf(existing.result);
        store.delete(key);
      };
      await done;
      this.currentSize = Math.max(0, this.currentSize - removed);
      return true;
    } catch {
      return false;
    }
  }

  async clear(): Promise<boolean> {
    await this.init();
    const db = this.db;
    if (!db) return false;
    try {
      const tx = db.transaction(CACHE_STORE, 'readwrite');
      const done = transactionDone(tx);
      tx.objectStore(CACHE_STORE).clear();
      await done;
      this.currentSize = 0;
      return true;
    } catch {
      return false;
    }
  }

  /** Removes every record whose expiry is at or before now. */
  async clearExpired(): Promise<number> {
    await this.init();
    const db = this.db;
    if (!db) return 0;
    let count = 0;
    let freed = 0;
    try {
      const tx = db.transaction(CACHE_STORE, 'readwrite');
      const done = transactionDone(tx);
      const range = IDBKeyRange.upperBound(Date.now());
      const cursorRequest = tx.objectStore(CACHE_STORE).index('expiresAt').openCursor(range);
      cursorRequest.onsuccess = () => {
        const cursor = cursorRequest.result;
        if (!cursor) return;
        count += 1;
        freed += sizeOf(cursor.value as CacheRecord);
        cursor.delete();
        cursor.continue();
      };
      await done;
    } catch {
      return 0;
    }
    this.currentSize = Math.max(0, this.currentSize - freed);
    return count;
  }
}
