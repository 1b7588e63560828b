import { useApolloClient } from '@apollo/client';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useOnReconnect } from '../network/useNetworkStatus';
import { useAuth } from '../session/AuthContext';
import { cacheManager } from './CacheManager';
import { prefetchSchoolData } from './prefetchSchoolData';

/**
 * Opens the local query cache at start, fills it once per sign-in and again on
 * reconnection, and empties it at every sign-out.
 */
export function CacheProvider({ children }: { children: ReactNode }) {
  const client = useApolloClient();
  const { user, isAuthenticated } = useAuth();
  const schoolId = user?.schoolId || null;
  const [initialised, setInitialised] = useState(false);
  const prefetchStarted = useRef(false);
  const wasAuthenticated = useRef(isAuthenticated);

  useEffect(() => {
    let active = true;
    cacheManager.init().then(
      () => {
        if (active) setInitialised(true);
      },
      (error: unknown) => console.error('[CacheProvider] Failed to init CacheManager:', error),
    );
    return () => {
      active = false;
    };
  }, []);

  useEffect(() => {
    if (!initialised || !isAuthenticated || !schoolId || prefetchStarted.current) return;
    prefetchStarted.current = true;
    prefetchSchoolData(client, schoolId).catch((error: unknown) =>
      console.error('[CacheProvider] Prefetch failed:', error),
    );
  }, [initialised, isAuthenticated, schoolId, client]);

  useEffect(() => {
    const signedOut = wasAuthenticated.current && !isAuthenticated;
    wasAuthenticated.current = isAuthenticated;
    if (!signedOut) return;
    prefetchStarted.current = false;
    // Cleared even while the open is still pending or after it failed: the
    // next session must never see this one's answers, not even from memory.
    cacheManager.clear().catch((error: unknown) => console.error('[CacheProvider] Cleanup failed:', error));
  }, [isAuthenticated]);

  useOnReconnect(() => {
    if (!isAuthenticated || !schoolId) return;
    prefetchSchoolData(client, schoolId).catch((error: unknown) =>
      console.error('[CacheProvider] Reconnect prefetch failed:', error),
    );
  });

  return <>{children}</>;
}
