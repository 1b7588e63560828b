import { describe, expect, it, vi } from 'vitest';
import { runSessionEndCleanups } from '../session/sessionEnd';
import { BlobCache, DOCUMENT_CACHE_LIFETIME_MS, DocumentBlobCache, documentKind } from './documentBlobCache';

const MIB = 1024 * 1024;

/** A blob whose size is all the cache reads. */
const blobOf = (bytes: number) => ({ size: bytes, type: 'application/pdf' }) as Blob;

function makeCache() {
  let now = 1_000_000;
  const revoked: string[] = [];
  const cache = new BlobCache(
    () => now,
    (url) => revoked.push(url),
  );
  vi.spyOn(console, 'log').mockImplementation(() => {});
  return { cache, revoked, advance: (ms: number) => (now += ms) };
}

describe('documentKind', () => {
  it.each([
    [{ url: 'https://f/x/contrat.PDF' }, 'pdf'],
    [{ url: 'https://f/x?id=1', mimeType: 'application/PDF' }, 'pdf'],
    [{ url: 'https://f/x.pdf?sig=1' }, 'other'],
    [{ url: 'https://f/x.pdf?sig=1', name: 'Diplome.pdf' }, 'pdf'],
    [{ url: 'https://f/photo.JPEG' }, 'image'],
    [{ url: 'https://f/blob', mimeType: 'image/webp' }, 'image'],
    [{ url: 'https://f/blob', name: 'scan.svg' }, 'image'],
    [{ url: 'https://f/cv.docx', mimeType: 'application/msword' }, 'other'],
  ])('%j is %s', (document, kind) => {
    expect(documentKind(document)).toBe(kind);
  });
});

describe('BlobCache', () => {
  it('keeps an entry for 30 minutes from storing, then forgets and revokes it', () => {
    const { cache, revoked, advance } = makeCache();
    cache.set('https://f/a.pdf', blobOf(10), 'blob:a');
    advance(DOCUMENT_CACHE_LIFETIME_MS);
    expect(cache.get('https://f/a.pdf')?.url).toBe('blob:a');
    advance(1);
    expect(cache.get('https://f/a.pdf')).toBeUndefined();
    expect(revoked).toEqual(['blob:a']);
  });

  it('logs the stored size in KB with one decimal', () => {
    const { cache } = makeCache();
    cache.set('https://f/a.pdf', blobOf(1536), 'blob:a');
    expect(console.log).toHaveBeenCalledWith('📦 Document mis en cache: https://f/a.pdf (1.5 KB)');
  });

  it('does not count the file being stored, then trims the oldest to 70 % on the next store', () => {
    const { cache, revoked, advance } = makeCache();
    for (let i = 0; i < 9; i += 1) {
      cache.set(`https://f/${i}`, blobOf(5 * MIB), `blob:${i}`);
      advance(1000);
    }
    cache.set('https://f/big', blobOf(10 * MIB), 'blob:big');
    expect(cache.totalSize).toBe(55 * MIB);
    expect(revoked).toEqual([]);

    advance(1000);
    cache.set('https://f/next', blobOf(1 * MIB), 'blob:next');
    // 55 MiB trimmed oldest first to at most 35 MiB (4 × 5 MiB dropped), then the new file added.
    expect(revoked).toEqual(['blob:0', 'blob:1', 'blob:2', 'blob:3']);
    expect(cache.totalSize).toBe(35 * MIB + 1 * MIB);
    expect(cache.get('https://f/4')).toBeDefined();
  });

  it('drops expired entries before counting', () => {
    const { cache, revoked, advance } = makeCache();
    cache.set('https://f/old', blobOf(40 * MIB), 'blob:old');
    advance(DOCUMENT_CACHE_LIFETIME_MS + 1);
    cache.set('https://f/a', blobOf(20 * MIB), 'blob:a');
    cache.set('https://f/b', blobOf(20 * MIB), 'blob:b');
    expect(revoked).toEqual(['blob:old']);
    expect(cache.totalSize).toBe(40 * MIB);
  });

  it('revokes a replaced object address and the address of a removed entry', () => {
    const { cache, revoked } = makeCache();
    cache.set('https://f/a', blobOf(1), 'blob:1');
    cache.set('https://f/a', blobOf(2), 'blob:2');
    expect(revoked).toEqual(['blob:1']);
    cache.remove('https://f/a');
    cache.remove('https://f/missing');
    expect(revoked).toEqual(['blob:1', 'blob:2']);
    expect(cache.get('https://f/a')).toBeUndefined();
  });
});

describe('the shared cache', () => {
  it('is emptied when the session ends, so the next user fetches afresh', () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    DocumentBlobCache.set('https://svc/files/schools/x/certificat.pdf', new Blob(['a']), 'blob:one');
    runSessionEndCleanups();
    expect(DocumentBlobCache.get('https://svc/files/schools/x/certificat.pdf')).toBeUndefined();
    expect(revoke).toHaveBeenCalledWith('blob:one');
  });
});
