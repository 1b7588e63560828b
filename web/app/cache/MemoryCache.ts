export interface MemoryCacheConfig {
  maxEntries: number;
  /** Estimated bytes. */
  maxSize: number;
  /** Milliseconds. */
  defaultTTL: number;
}

export const DEFAULT_MEMORY_CONFIG: MemoryCacheConfig = {
  maxEntries: 500,
  maxSize: 10 * 1024 * 1024,
  defaultTTL: 5 * 60 * 1000,
};

interface MemoryEntry {
  value: unknown;
  expiresAt: number;
  size: number;
}

/** Bytes of a JSON text as UTF-16; 1024 when there is none. */
export function estimateSizeOfText(text: string | undefined): number {
  return text === undefined ? 1024 : text.length * 2;
}

/** Bytes of the value's JSON text as UTF-16; 1024 when it has none. */
export function estimateSize(value: unknown): number {
  try {
    const text = JSON.stringify(value) as string | undefined;
    return estimateSizeOfText(typeof text === 'string' ? text : undefined);
  } catch {
    return 1024;
  }
}

/** Bounded in-memory table with least-recently-used eviction. */
export class MemoryCache {
  readonly config: MemoryCacheConfig;
  private readonly cache = new Map<string, MemoryEntry>();
  /** Least recently used first; each key at most once. */
  private accessOrder: string[] = [];
  private currentSize = 0;

  constructor(config: Partial<MemoryCacheConfig> = {}) {
    this.config = { ...DEFAULT_MEMORY_CONFIG, ...config };
  }

  get size(): number {
    return this.cache.size;
  }

  get totalSize(): number {
    return this.currentSize;
  }

  /** Held keys, least recently used first. */
  keys(): string[] {
    return [...this.accessOrder];
  }

  /** `measured`: `estimateSize(value)`, when the caller has it already. */
  set(key: string, value: unknown, ttl?: number, measured?: number): void {
    const size = measured ?? estimateSize(value);
    const held = this.cache.get(key);
    // The held entry keeps its place (and counts as held) until it is replaced
    // below; only its size leaves the total now.
    if (held) this.currentSize -= held.size;
    this.currentSize += size;

    while (
      (this.cache.size >= this.config.maxEntries || this.currentSize >= this.config.maxSize) &&
      this.accessOrder.length > 0
    ) {
      const oldest = this.accessOrder.shift() as string;
      const entry = this.cache.get(oldest);
      if (!entry) continue;
      this.cache.delete(oldest);
      if (oldest !== key) this.currentSize -= entry.size;
    }

    this.cache.set(key, { value, expiresAt: Date.now() + (ttl || this.config.defaultTTL), size });
    this.touch(key);
  }

  get(key: string): unknown {
    const entry = this.cache.get(key);
    if (!entry) return null;
    if (entry.expiresAt < Date.now()) {
      this.delete(key);
      return null;
    }
    this.touch(key);
    return entry.value;
  }

  has(key: string): boolean {
    const entry = this.cache.get(key);
    if (!entry) return false;
    if (entry.expiresAt < Date.now()) {
      this.delete(key);
      return false;
    }
    return true;
  }

  delete(key: string): boolean {
    const entry = this.cache.get(key);
    if (!entry) return false;
    this.currentSize -= entry.size;
    this.cache.delete(key);
    this.removeFromOrder(key);
    return true;
  }

  clear(): void {
    this.cache.clear();
    this.accessOrder = [];
    this.currentSize = 0;
  }

  clearExpired(): number {
    const now = Date.now();
    let removed = 0;
    for (const [key, entry] of [...this.cache]) {
      if (entry.expiresAt < now) {
        this.delete(key);
        removed += 1;
      }
    }
    return removed;
  }

  private touch(key: string): void {
    this.removeFromOrder(key);
    this.accessOrder.push(key);
  }

  private removeFromOrder(key: string): void {
    const index = this.accessOrder.indexOf(key);
    if (index !== -1) this.accessOrder.splice(index, 1);
  }
}
