import type { ApolloCache } from '@apollo/client';
import { describe, expect, it } from 'vitest';
import type { GetTeachersPageDataData } from '../../../app/graphql/operations/people';
import { appendTeacherPage, removeFromPageData, teacherFilterInput } from './teachersPageData';

type Row = GetTeachersPageDataData['teachers']['teachers'][number];
const rows = (...ids: string[]) => ids.map((id) => ({ id }) as Row);
const stats = (total: number) => ({ total }) as GetTeachersPageDataData['teachers']['stats'];
const answer = (ids: string[], total: number, hasMore: boolean, statTotal = total) =>
  ({
    teachers: { teachers: rows(...ids), total, skip: 0, take: 20, hasMore, stats: stats(statTotal) },
    subjects: [],
  }) as unknown as GetTeachersPageDataData;

/** Runs the cache update on `held`, as the client would on its cached answer. */
function removeFrom(held: GetTeachersPageDataData | null, id: string) {
  let written: GetTeachersPageDataData | null | undefined;
  const cache = {
    updateQuery: (_options: unknown, update: (data: GetTeachersPageDataData | null) => unknown) => {
      written = update(held) as GetTeachersPageDataData | null;
    },
  } as unknown as ApolloCache<unknown>;
  removeFromPageData(cache, { filter: teacherFilterInput('sch-lumiere', '', 'all', 'all') }, id);
  return written;
}

describe('the cached answer of the teachers page', () => {
  it('takes a further page after the rows held, with its total, hasMore and statistics', () => {
    const merged = appendTeacherPage(answer(['a', 'b'], 3, true, 9), answer(['c'], 3, false, 8));
    expect(merged.teachers.teachers.map((t) => t.id)).toEqual(['a', 'b', 'c']);
    expect(merged.teachers).toMatchObject({ total: 3, hasMore: false, stats: { total: 8 } });
  });

  it('keeps what it held when the further page brought nothing', () => {
    const held = answer(['a'], 1, true);
    expect(appendTeacherPage(held, undefined)).toBe(held);
  });

  it.each<[string, GetTeachersPageDataData | null, string, string[] | null, number | null]>([
    ['a held teacher leaves and the total drops by one', answer(['a', 'b'], 5, true), 'b', ['a'], 4],
    ['a teacher not held changes nothing, total included', answer(['a', 'b'], 5, true), 'z', ['a', 'b'], 5],
    ['the total never goes below zero', answer(['a'], 0, false), 'a', [], 0],
    ['nothing cached stays nothing', null, 'a', null, null],
  ])('on a deletion: %s', (_case, held, id, ids, total) => {
    const written = removeFrom(held, id);
    expect(written?.teachers.teachers.map((t) => t.id) ?? null).toEqual(ids);
    expect(written?.teachers.total ?? null).toBe(total);
  });
});
