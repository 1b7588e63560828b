import { LocalStorageService } from '../services/LocalStorageService';
import { NavigationService } from '../services/NavigationService';
import { SESSION_KEY_LIST } from './types';

export const FORCE_LOGOUT_BLOCK_MS = 2000;

const AUTH_PATHS = new Set(['/login', '/initialize-password']);

let terminateSession: (() => void) | null = null;
let blocked = false;
let blockTimer: ReturnType<typeof setTimeout> | undefined;

/** The session provider hands over how to end its in-memory session. */
export function setSessionTerminator(terminator: (() => void) | null): void {
  terminateSession = terminator;
}

export function isOnAuthPage(pathname: string = window.location.pathname): boolean {
  return AUTH_PATHS.has(pathname);
}

/**
 * Ends the session after the service rejected the token. A burst of rejected
 * answers ends it, and navigates, only once per block window.
 */
export function forceLogout(): void {
  if (blocked) return;
  if (isOnAuthPage()) return;
  for (const key of SESSION_KEY_LIST) LocalStorageService.removeItem(key);
  terminateSession?.();
  NavigationService.redirectToLogin();
  blocked = true;
  blockTimer = setTimeout(() => {
    blocked = false;
    blockTimer = undefined;
  }, FORCE_LOGOUT_BLOCK_MS);
}

/** For tests: lifts the block at once. */
export function resetForceLogoutBlock(): void {
  if (blockTimer !== undefined) clearTimeout(blockTimer);
  blockTimer = undefined;
  blocked = false;
}
