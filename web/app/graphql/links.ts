import { ApolloLink, HttpLink, Observable, split, type FetchResult, type Operation } from '@apollo/client';
import { setContext } from '@apollo/client/link/context';
import { onError } from '@apollo/client/link/error';
import { getMainDefinition } from '@apollo/client/utilities';
import { logger } from '../lib/logger';
import { LocalStorageService } from '../services/LocalStorageService';
import { forceLogout } from '../session/forceLogout';
import { settleRefreshBeforeRequest } from '../session/refreshCoordinator';
import { operationInSession, SessionEndedError, sessionBoundLink } from '../session/sessionBoundLink';
import { SESSION_KEYS } from '../session/types';
import { API_URL, API_WS_URL } from './config';
import { erroredAnswerLink } from './erroredAnswers';
import { authOperationNames, evaluateSessionRule, type RuleGraphQLError } from './sessionRule';

/** The `authorization` value for the token stored right now. */
export function currentAuthorization(): string {
  const token = LocalStorageService.getItem(SESSION_KEYS.token);
  return typeof token === 'string' && token !== '' ? `Bearer ${token}` : '';
}

export function createHttpLink(uri: string = API_URL, fetchImpl?: typeof fetch): ApolloLink {
  return new HttpLink({ uri, fetch: fetchImpl });
}

export const authLink = setContext(async (operation, previous) => {
  // The auth operations themselves never wait: the refresh goes through here.
  if (!authOperationNames.includes(operation.operationName ?? '')) await settleRefreshBeforeRequest();
  // A session that ended during the wait sends nothing: the stored token is now the next account's.
  if (!operationInSession(previous)()) throw new SessionEndedError();
  return {
    headers: {
      ...(previous.headers as Record<string, string> | undefined),
      authorization: currentAuthorization(),
    },
  };
});

export const errorLink = onError(({ graphQLErrors, networkError, operation }) => {
  // Nothing of an ended session's request speaks for the session open now.
  if (networkError instanceof SessionEndedError) return;
  const events = evaluateSessionRule({
    operationName: operation.operationName,
    pathname: window.location.pathname,
    graphQLErrors: graphQLErrors as ReadonlyArray<RuleGraphQLError> | undefined,
    networkError,
  });
  for (const event of events) {
    switch (event.kind) {
      case 'ignored-on-auth-page':
        logger.debug('GraphQL error on auth page (ignored)', {
          message: event.message,
          operation: event.operation,
        });
        break;
      case 'logout':
        logger.error('Auth error (UNAUTHENTICATED/401), logging out', {
          message: event.message,
          errorCode: event.errorCode,
          httpStatus: event.httpStatus,
          operation: event.operation,
        });
        forceLogout();
        break;
      case 'graphql-error':
        logger.warn('GraphQL error', {
          message: event.message,
          operation: event.operation,
          errorCode: event.errorCode,
        });
        break;
      case 'network-error':
        logger.error('Network error', {
          message: event.message,
          statusCode: event.statusCode,
          operation: event.operation,
        });
        break;
      case 'network-401-logout':
        logger.warn('401 Unauthorized (network), logging out');
        forceLogout();
        break;
      case 'network-400-kept':
        logger.debug('400 Bad Request - keeping session active', { operation: event.operation });
        break;
    }
  }
});

/**
 * A link built the first time an operation reaches it. The socket library is
 * fetched only then, so nothing of it loads while no subscription runs.
 */
export class DeferredLink extends ApolloLink {
  private loading: Promise<ApolloLink> | null = null;

  constructor(private readonly load: () => Promise<ApolloLink>) {
    super();
  }

  override request(operation: Operation): Observable<FetchResult> {
    return new Observable<FetchResult>((observer) => {
      let inner: { unsubscribe(): void } | undefined;
      let cancelled = false;
      const pending = (this.loading ??= this.load());
      pending.then(
        (link) => {
          if (cancelled) return;
          const result = link.request(operation);
          if (result) inner = result.subscribe(observer);
          else observer.complete();
        },
        (error: unknown) => {
          // A failed load may be retried by the next subscription.
          if (this.loading === pending) this.loading = null;
          if (!cancelled) observer.error(error);
        },
      );
      return () => {
        cancelled = true;
        inner?.unsubscribe();
      };
    });
  }
}

/** Subscriptions only; the socket opens with the first one and closes after the last. */
export function createWsLink(url: string = API_WS_URL): ApolloLink {
  return new DeferredLink(async () => {
    const [{ GraphQLWsLink }, { createClient }] = await Promise.all([
      import('@apollo/client/link/subscriptions'),
      import('graphql-ws/client'),
    ]);
    return new GraphQLWsLink(
      createClient({
        url,
        lazy: true,
        connectionParams: () => ({ authorization: currentAuthorization() }),
        retryAttempts: 5,
        shouldRetry: () => true,
        on: {
          connected: () => logger.debug('WebSocket connected'),
          closed: () => logger.debug('WebSocket closed'),
          error: (error) => logger.error('WebSocket error', error),
        },
      }),
    );
  });
}

export function isSubscription(query: Parameters<typeof getMainDefinition>[0]): boolean {
  const definition = getMainDefinition(query);
  return definition.kind === 'OperationDefinition' && definition.operation === 'subscription';
}

/**
 * Subscriptions go to the socket; every query and mutation passes the error, session, auth and
 * HTTP links. The session link sits inside the error link, so that a late answer of an ended
 * session (a rejected token among them) never ends the session open now.
 */
export function createLink(httpLink: ApolloLink, wsLink: ApolloLink): ApolloLink {
  return split(
    ({ query }) => isSubscription(query),
    wsLink,
    ApolloLink.from([errorLink, sessionBoundLink, erroredAnswerLink, authLink, httpLink]),
  );
}
