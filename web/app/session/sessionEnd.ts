type Cleanup = () => void;

const cleanups = new Set<Cleanup>();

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

export function runSessionEndCleanups(): void {
  for (const cleanup of [...cleanups]) {
    try {
      cleanup();
    } catch (error) {
      console.error('[Auth] Session cleanup failed', error);
    }
  }
}
