import type { ApolloClient, DocumentNode } from '@apollo/client';
import { runRequest, SERVICE_UNREACHABLE } from '../../app/requests/outcome';

export interface PageRows<T> {
  rows: readonly T[];
  hasMore: boolean;
}

/**
 * Every row of a paged list, page after page. Each page starts after the rows
 * received so far: a service may answer fewer rows than asked for.
 */
export async function readEveryPage<T>(fetchPage: (skip: number) => Promise<PageRows<T>>): Promise<T[]> {
  // Rows with an id are merged by it: a row met on two pages (the list moved) is held once.
  const byId = new Map<unknown, T>();
  const rows: T[] = [];
  let received = 0;
  for (;;) {
    const page = await fetchPage(received);
    received += page.rows.length;
    for (const row of page.rows) {
      const id = (row as { id?: unknown } | null)?.id;
      if (id === undefined) rows.push(row);
      else if (!byId.has(id)) {
        byId.set(id, row);
        rows.push(row);
      } else rows[rows.indexOf(byId.get(id) as T)] = row;
      if (id !== undefined) byId.set(id, row);
    }
    if (!page.hasMore || page.rows.length === 0) return rows;
  }
}

const CLASS_PAGE = 100;

interface ClassPageData<C> {
  classesPaginated: { classes: C[]; hasMore: boolean } | null;
}

/**
 * Every class of the school through a `classesPaginated` document, 100 a page, from the network.
 * A page that did not come rejects with the reason ready to show ("Erreur: …" or unreachable).
 */
export function readEveryClass<C>(
  client: ApolloClient<unknown>,
  query: DocumentNode,
  schoolId: string,
): Promise<C[]> {
  return readEveryPage(async (skip) => {
    const outcome = await runRequest(() =>
      client.query<ClassPageData<C>>({
        query,
        variables: { schoolId, skip, take: CLASS_PAGE },
        fetchPolicy: 'network-only',
        errorPolicy: 'all',
      }),
    );
    const page = outcome.ok ? outcome.data?.classesPaginated : null;
    if (!page) throw new Error(outcome.reason ?? SERVICE_UNREACHABLE);
    return { rows: page.classes, hasMore: page.hasMore };
  });
}
