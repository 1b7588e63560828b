import { ApolloError, useApolloClient } from '@apollo/client';
import type { GraphQLFormattedError } from 'graphql';
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { runRequest, SERVICE_UNREACHABLE } from '../requests/outcome';
import { NavigationService } from '../services/NavigationService';
import {
  GET_CURRENT_SCHOOL,
  LOGIN_SCHOOL,
  type GetCurrentSchoolData,
  type LoginSchoolData,
} from '../graphql/operations/session';
import {
  AuthContext,
  SessionControlContext,
  type AuthContextValue,
  type SessionControl,
} from './AuthContext';
import { dropOtherAccountsDrafts, draftOwnerOf } from './accountDrafts';
import { handOverFirstPassword } from './firstPasswordHandover';
import { setSessionTerminator } from './forceLogout';
import { mapLoginError, mapLoginRefusal } from './mapLoginError';
import { hasPageAccessFor } from './pageAccess';
import { onRefreshOutcome } from './refreshCoordinator';
import { dropSessionStorage, runSessionEndCleanups } from './sessionEnd';
import {
  clearStoredSession,
  readStoredSession,
  storeSchool,
  storeSession,
  storeUser,
  withoutTypename,
  type StoredSession,
} from './storedSession';
import type { SessionSchool, SessionUser } from './types';

const AUTH_FAILURE = /Unauthorized|Unauthenticated/;

interface SchoolQueryState {
  forToken: string | null;
  loading: boolean;
  school?: SessionSchool;
  errors?: ReadonlyArray<GraphQLFormattedError>;
}

