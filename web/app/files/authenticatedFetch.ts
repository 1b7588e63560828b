import { print } from 'graphql';
import { cacheManager } from '../cache/CacheManager';
import { API_URL } from '../graphql/config';
import { REFRESH_TOKEN_DIRECT } from '../graphql/operations/refresh';
import { LocalStorageService } from '../services/LocalStorageService';
import { shareRefresh, tokenPairOf, type RefreshExchange } from '../session/refreshCoordinator';
import { readStoredToken } from '../session/tokenStorage';
import { SESSION_KEYS, SESSION_KEY_LIST } from '../session/types';

export interface AuthenticatedFetchOptions extends RequestInit {
  /** Never refresh the access token for this request. */
  skipRefresh?: boolean;
  /** Whether a 401 may lead to a refresh and one repeated request (above 0). */
  maxRetries?: number;
}

export const AUTHENTICATION_REQUIRED = 'Authentication required';

/** How long a sign-out waits for the local query cache to empty before reloading. */
export const LOGOUT_CACHE_CLEAR_WAIT_MS = 2000;

const REFRESH_QUERY = print(REFRESH_TOKEN_DIRECT);

/** Loads a new document; a seam for tests, where the page cannot navigate. */
export const documentLoader = {
  load(path: string): void {
    window.location.assign(path);
  },
};

const exchangeDirectly: RefreshExchange = async (refreshToken) => {
  const response = await fetch(API_URL, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ query: REFRESH_QUERY, variables: { refreshToken } }),
  });
  if (!response.ok) return { kind: 'http-error', status: response.status };
  const answer = (await response.json()) as { data?: { refreshToken?: unknown } | null; errors?: unknown };
  if (Array.isArray(answer.errors) && answer.errors.length > 0) {
    const first = answer.errors[0] as { message?: unknown } | null;
    return { kind: 'refused', message: typeof first?.message === 'string' ? first.message : '' };
  }
  const pair = tokenPairOf(answer.data?.refreshToken);
  return pair ? { kind: 'success', ...pair } : { kind: 'empty' };
};

interface Renewal {
  token: string | null;
  /** The session the refresh token belonged to ended while the answer was on its way. */
  stale: boolean;
}

async function renewAccessToken(): Promise<Renewal> {
  const refreshToken = readStoredToken(SESSION_KEYS.refreshToken);
  if (!refreshToken) {
    console.warn('[Auth] No refresh token available');
    return { token: null, stale: false };
  }
  const outcome = await shareRefresh(refreshToken, exchangeDirectly);
  switch (outcome.kind) {
    case 'success':
      console.log('[Auth] Token refreshed successfully');
      return { token: outcome.accessToken, stale: false };
    case 'http-error':
      console.error('[Auth] Refresh token request failed:', outcome.status);
      return { token: null, stale: false };
    case 'refused':
      console.error('[Auth] Refresh token error:', outcome.message);
      return { token: null, stale: false };
    case 'exception':
      console.error('[Auth] Failed to refresh token:', outcome.error);
      return { token: null, stale: false };
    case 'stale':
      console.warn('[Auth] Refresh answer arrived after the session ended; ignored');
      return { token: null, stale: true };
    case 'empty':
      return { token: null, stale: false };
  }
}

/**
 * Exchanges the stored refresh token for a new pair and gives the new access
 * token, or null. Shares the exchange already in flight, if any, with the
 * session's own refresher.
 */
export async function refreshAccessToken(): Promise<string | null> {
  return (await renewAccessToken()).token;
}

/**
 * Ends the session after an authenticated file request could not be made
 * good: forgets the session and the local query cache, then loads the sign-in
 * page as a new document.
 */
export function triggerLogout(): void {
  console.warn('[Auth] Triggering logout due to authentication failure');
  for (const key of SESSION_KEY_LIST) LocalStorageService.removeItem(key);
  // The stored answers outlive a reload; they must be gone before the next document starts.
  const cleared = cacheManager
    .clear()
    .catch((error: unknown) => console.error('[Auth] Could not empty the local query cache', error));
  if (window.location.pathname === '/login') return;
  const wait = new Promise<void>((resolve) => setTimeout(resolve, LOGOUT_CACHE_CLEAR_WAIT_MS));
  void Promise.race([cleared, wait]).then(() => documentLoader.load('/login'));
}

/**
 * An HTTP request with the session's bearer token: renews an expired access
 * token once and repeats the request once; ends the session when the service
 * keeps refusing. Resolves with the last answer, whatever its status.
 */
export async function authenticatedFetch(
  url: string,
  options: AuthenticatedFetchOptions = {},
): Promise<Response> {
  const { skipRefresh = false, maxRetries = 1, ...init } = options;

  // A session that ended while its refresh was on its way is not ended again:
  // the keys stored by then may already belong to a new sign-in.
  let token = readStoredToken(SESSION_KEYS.token);
  if (!token) {
    console.warn('[Auth] No access token available');
    let stale = false;
    if (!skipRefresh) ({ token, stale } = await renewAccessToken());
    if (!token) {
      if (!stale) triggerLogout();
      throw new Error(AUTHENTICATION_REQUIRED);
    }
  }

  // A multipart body gets its content type, with its boundary, from the web view.
  const headers = new Headers(init.headers);
  headers.set('Authorization', `Bearer ${token}`);
  const response = await fetch(url, { ...init, headers });

  if (response.status !== 401 || skipRefresh || !(maxRetries > 0)) return response;

  console.log('[Auth] Received 401, attempting token refresh...');
  const { token: renewed, stale } = await renewAccessToken();
  if (!renewed) {
    console.error('[Auth] Token refresh failed');
    if (!stale) triggerLogout();
    return response;
  }
  headers.set('Authorization', `Bearer ${renewed}`);
  const repeated = await fetch(url, { ...init, headers });
  if (repeated.status === 401) {
    console.error('[Auth] Still 401 after token refresh');
    triggerLogout();
  }
  return repeated;
}
