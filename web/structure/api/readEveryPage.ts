import type { ApolloClient, DocumentNode } from '@apollo/client';
import { readEveryPageOf } from '../../app/requests/readEveryPage';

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
  return readEveryPageOf<ClassPageData<C>, C>(
    client,
    query,
    (skip) => ({ schoolId, skip, take: CLASS_PAGE }),
    (data) =>
      data?.classesPaginated && {
        rows: data.classesPaginated.classes,
        hasMore: data.classesPaginated.hasMore,
      },
  );
}
