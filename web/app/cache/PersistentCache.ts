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

/** The value's JSON text; undefined when it has none (a function, a cycle). */
export function jsonText(value: unknown): string | undefined {
  try {
    const text = JSON.stringify(value) as string | undefined;
    return typeof text === 'string' ? text : undefined;
  } catch {
    return undefined;
  }
}

/**
 * Bytes of the text in UTF-8, counted without encoding a copy of it (a list
 * of thousands of pupils is megabytes). A lone surrogate counts as the
 * replacement character's three bytes, as the encoder writes it.
 */
export function utf8Length(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    if (unit < 0x80) bytes += 1;
    else if (unit < 0x800) bytes += 2;
    else if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < text.length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        bytes += 4;
        i += 1;
      } else bytes += 3;
    } else bytes += 3;
  }
  return bytes;
}

/** Bytes of a JSON text in UTF-8; 0 when there is none. */
export function dataSizeOfText(text: string | undefined): number {
  return text === undefined ? 0 : utf8Length(text);
}

/** Bytes of the value's JSON text in UTF-8; 0 when it has none. */
export function getDataSize(value: unknown): number {
  return dataSizeOfText(jsonText(value));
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
  /**
   * Size of each record this instance opened or wrote, and whether its data is
   * empty: a write learns what it replaces, and a presence check its answer,
   * without reading the record back.
   */
  private readonly known = new Map<string, { size: number; empty: boolean }>();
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
      for (const record of records) {
        this.known.set(record.key, {
          size: sizeOf(record),
          empty: record.data === null || record.data === undefined,
        });
      }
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
  async set(
    key: string,
    value: unknown,
    ttl?: number,
    stillWanted?: () => boolean,
    /** `getDataSize(value)`, when the caller has measured the value already. */
    measured?: number,
  ): Promise<boolean> {
    await this.init();
    const db = this.db;
    if (!db) return false;
    const size = measured ?? getDataSize(value);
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
      let replaced = this.known.get(key)?.size ?? 0;
      // A record this instance never saw (another one wrote it): read it in the
      // same transaction so the total loses exactly what the put overwrote.
      if (!this.known.has(key)) {
        const previous = store.get(key) as IDBRequest<CacheRecord | undefined>;
        previous.onsuccess = () => {
          replaced = sizeOf(previous.result);
        };
      }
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
      this.known.set(key, { size, empty: value === null || value === undefined });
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
    const evicted: string[] = [];
    try {
      const tx = db.transaction(CACHE_STORE, 'readwrite');
      const done = transactionDone(tx);
      const cursorRequest = tx.objectStore(CACHE_STORE).index('timestamp').openCursor(null, 'next');
      cursorRequest.onsuccess = () => {
        const cursor = cursorRequest.result;
        if (!cursor || freed >= target) return;
        freed += sizeOf(cursor.value as CacheRecord);
        evicted.push(cursor.primaryKey as string);
        cursor.delete();
        cursor.continue();
      };
      await done;
    } catch {
      // The transaction rolled back: nothing was freed.
      return;
    }
    for (const key of evicted) this.known.delete(key);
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
    await this.init();
    const db = this.db;
    if (!db) return false;
    const known = this.known.get(key);
    // Written by another instance: only its data tells.
    if (!known) return (await this.get(key)) !== null;
    let present = false;
    let expired = false;
    try {
      // Whether the record is there and past its expiry, from the key and the
      // expiry index, without its data.
      const tx = db.transaction(CACHE_STORE, 'readonly');
      const store = tx.objectStore(CACHE_STORE);
      const count = store.count(key);
      const past = store.index('expiresAt').getAllKeys(IDBKeyRange.upperBound(Date.now(), true));
      await transactionDone(tx);
      present = count.result > 0;
      expired = (past.result as IDBValidKey[]).includes(key);
    } catch (error) {
      console.error('Failed to get cached data:', error);
      return false;
    }
    if (!present) return false;
    if (expired) {
      void this.delete(key);
      return false;
    }
    return !known.empty;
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
      this.known.delete(key);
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
      this.known.clear();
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
    const expiredKeys: string[] = [];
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
        expiredKeys.push(cursor.primaryKey as string);
        cursor.delete();
        cursor.continue();
      };
      await done;
    } catch {
      return 0;
    }
    this.currentSize = Math.max(0, this.currentSize - freed);
    for (const key of expiredKeys) this.known.delete(key);
    return count;
  }
}
