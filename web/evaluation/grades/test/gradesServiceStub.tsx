// Test support: a GraphQL client whose answers come from a handler, and which
// records every operation it sends, for the grades tabs' tests.
import {
  ApolloClient,
  ApolloLink,
  ApolloProvider,
  Observable,
  type FetchResult,
  type NormalizedCacheObject,
  type Operation,
} from '@apollo/client';
import type { ReactNode } from 'react';
import { createCache, defaultOptions } from '../../../app/graphql/apolloClient';

export interface SentOperation {
  name: string;
  variables: Record<string, unknown>;
  fetchPolicy?: string;
}

/** An answer, an error for a request that gets no answer, or a promise of either. */
export type Answer = FetchResult | Error | Promise<FetchResult | Error>;
export type Handler = (operation: Operation) => Answer;

export interface ServiceStub {
  client: ApolloClient<NormalizedCacheObject>;
  sent: SentOperation[];
  names: () => string[];
  of: (name: string) => SentOperation[];
  wrap: (ui: ReactNode) => ReactNode;
}

export function stubService(handler: Handler): ServiceStub {
  const sent: SentOperation[] = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        sent.push({ name: operation.operationName, variables: operation.variables });
        Promise.resolve()
          .then(() => handler(operation))
          .then((answer) => {
            if (answer instanceof Error) observer.error(answer);
            else {
              observer.next(answer);
              observer.complete();
            }
          })
          .catch((error: unknown) => observer.error(error));
      }),
  );
  const client = new ApolloClient({ link, cache: createCache(), defaultOptions });
  return {
    client,
    sent,
    names: () => sent.map((s) => s.name),
    of: (name) => sent.filter((s) => s.name === name),
    wrap: (ui) => <ApolloProvider client={client}>{ui}</ApolloProvider>,
  };
}

/** A promise with its resolver, to hold an answer back. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

export const gridEntry = (
  classSubjectId: string,
  subjectName: string,
  status: string | null,
  fields: Record<string, unknown> = {},
) => ({
  __typename: 'GradeValidationGridEntry',
  classSubjectId,
  subjectName,
  teacherName: 'Kabasele Marc',
  status,
  validationStatusId: `val-${classSubjectId}`,
  totalStudents: 8,
  studentsWithScores: 6,
  comment: null,
  ...fields,
});

export const schoolClass = (id: string, name: string, fields: Record<string, unknown> = {}) => ({
  id,
  name,
  _count: { students: 2 },
  students: [],
  titulaire: { firstName: 'Jean', lastName: 'Mukendi', postName: null },
  ...fields,
});

export const summary = (fields: Record<string, number> = {}) => ({
  __typename: 'GradeValidationSummary',
  total: 10,
  incomplete: 1,
  pending: 2,
  preValidated: 3,
  validated: 4,
  returned: 0,
  ...fields,
});
