type Cleanup = () => void;

const cleanups = new Set<Cleanup>();

/** Moves on at every end of a session and at every sign-in. */
let sessionCount = 0;

/**
 * A check that holds while the session in which it was taken lasts. Work begun
 * in one session (a loop of requests, a late answer and what it reports) stops
 * there: each request goes with the token stored when it is sent, so a loop
 * that went on would act for the next account, and a late notice would be
 * shown to it.
 */
export function sessionScope(): () => boolean {
  const taken = sessionCount;
  return () => taken === sessionCount;
}

/**
 * Browser-storage entries that hold one session's school data. They are
 * dropped by name, since the page that wrote one may not be loaded in this run
 * (a restart with a stored session, then a sign-out). An account's drafts are
 * not among them: they wait for the same account (see accountDrafts).
 */
export const SESSION_STORAGE_KEYS: readonly string[] = ['belvaren-schedule-store'];

/**
 * Persisted stores whose filters (search text, class and parent ids) belong to
 * the session, while their view and page-size choices are the window's: only
 * the filters are dropped.
 */
export const SESSION_FILTER_STORES: readonly string[] = ['student-store', 'parent-store'];

function dropStoredFilters(key: string): void {
  const text = window.localStorage.getItem(key);
  if (text === null) return;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    window.localStorage.removeItem(key);
    return;
  }
  const state = (stored as { state?: Record<string, unknown> } | null)?.state;
  if (!state || typeof state !== 'object') return;
  if (!('filters' in state)) return;
  delete state.filters;
  window.localStorage.setItem(key, JSON.stringify(stored));
}

/**
 * Registers work to run whenever a session ends (any way it ends), such as
 * emptying an in-memory store that holds the school's data, so the next user
 * in the same window never sees it. Returns the unregistration.
 */
export function registerSessionEndCleanup(cleanup: Cleanup): () => void {
  cleanups.add(cleanup);
  return () => {
    cleanups.delete(cleanup);
  };
}

export function dropSessionStorage(): void {
  try {
    for (const key of SESSION_STORAGE_KEYS) window.localStorage.removeItem(key);
    for (const key of SESSION_FILTER_STORES) dropStoredFilters(key);
  } catch {
    // Nothing to drop when storage cannot be reached.
  }
}

/** Closes the session's scopes, empties every registered store, then the session's storage entries. */
export function runSessionEndCleanups(): void {
  sessionCount += 1;
  for (const cleanup of [...cleanups]) {
    try {
      cleanup();
    } catch (error) {
      console.error('[Auth] Session cleanup failed', error);
    }
  }
  dropSessionStorage();
}
