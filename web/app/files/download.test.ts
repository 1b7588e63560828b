import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OBJECT_URL_LIFETIME_MS, saveBlob, saveUrl } from './download';

describe('download helper', () => {
  let clicked: { href: string; download: string; attached: boolean }[];
  let revoked: string[];

  beforeEach(() => {
    vi.useFakeTimers();
    clicked = [];
    revoked = [];
    URL.createObjectURL = vi.fn(() => 'blob:http://localhost/0b1e');
    URL.revokeObjectURL = vi.fn((url: string) => void revoked.push(url));
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.href, download: this.download, attached: document.body.contains(this) });
    });
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('clicks an attached link named after the file, removes it, and keeps the object address alive for a while', () => {
    saveBlob(new Blob(['%PDF-1.7']), 'bulletin-2024.pdf');
    expect(clicked).toEqual([{ href: 'blob:http://localhost/0b1e', download: 'bulletin-2024.pdf', attached: true }]);
    expect(document.querySelector('a')).toBeNull();
    vi.advanceTimersByTime(OBJECT_URL_LIFETIME_MS - 1);
    expect(revoked).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(revoked).toEqual(['blob:http://localhost/0b1e']);
  });

  it.each([
    ['an object address, released later', 'blob:http://localhost/abc', ['blob:http://localhost/abc']],
    ['a data address, nothing to release', 'data:text/csv;base64,YSxi', []],
    ['a web address, nothing to release', 'https://files.example.org/a.pdf', []],
  ])('saveUrl with %s', (_name, url, released) => {
    saveUrl(url, 'fichier.csv');
    expect(clicked.map((c) => c.href)).toEqual([url]);
    expect(revoked).toEqual([]);
    vi.runAllTimers();
    expect(revoked).toEqual(released);
  });
});
