// Fetched stored documents, shared by every viewer for half an hour, in memory only.
import { registerSessionEndCleanup } from '../session/sessionEnd';

export const DOCUMENT_CACHE_LIFETIME_MS = 30 * 60 * 1000;
export const DOCUMENT_CACHE_MAX_BYTES = 50 * 1024 * 1024;
export const DOCUMENT_CACHE_TRIM_RATIO = 0.7;

export interface DocumentCacheEntry {
  blob: Blob;
  /** Object address made from the blob, which the viewer shows. */
  url: string;
  /** When stored, in ms; reading does not renew it. */
  timestamp: number;
  size: number;
}

export class BlobCache {
  private readonly entries = new Map<string, DocumentCacheEntry>();

  constructor(
    private readonly now: () => number = () => Date.now(),
    private readonly revoke: (objectUrl: string) => void = (objectUrl) => URL.revokeObjectURL(objectUrl),
  ) {}

  get(address: string): DocumentCacheEntry | undefined {
    const entry = this.entries.get(address);
    if (!entry) return undefined;
    if (this.isExpired(entry)) {
      this.remove(address);
      return undefined;
    }
    return entry;
  }

  set(address: string, blob: Blob, objectUrl: string): void {
    this.cleanup();
    const previous = this.entries.get(address);
    if (previous && previous.url !== objectUrl) this.revoke(previous.url);
    this.entries.set(address, { blob, url: objectUrl, timestamp: this.now(), size: blob.size });
    console.log(`📦 Document mis en cache: ${address} (${(blob.size / 1024).toFixed(1)} KB)`);
  }

  remove(address: string): void {
    const entry = this.entries.get(address);
    if (!entry) return;
    this.revoke(entry.url);
    this.entries.delete(address);
  }

  /** Forgets every entry, releasing its object address. */
  clear(): void {
    for (const address of [...this.entries.keys()]) this.remove(address);
  }

  /** Drops expired entries, then the oldest stored until the rest fits 70 % of the limit. */
  cleanup(): void {
    let total = 0;
    for (const [address, entry] of [...this.entries]) {
      if (this.isExpired(entry)) this.remove(address);
      else total += entry.size;
    }
    if (total <= DOCUMENT_CACHE_MAX_BYTES) return;
    const target = DOCUMENT_CACHE_MAX_BYTES * DOCUMENT_CACHE_TRIM_RATIO;
    const oldestFirst = [...this.entries].sort(([, a], [, b]) => a.timestamp - b.timestamp);
    for (const [address, entry] of oldestFirst) {
      if (total <= target) break;
      this.remove(address);
      total -= entry.size;
    }
  }

  /** Total bytes held, expired entries included until the next cleanup. */
  get totalSize(): number {
    let total = 0;
    for (const entry of this.entries.values()) total += entry.size;
    return total;
  }

  private isExpired(entry: DocumentCacheEntry): boolean {
    return this.now() - entry.timestamp > DOCUMENT_CACHE_LIFETIME_MS;
  }
}

/** The one cache of the whole interface; a session's documents do not outlive it. */
export const DocumentBlobCache = new BlobCache();
registerSessionEndCleanup(() => DocumentBlobCache.clear());

export type DocumentKind = 'pdf' | 'image' | 'other';

const IMAGE_EXTENSIONS = ['.jpg', '.jpeg', '.png', '.gif', '.webp', '.bmp', '.svg'];

export function documentKind(document: {
  url: string;
  name?: string | null;
  mimeType?: string | null;
}): DocumentKind {
  const mime = (document.mimeType ?? '').toLowerCase();
  const url = (document.url ?? '').toLowerCase();
  const name = (document.name ?? '').toLowerCase();
  if (mime.includes('pdf') || url.endsWith('.pdf') || name.endsWith('.pdf')) return 'pdf';
  if (mime.startsWith('image/') || IMAGE_EXTENSIONS.some((ext) => url.endsWith(ext) || name.endsWith(ext))) {
    return 'image';
  }
  return 'other';
}
