import type { FetchResult } from '@apollo/client';
import { runRequest } from '../../../app/requests/outcome';

/**
 * Sends one action through the shared runner: null when the service took it,
 * else the service's own message (a refusal inside the data included), or the
 * unreachable text when no answer came.
 */
export async function refusalOf(
  send: () => Promise<Pick<FetchResult<unknown>, 'data' | 'errors'>>,
  fallback = "L'action n'a pas pu être envoyée",
): Promise<string | null> {
  const outcome = await runRequest(send);
  if (outcome.ok) return null;
  return outcome.message ?? outcome.reason ?? fallback;
}
