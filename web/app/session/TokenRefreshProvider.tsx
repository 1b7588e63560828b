import { useApolloClient, type ApolloClient } from '@apollo/client';
import { useCallback, useEffect, useRef, type ReactNode } from 'react';
import { REFRESH_TOKEN } from '../graphql/operations/session';
import type { RefreshTokenData } from '../graphql/operations/refresh';
import { logger } from '../lib/logger';
import { useAuth } from './AuthContext';
import {
  accountOf,
  onRefreshOutcome,
  setSessionRefreshExchange,
  shareRefresh,
  tokenPairOf,
  type RefreshExchange,
} from './refreshCoordinator';
import { readTokenExpiry } from './tokenExpiry';
import { readStoredToken } from './tokenStorage';
import { SESSION_KEYS } from './types';

export const REFRESH_INTERVAL_MS = 780_000;
export const MIN_REFRESH_GAP_MS = 30_000;
export const EXPIRY_THRESHOLD_MS = 300_000;
export const ACTIVITY_CHECK_SPACING_MS = 10_000;

const ACTIVITY_EVENTS = ['mousedown', 'mousemove', 'keydown', 'scroll', 'touchstart', 'click'] as const;

/** Words of a refusal that mean the refresh token itself is no longer good. */
const REVOKED = /Invalid|expired|Unauthorized/;

/** Time left on the stored access token, or null when unknown. */
function timeLeftMs(): { left: number; expiresAtMs: number } | { left: null; error: unknown } | null {
  const token = readStoredToken(SESSION_KEYS.token);
  if (!token) return null;
  const expiry = readTokenExpiry(token);
  if (!expiry.known) return { left: null, error: expiry.error };
  return { left: expiry.expiresAtMs - Date.now(), expiresAtMs: expiry.expiresAtMs };
}

function exchangeThroughClient(client: ApolloClient<unknown>): RefreshExchange {
  return async (refreshToken) => {
    const result = await client.mutate<RefreshTokenData>({
      mutation: REFRESH_TOKEN,
      variables: { refreshToken },
      errorPolicy: 'all',
    });
    const first = result.errors?.[0];
    if (first) return { kind: 'refused', message: first.message };
    const pair = tokenPairOf(result.data?.refreshToken);
    if (!pair) return { kind: 'empty' };
    // The account comes back with each exchange: its pages may have changed since sign-in.
    const user = accountOf(result.data?.refreshToken);
    return user ? { kind: 'success', ...pair, user } : { kind: 'success', ...pair };
  };
}

