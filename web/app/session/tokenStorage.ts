import { LocalStorageService } from '../services/LocalStorageService';
import { noteIssuedToken } from './tokenExpiry';
import { SESSION_KEYS } from './types';

/**
 * The stored text of a token key, as written. Tokens are raw text, so they are
 * not read through JSON parsing: an opaque token that happens to look like a
 * number or `true` must come back unchanged.
 */
export function readStoredToken(
  key: typeof SESSION_KEYS.token | typeof SESSION_KEYS.refreshToken,
): string | null {
  if (!LocalStorageService.isAvailable()) return null;
  try {
    const raw = window.localStorage.getItem(key);
    return raw === null || raw === '' ? null : raw;
  } catch {
    return null;
  }
}

/** Stores the pair the service has just issued. */
export function storeTokenPair(accessToken: string, refreshToken: string): void {
  noteIssuedToken(accessToken);
  LocalStorageService.setItem(SESSION_KEYS.token, accessToken);
  LocalStorageService.setItem(SESSION_KEYS.refreshToken, refreshToken);
}