export function AuthProvider({ children }: { children: ReactNode }) {
  const client = useApolloClient();
  const navigate = useNavigate();
  const [session, setSession] = useState<StoredSession>(readStoredSession);
  const [error, setError] = useState<string | null>(null);
  const [signingIn, setSigningIn] = useState(false);
  const { token, user } = session;

  const endSession = useCallback(() => {
    setSession({ token: null, user: null, school: null });
    setError(null);
    clearStoredSession();
    runSessionEndCleanups();
    // Later, so that the answer which ended the session still reaches its caller;
    // the entries go once more, in case a page's delayed save ran before it closed.
    setTimeout(() => {
      dropSessionStorage();
      client.clearStore().catch((e: unknown) => console.error('[Auth] Could not empty the client cache', e));
    }, 0);
  }, [client]);

  useEffect(() => {
    setSessionTerminator(endSession);
    return () => setSessionTerminator(null);
  }, [endSession]);

  const openSession = useCallback((accessToken: string, refreshToken: string, account: SessionUser) => {
    // Whatever reached the stores after the last sign-out (a late answer) is not this account's.
    runSessionEndCleanups();
    const record = withoutTypename(account);
    // A draft left by another account is never shown to this one.
    dropOtherAccountsDrafts(draftOwnerOf(record));
    storeSession(accessToken, refreshToken, record);
    setSession((previous) => ({ ...previous, token: accessToken, user: record }));
    setError(null);
  }, []);

  // Each token exchange brings the account back as the service sees it now: a
  // page taken away (or given) in the permissions applies from that moment.
  useEffect(
    () =>
      onRefreshOutcome((outcome) => {
        if (outcome.kind !== 'success' || !outcome.user) return;
        const fresh = withoutTypename(outcome.user);
        setSession((previous) => {
          if (!previous.user || previous.user.id !== fresh.id) return previous;
          // An unchanged account keeps its record, so nothing that depends on it runs again.
          if (JSON.stringify(previous.user) === JSON.stringify(fresh)) return previous;
          storeUser(fresh);
          return { ...previous, user: fresh };
        });
      }),
    [],
  );

  // One watch of the current school per session: a new session never sees the
  // previous one's answer.
  const [schoolState, setSchoolState] = useState<SchoolQueryState>({ forToken: null, loading: false });
  useEffect(() => {
    if (!token) return;
    let subscription: { unsubscribe(): void } | null = null;
    const watch = (followCacheOnly: boolean) => {
      const observable = client.watchQuery<GetCurrentSchoolData>(
        followCacheOnly
          ? { query: GET_CURRENT_SCHOOL, fetchPolicy: 'cache-only' }
          : { query: GET_CURRENT_SCHOOL, fetchPolicy: 'cache-first', nextFetchPolicy: 'cache-and-network' },
      );
      subscription = observable.subscribe({
        next: (result) => {
          // The cache-only follower speaks only when the cache holds the school.
          if (followCacheOnly && !result.data?.currentSchool) return;
          setSchoolState({
            forToken: token,
            loading: result.loading,
            school: result.data?.currentSchool ?? undefined,
            errors: result.errors ?? result.error?.graphQLErrors,
          });
        },
        error: (e: unknown) => {
          setSchoolState({
            forToken: token,
            loading: false,
            errors: e instanceof ApolloError ? e.graphQLErrors : undefined,
          });
          // A failed request ends the watch; later answers that hold the school
          // (other queries, a refetch) must still reach the session.
          if (!followCacheOnly) watch(true);
        },
      });
    };
    watch(false);
    return () => subscription?.unsubscribe();
  }, [client, token]);

  const current = token !== null && schoolState.forToken === token ? schoolState : undefined;
  const schoolLoading = token !== null && (current === undefined || current.loading);

  // The answered school stands in for the restored one from its first answer on.
  const answeredSchool = current?.school;
  const currentSchool = useMemo(
    () => (answeredSchool ? withoutTypename(answeredSchool) : null),
    [answeredSchool],
  );
  const school = currentSchool ?? session.school;
  useEffect(() => {
    if (currentSchool) storeSchool(currentSchool);
  }, [currentSchool]);

  const schoolErrors = current?.errors;
  useEffect(() => {
    if (schoolErrors?.some((e) => AUTH_FAILURE.test(e.message))) {
      // Ending the session is the reaction to the service's answer, not derived state.
      // eslint-disable-next-line react-hooks/set-state-in-effect
      endSession();
    }
  }, [schoolErrors, endSession]);

  const login = useCallback(
    async (adminId: string, password: string) => {
      setError(null);
      setSigningIn(true);
      try {
        const outcome = await runRequest(() =>
          client.mutate<LoginSchoolData>({
            mutation: LOGIN_SCHOOL,
            variables: { adminId, password },
            errorPolicy: 'all',
          }),
        );
        if (!outcome.ok) {
          // The service's words map onto the sign-in texts, or stand as given; no answer reads as unreachable.
          setError(outcome.message ? mapLoginRefusal(outcome.message) : SERVICE_UNREACHABLE);
          return;
        }
        const answer = outcome.data?.loginSchool;
        if (!answer?.user) throw new Error('Empty sign-in answer');
        if (answer.needsPasswordInitialization) {
          handOverFirstPassword({ userId: answer.user.id, provisionalPassword: password });
          navigate('/initialize-password');
          return;
        }
        if (!answer.accessToken) throw new Error('Empty sign-in answer');
        openSession(answer.accessToken, answer.refreshToken, answer.user);
        const first = answer.user.allowedPages?.[0];
        if (answer.user.role === 'SCHOOL_STAFF' && first) navigate('/' + first);
        else NavigationService.redirectToDashboard();
      } catch (e) {
        setError(mapLoginError(e instanceof Error ? e.message : 'Erreur inconnue'));
      } finally {
        setSigningIn(false);
      }
    },
    [client, navigate, openSession],
  );

  const hasPageAccess = useCallback((pageKey: string) => hasPageAccessFor(user, pageKey), [user]);

  const value = useMemo<AuthContextValue>(
    () => ({
      user,
      school,
      token,
      loading: signingIn || schoolLoading,
      error,
      login,
      logout: endSession,
      isAuthenticated: token !== null && user !== null,
      hasPageAccess,
    }),
    [user, school, token, signingIn, schoolLoading, error, login, endSession, hasPageAccess],
  );
  const control = useMemo<SessionControl>(() => ({ openSession }), [openSession]);

  return (
    <SessionControlContext.Provider value={control}>
      <AuthContext.Provider value={value}>{children}</AuthContext.Provider>
    </SessionControlContext.Provider>
  );
}