/** Keeps the stored access token fresh while the session is open. */
export function TokenRefreshProvider({ children }: { children: ReactNode }) {
  const client = useApolloClient();
  const { isAuthenticated, logout } = useAuth();

  // Working state of the provider's whole life: a sign-out does not reset it.
  const lastSuccessAt = useRef(0);
  const lastActivityCheckAt = useRef(0);
  const inFlight = useRef(false);
  const logoutRef = useRef(logout);
  const openRef = useRef(isAuthenticated);
  useEffect(() => {
    logoutRef.current = logout;
    openRef.current = isAuthenticated;
  }, [logout, isAuthenticated]);

  // Every exchange is answered here once, whether this provider, a request
  // that found its token spent, or a file transfer started it.
  useEffect(() => {
    setSessionRefreshExchange(exchangeThroughClient(client));
    const stopListening = onRefreshOutcome((outcome) => {
      switch (outcome.kind) {
        case 'success':
          logger.info('[TokenRefresh] Token rafraîchi avec succès');
          lastSuccessAt.current = Date.now();
          break;
        case 'refused':
          logger.error('[TokenRefresh] Échec du rafraîchissement', { error: outcome.message });
          if (REVOKED.test(outcome.message) && openRef.current) {
            logger.warn('[TokenRefresh] Refresh token invalide, déconnexion...');
            logoutRef.current();
          }
          break;
        case 'exception':
          logger.error('[TokenRefresh] Exception lors du rafraîchissement', outcome.error);
          break;
        case 'http-error':
          logger.error('[TokenRefresh] Échec du rafraîchissement', { error: `HTTP ${outcome.status}` });
          break;
        case 'stale':
          // The session ended while the answer was on its way; nothing was stored.
          logger.debug('[TokenRefresh] Réponse arrivée après la fin de session, ignorée');
          break;
        case 'empty':
          break;
      }
    });
    return () => {
      stopListening();
      setSessionRefreshExchange(null);
    };
  }, [client]);

  const attempt = useCallback(async () => {
    if (inFlight.current) {
      logger.debug('[TokenRefresh] Rafraîchissement déjà en cours, ignoré');
      return;
    }
    if (Date.now() - lastSuccessAt.current < MIN_REFRESH_GAP_MS) {
      logger.debug('[TokenRefresh] Rafraîchissement trop récent, ignoré');
      return;
    }
    const refreshToken = readStoredToken(SESSION_KEYS.refreshToken);
    const token = readStoredToken(SESSION_KEYS.token);
    if (!refreshToken || !token) {
      logger.debug('[TokenRefresh] Pas de tokens, rafraîchissement ignoré');
      return;
    }
    logger.debug('[TokenRefresh] Démarrage du rafraîchissement...');
    inFlight.current = true;
    try {
      await shareRefresh(refreshToken, exchangeThroughClient(client));
    } finally {
      inFlight.current = false;
    }
  }, [client]);

  useEffect(() => {
    if (!isAuthenticated) return;

    const now = timeLeftMs();
    if (now && now.left === null) {
      logger.warn('[TokenRefresh] Impossible de décoder le token', now.error);
    } else if (now) {
      logger.debug('[TokenRefresh] Token expire dans', {
        minutes: Math.round(now.left / 60_000),
        expiresAt: new Date(now.expiresAtMs).toISOString(),
      });
      if (now.left < EXPIRY_THRESHOLD_MS) {
        logger.info("[TokenRefresh] Token proche de l'expiration, rafraîchissement immédiat");
        void attempt();
      }
    }

    const interval = setInterval(() => {
      logger.debug('[TokenRefresh] Intervalle de rafraîchissement déclenché');
      void attempt();
    }, REFRESH_INTERVAL_MS);
    logger.info('[TokenRefresh] Intervalle configuré:', { intervalMinutes: REFRESH_INTERVAL_MS / 60_000 });

    const onActivity = () => {
      const at = Date.now();
      if (at - lastActivityCheckAt.current < ACTIVITY_CHECK_SPACING_MS) return;
      lastActivityCheckAt.current = at;
      const left = timeLeftMs();
      // An expired token is left to start-up and visibility, never to activity.
      if (!left || left.left === null || left.left <= 0 || left.left >= EXPIRY_THRESHOLD_MS) return;
      logger.info("[TokenRefresh] Activité utilisateur détectée, token proche de l'expiration", {
        minutesRestantes: Math.round(left.left / 60_000),
      });
      void attempt();
    };
    for (const name of ACTIVITY_EVENTS) window.addEventListener(name, onActivity, { passive: true });
    logger.debug('[TokenRefresh] Écoute des événements utilisateur activée');

    return () => {
      clearInterval(interval);
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, onActivity);
    };
  }, [isAuthenticated, attempt]);

  useEffect(() => {
    const onVisibility = () => {
      if (document.visibilityState !== 'visible' || !openRef.current) return;
      const left = timeLeftMs();
      if (!left || left.left === null || left.left >= EXPIRY_THRESHOLD_MS) return;
      logger.info("[TokenRefresh] App redevenue visible, token proche de l'expiration");
      void attempt();
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => document.removeEventListener('visibilitychange', onVisibility);
  }, [attempt]);

  return <>{children}</>;
}
