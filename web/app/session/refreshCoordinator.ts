import { readTokenExpiry } from './tokenExpiry';
import { readStoredToken, storeTokenPair } from './tokenStorage';
import { SESSION_KEYS, type SessionUser } from './types';

/** What one exchange of a refresh token with the service came to. */
export type RefreshExchangeResult =
  /** `user`: the account as the service sees it now, when the exchange selects it. */
  | { kind: 'success'; accessToken: string; refreshToken: string; user?: SessionUser }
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

/** Waits between the exchanges of a request that holds a spent token. */
export const SPENT_TOKEN_RETRY_DELAYS_MS: readonly number[] = [500, 1_500];

/**
 * The failure of a request held back because its access token is spent and no
 * new one could be had (the service did not answer the exchange, or refused
 * it). It travels as a transport failure: the page shows the service as
 * unreachable, and the session ends only when the service refused the token.
 */
export class SpentTokenError extends Error {
  constructor() {
    super('Failed to fetch: the access token has expired and could not be renewed');
    this.name = 'SpentTokenError';
  }
}

function isSpent(token: string, now: () => number): boolean {
  const expiry = readTokenExpiry(token);
  return expiry.known && expiry.expiresAtMs - now() <= REQUEST_EXPIRY_MARGIN_MS;
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Holds a request back while the stored refresh token is being exchanged, and
 * starts that exchange when the stored access token has run out, so that the
 * request goes out with the fresh token instead of one the service refuses.
 * An exchange that fails without a refusal is tried again; when the token is
 * still spent after that (or the service refused it), the request is not sent
 * at all: it fails with `SpentTokenError`, since a spent token would only be
 * answered UNAUTHENTICATED and end a session that the service never ended.
 */
export async function settleRefreshBeforeRequest(
  now: () => number = Date.now,
  wait: (ms: number) => Promise<void> = sleep,
): Promise<void> {
  const first = readStoredToken(SESSION_KEYS.refreshToken);
  if (!first) return;
  const pending = inFlight.get(first);
  if (pending) await pending;

  // Bounded: a renewed token that is spent already (a clock far off) ends the loop too.
  for (let exchanges = 0; ; exchanges += 1) {
    const token = readStoredToken(SESSION_KEYS.token);
    // Nothing known to be spent: the request goes with what is stored.
    if (!token || !isSpent(token, now)) return;
    const refreshToken = readStoredToken(SESSION_KEYS.refreshToken);
    if (!refreshToken || !sessionExchange) return;
    if (exchanges > SPENT_TOKEN_RETRY_DELAYS_MS.length) throw new SpentTokenError();
    const outcome = await shareRefresh(refreshToken, sessionExchange);
    if (outcome.kind === 'refused') throw new SpentTokenError();
    if (outcome.kind !== 'success' && exchanges < SPENT_TOKEN_RETRY_DELAYS_MS.length) {
      await wait(SPENT_TOKEN_RETRY_DELAYS_MS[exchanges]);
    }
  }
}

/** The account of a refresh answer's `refreshToken` field, when it names one fully. */
export function accountOf(payload: unknown): SessionUser | undefined {
  const user = (payload as { user?: unknown } | null)?.user as Partial<SessionUser> | null | undefined;
  if (!user || typeof user !== 'object') return undefined;
  if (typeof user.id !== 'string' || typeof user.role !== 'string' || typeof user.schoolId !== 'string') {
    return undefined;
  }
  if (!('allowedPages' in user)) return undefined;
  return user as SessionUser;
}

/** A token pair out of a refresh answer's `refreshToken` field, when it holds both. */
export function tokenPairOf(payload: unknown): { accessToken: string; refreshToken: string } | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { accessToken, refreshToken } = payload as { accessToken?: unknown; refreshToken?: unknown };
  if (typeof accessToken !== 'string' || accessToken === '') return null;
  if (typeof refreshToken !== 'string' || refreshToken === '') return null;
  return { accessToken, refreshToken };
}
