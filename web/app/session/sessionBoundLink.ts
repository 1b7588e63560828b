import { ApolloLink, Observable, type FetchResult } from '@apollo/client';
import { sessionScope } from './sessionEnd';

/**
 * The failure of a request whose session ended before it was sent or before
 * its answer came. It travels as a transport failure: nothing of the answer is
 * written to the cache or handed to the page that asked.
 */
export class SessionEndedError extends Error {
  constructor() {
    super('The session that sent this request has ended');
    this.name = 'SessionEndedError';
  }
}

/** The check of the session in which the operation entered the chain, kept in its context. */
export function operationInSession(context: Record<string, unknown> | undefined): () => boolean {
  const check = context?.inSession;
  return typeof check === 'function' ? (check as () => boolean) : () => true;
}

/**
 * Binds each operation to the session that sent it. An answer (or a failure) that
 * comes after that session ended reaches neither the cache nor the caller: a save
 * sent before a sign-out would otherwise write its answer, and run its updates and
 * refetches, in the next account's session.
 */
export const sessionBoundLink = new ApolloLink(
  (operation, forward) =>
    new Observable<FetchResult>((observer) => {
      const inSession = sessionScope();
      operation.setContext({ inSession });
      let ended = false;
      const end = () => {
        ended = true;
        observer.error(new SessionEndedError());
      };
      const subscription = forward(operation).subscribe({
        next: (result) => {
          if (ended) return;
          if (inSession()) observer.next(result);
          else end();
        },
        error: (error: unknown) => {
          if (ended) return;
          if (inSession()) observer.error(error);
          else end();
        },
        complete: () => {
          if (!ended) observer.complete();
        },
      });
      return () => subscription.unsubscribe();
    }),
);
