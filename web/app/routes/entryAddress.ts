import { readStoredSession } from '../session/storedSession';

/** The document the window opens; no route shows it. */
export const ENTRY_DOCUMENT = '/index.html';

/**
 * Where the route table sends the entry document: the dashboard when a session
 * is stored (its guard waits for the session), the sign-in page otherwise.
 */
export function entryAddress(): string {
  return readStoredSession().token ? '/dashboard' : '/login';
}
