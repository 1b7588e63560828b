import { describe, expect, it, vi } from 'vitest';
import { readEveryPage } from './readEveryPage';

describe('reading every page', () => {
  it.each([
    ['full pages', [3, 3, 1], [0, 3, 6], false],
    ['a service that answers fewer rows than asked', [2, 2, 1], [0, 2, 4], false],
    ['an empty page that still says more', [2, 0], [0, 2], true],
  ])('with %s asks from the rows received so far', async (_what, sizes, skips, alwaysMore) => {
    let next = 0;
    const fetchPage = vi.fn(async (_skip: number) => {
      const size = sizes[fetchPage.mock.calls.length - 1];
      const rows = Array.from({ length: size }, () => next++);
      return { rows, hasMore: alwaysMore || fetchPage.mock.calls.length < sizes.length };
    });
    const rows = await readEveryPage(fetchPage);
    expect(fetchPage.mock.calls.map(([skip]) => skip)).toEqual(skips);
    expect(rows).toEqual(Array.from({ length: next }, (_, i) => i));
  });

  it('passes a failed page on', async () => {
    await expect(readEveryPage(async () => Promise.reject(new Error('hors ligne')))).rejects.toThrow(
      'hors ligne',
    );
  });
});
