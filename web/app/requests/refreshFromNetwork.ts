import type { ApolloClient, DocumentNode, OperationVariables } from '@apollo/client';
import { runRequest, SERVICE_UNREACHABLE } from './outcome';

export type RefreshOutcome =
  | { ok: true }
  /** `message`: the service's own words, null when it was not reached; `reason`: ready to show. */
  | { ok: false; message: string | null; reason: string };

/**
 * Asks the network again for a query whose answer a page draws from the client's cache (a cached
 * query's own refetch reports no failure); the answer reaches the page through that cache.
 */
export async function refreshFromNetwork(
  client: ApolloClient<unknown>,
  query: DocumentNode,
  variables: OperationVariables,
): Promise<RefreshOutcome> {
  const outcome = await runRequest(() =>
    client.query({ query, variables, fetchPolicy: 'network-only', errorPolicy: 'all' }),
  );
  if (outcome.ok) return { ok: true };
  return { ok: false, message: outcome.message, reason: outcome.reason ?? SERVICE_UNREACHABLE };
}
