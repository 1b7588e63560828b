import { describe, expect, it } from 'vitest';
import type { GetClassesPaginatedData } from '../api/classOperations';
import { classesPageCacheKey, mergeNextPage, withoutClass } from './useClassesData';

const page = (ids: string[], fields: Partial<GetClassesPaginatedData['classesPaginated']> = {}) => ({
  classesPaginated: {
    classes: ids.map((id) => ({ id, name: id })),
    total: 60,
    skip: 0,
    take: 20,
    hasMore: true,
    stats: null,
    ...fields,
  },
});

describe('the cached list answer', () => {
  it('appends the next page and takes every other field from it', () => {
    const merged = mergeNextPage(page(['a', 'b']), page(['c'], { skip: 40, hasMore: false, total: 41 }));
    expect(merged.classesPaginated.classes.map((c) => c.id)).toEqual(['a', 'b', 'c']);
    expect(merged.classesPaginated).toMatchObject({ skip: 40, hasMore: false, total: 41 });
  });

  it('merges pages by id: a class met again on the next page is held once, with its newer answer', () => {
    const next = page(['b', 'c']);
    next.classesPaginated.classes[0].name = 'b renamed';
    const merged = mergeNextPage(page(['a', 'b']), next);
    expect(merged.classesPaginated.classes.map((c) => [c.id, c.name])).toEqual([
      ['a', 'a'],
      ['b', 'b renamed'],
      ['c', 'c'],
    ]);
  });

  it('a deletion drops the class and lowers the total once', () => {
    const after = withoutClass(page(['a', 'b']), 'a');
    expect(after.classesPaginated.classes.map((c) => c.id)).toEqual(['b']);
    expect(after.classesPaginated.total).toBe(59);
    // A class the page does not hold leaves the answer, total included, as it was.
    expect(withoutClass(after, 'zz')).toBe(after);
  });

  it('keys each search and cycle apart, and never as another page’s key', () => {
    expect(classesPageCacheKey('s1')).toBe('classes-page:s1');
    expect(classesPageCacheKey('s1', '6e', 'PRIMAIRE')).toBe('classes-page:s1:q:6e:c:PRIMAIRE');
    expect(classesPageCacheKey('s1')).not.toBe('classes:s1');
  });
});
