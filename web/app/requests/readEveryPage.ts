import type { ApolloClient, DocumentNode, OperationVariables } from '@apollo/client';
import { runRequest, SERVICE_UNREACHABLE } from './outcome';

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

/**
 * Every row of a paged list read from the network through `query`, the page at `skip` asked with
 * `variables(skip)`; `first`, when given, stands for the page at 0. A page that did not come
 * rejects with the reason ready to show ("Erreur: …" or unreachable).
 */
export function readEveryPageOf<D, T>(
  client: ApolloClient<unknown>,
  query: DocumentNode,
  variables: (skip: number) => OperationVariables,
  pageOf: (data: D | null | undefined) => { rows: readonly T[]; hasMore: boolean } | null | undefined,
  first?: PageRows<T>,
): Promise<T[]> {
  return readEveryPage(async (skip) => {
    if (skip === 0 && first) return first;
    const outcome = await runRequest(() =>
      client.query<D>({ query, variables: variables(skip), fetchPolicy: 'network-only', errorPolicy: 'all' }),
    );
    const page = outcome.ok ? pageOf(outcome.data) : null;
    if (!page) throw new Error(outcome.reason ?? SERVICE_UNREACHABLE);
    return page;
  });
}
