import { readStoredToken, storeTokenPair } from './tokenStorage';
import { SESSION_KEYS } from './types';

/** What one exchange of a refresh token with the service came to. */
export type RefreshExchangeResult =
  | { kind: 'success'; accessToken: string; refreshToken: string }
  /** The service answered with GraphQL errors; the first one's message. */
  | { kind: 'refused'; message: string }
  /** The HTTP status lay outside 200 to 299. */
  | { kind: 'http-error'; status: number }
  /** The request failed, or its answer could not be read. */
  | { kind: 'exception'; error: unknown }
  /** An answer without a new token pair. */
  | { kind: 'empty' };

export type RefreshOutcome =
  | RefreshExchangeResult
  /** The session the refresh token belonged to ended while the answer was on its way. */
  | { kind: 'stale' };

export type RefreshExchange = (refreshToken: string) => Promise<RefreshExchangeResult>;

// Refresh tokens are single-use: two exchanges of the same one void each other
// and end the session. So every refresher of the page shares the exchange in
// flight for the stored token instead of sending its own.
const inFlight = new Map<string, Promise<RefreshOutcome>>();

export function isRefreshInFlight(refreshToken: string): boolean {
  return inFlight.has(refreshToken);
}

/**
 * Exchanges `refreshToken` through `exchange`, or joins the exchange already
 * under way for the same token. A new pair is stored only while that token is
 * still the stored one: after a sign-out (or a new sign-in) the late answer is
 * dropped, and the outcome is `stale` whatever the service said.
 */
export function shareRefresh(refreshToken: string, exchange: RefreshExchange): Promise<RefreshOutcome> {
  const pending = inFlight.get(refreshToken);
  if (pending) return pending;

  const run = (async (): Promise<RefreshOutcome> => {
    let result: RefreshExchangeResult;
    try {
      result = await exchange(refreshToken);
    } catch (error) {
      result = { kind: 'exception', error };
    }
    if (readStoredToken(SESSION_KEYS.refreshToken) !== refreshToken) return { kind: 'stale' };
    if (result.kind === 'success') storeTokenPair(result.accessToken, result.refreshToken);
    return result;
  })();
  inFlight.set(refreshToken, run);
  void run.then(() => {
    if (inFlight.get(refreshToken) === run) inFlight.delete(refreshToken);
  });
  return run;
}

/** A token pair out of a refresh answer's `refreshToken` field, when it holds both. */
export function tokenPairOf(payload: unknown): { accessToken: string; refreshToken: string } | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { accessToken, refreshToken } = payload as { accessToken?: unknown; refreshToken?: unknown };
  if (typeof accessToken !== 'string' || accessToken === '') return null;
  if (typeof refreshToken !== 'string' || refreshToken === '') return null;
  return { accessToken, refreshToken };
}
