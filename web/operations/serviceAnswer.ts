import type { FetchResult } from '@apollo/client';

/** Shown when the service could not be reached or gave no reason. */
export const SERVICE_UNREACHABLE = 'Le service est injoignable. Veuillez réessayer.';

/** The service's first error of an answer, or null when it carries none. */
export function firstServiceError(result: Pick<FetchResult<unknown>, 'errors'>): string | null {
  const message = result.errors?.[0]?.message;
  return result.errors?.length ? message || SERVICE_UNREACHABLE : null;
}

/** The reason a request failed before any answer came back. */
export function failureReason(failure: unknown): string {
  const graphQLErrors = (failure as { graphQLErrors?: readonly { message?: string }[] } | null)
    ?.graphQLErrors;
  return graphQLErrors?.[0]?.message || SERVICE_UNREACHABLE;
}

/**
 * Runs a mutation and gives null once the service took it, else the reason to
 * show: its first error, or the fixed text when it was not reached.
 */
export async function refusalOf(run: () => Promise<FetchResult<unknown>>): Promise<string | null> {
  try {
    return firstServiceError(await run());
  } catch (failure) {
    return failureReason(failure);
  }
}

/** What a dialog's handler answers: the reason the service refused, or nothing once it took the request. */
export type Outcome = Promise<string | null | undefined> | void;
