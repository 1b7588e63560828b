import { readTokenExpiry } from './tokenExpiry';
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

type OutcomeListener = (outcome: RefreshOutcome) => void;
const listeners = new Set<OutcomeListener>();

/**
 * Hears the outcome of every exchange once, whoever started it, so that the
 * session's refresher reacts to a refusal even when a request set it off.
 */
export function onRefreshOutcome(listener: OutcomeListener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

let sessionExchange: RefreshExchange | null = null;

/** The exchange that requests use when they find the access token spent. */
export function setSessionRefreshExchange(exchange: RefreshExchange | null): void {
  sessionExchange = exchange;
}

/** A token this close to its expiry would arrive spent: it is renewed first. */
export const REQUEST_EXPIRY_MARGIN_MS = 1_000;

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
    const outcome: RefreshOutcome =
      readStoredToken(SESSION_KEYS.refreshToken) !== refreshToken ? { kind: 'stale' } : result;
    if (outcome.kind === 'success') storeTokenPair(outcome.accessToken, outcome.refreshToken);
    for (const listener of [...listeners]) {
      try {
        listener(outcome);
      } catch (error) {
        console.error('[Auth] Refresh listener failed', error);
      }
    }
    return outcome;
  })();
  inFlight.set(refreshToken, run);
  void run.then(() => {
    if (inFlight.get(refreshToken) === run) inFlight.delete(refreshToken);
  });
  return run;
}

/**
 * Holds a request back while the stored refresh token is being exchanged, and
 * starts that exchange when the stored access token has run out, so that the
 * request goes out with the fresh token instead of one the service refuses.
 * Whatever the exchange's outcome, the request then goes its way.
 */
export async function settleRefreshBeforeRequest(now: () => number = Date.now): Promise<void> {
  const refreshToken = readStoredToken(SESSION_KEYS.refreshToken);
  if (!refreshToken) return;
  const pending = inFlight.get(refreshToken);
  if (pending) {
    await pending;
    return;
  }
  const token = readStoredToken(SESSION_KEYS.token);
  if (!token || !sessionExchange) return;
  const expiry = readTokenExpiry(token);
  if (!expiry.known || expiry.expiresAtMs - now() > REQUEST_EXPIRY_MARGIN_MS) return;
  await shareRefresh(refreshToken, sessionExchange);
}

/** A token pair out of a refresh answer's `refreshToken` field, when it holds both. */
export function tokenPairOf(payload: unknown): { accessToken: string; refreshToken: string } | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { accessToken, refreshToken } = payload as { accessToken?: unknown; refreshToken?: unknown };
  if (typeof accessToken !== 'string' || accessToken === '') return null;
  if (typeof refreshToken !== 'string' || refreshToken === '') return null;
  return { accessToken, refreshToken };
}
