import type { FetchResult } from '@apollo/client';
import {
  firstRefusal,
  outcomeOfFailure,
  runRequest,
  SERVICE_UNREACHABLE,
  type Outcome as RequestOutcome,
} from '../app/requests/outcome';

/** Shown when the service could not be reached or gave no reason. */
export { SERVICE_UNREACHABLE };

// These pages show the service's own words, without the "Erreur: " prefix.
function refusalText(outcome: RequestOutcome<unknown>): string | null {
  return outcome.ok ? null : (outcome.message ?? SERVICE_UNREACHABLE);
}

/** The service's first refusal of an answer (in its errors or inside its data), or null when it took the request. */
export function firstServiceError(result: Pick<FetchResult<unknown>, 'errors' | 'data'>): string | null {
  return firstRefusal(result);
}

/** The reason a request failed before any answer came back. */
export function failureReason(failure: unknown): string {
  return outcomeOfFailure(failure).message ?? SERVICE_UNREACHABLE;
}

/**
 * Runs a mutation and gives null once the service took it, else the reason to
 * show: its first refusal, or the unreachable text when it was not reached.
 */
export async function refusalOf(run: () => Promise<FetchResult<unknown>>): Promise<string | null> {
  return refusalText(await runRequest(run));
}

/** What a dialog's handler answers: the reason the service refused, or nothing once it took the request. */
export type Outcome = Promise<string | null | undefined> | void;
