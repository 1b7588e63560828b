import type { ApolloClient, DocumentNode } from '@apollo/client';

export interface PageRows<T> {
  rows: readonly T[];
  hasMore: boolean;
}

/**
 * Every row of a paged list, page after page. Each page starts after the rows
 * received so far: a service may answer fewer rows than asked for.
 */
export async function readEveryPage<T>(fetchPage: (skip: number) => Promise<PageRows<T>>): Promise<T[]> {
  const rows: T[] = [];
  for (;;) {
    const page = await fetchPage(rows.length);
    rows.push(...page.rows);
    if (!page.hasMore || page.rows.length === 0) return rows;
  }
}

const CLASS_PAGE = 100;

interface ClassPageData<C> {
  classesPaginated: { classes: C[]; hasMore: boolean } | null;
}

/** Every class of the school through a `classesPaginated` document, 100 a page, from the network. */
export function readEveryClass<C>(
  client: ApolloClient<unknown>,
  query: DocumentNode,
  schoolId: string,
): Promise<C[]> {
  return readEveryPage(async (skip) => {
    const answer = await client.query<ClassPageData<C>>({
      query,
      variables: { schoolId, skip, take: CLASS_PAGE },
      fetchPolicy: 'network-only',
      errorPolicy: 'all',
    });
    const page = answer.data?.classesPaginated;
    if (answer.errors?.length || !page) throw new Error(answer.errors?.[0]?.message ?? 'no answer');
    return { rows: page.classes, hasMore: page.hasMore };
  });
}
