import {
  ApolloClient,
  ApolloLink,
  ApolloProvider,
  InMemoryCache,
  Observable,
  type FetchResult,
  type Operation,
} from '@apollo/client';
import {
  GraphQLError,
  type FragmentDefinitionNode,
  type OperationDefinitionNode,
  type SelectionSetNode,
} from 'graphql';
import { createElement, type ReactNode } from 'react';
import { createCache, defaultOptions } from '../app/graphql/apolloClient';

// Test support: a GraphQL service in memory. Each handler answers one
// operation by name with plain records; the answer is cut to the document's
// selection (absent fields become null), so fixtures only hold what a test needs.

export type Source = Record<string, unknown>;

/** An answer with errors, and the data that came with them (none by default). */
export class GraphErrors {
  constructor(
    readonly messages: string[],
    readonly data: unknown = null,
  ) {}
}

/** A handler for a refusal: the service answers its error and no data. */
export const refuse = (message: string) => () => new GraphErrors([message]);

/**
 * Data, `GraphErrors` for an answer with errors, or an error (thrown or returned) for no answer at
 * all; a promise of any of them holds the answer back.
 */
export type Handler = (variables: Record<string, unknown>) => unknown;
/** One handler for every operation, for tests whose answers depend on more than the name. */
export type OperationHandler = (operation: Operation) => unknown;

type Fragments = Map<string, FragmentDefinitionNode>;

function shape(selection: SelectionSetNode, value: unknown, fragments: Fragments): unknown {
  if (value === null || value === undefined) return null;
  if (Array.isArray(value)) return value.map((item) => shape(selection, item, fragments));
  const source = value as Source;
  const out: Source = {};
  const visit = (set: SelectionSetNode) => {
    for (const node of set.selections) {
      if (node.kind === 'FragmentSpread') visit(fragments.get(node.name.value)!.selectionSet);
      else if (node.kind === 'InlineFragment') visit(node.selectionSet);
      else {
        const key = node.name.value;
        const field = key === '__typename' ? (source.__typename ?? null) : (source[key] ?? null);
        out[key] = node.selectionSet ? shape(node.selectionSet, field, fragments) : field;
      }
    }
  };
  visit(selection);
  return out;
}

/**
 * A GraphQL service played by handlers, one per operation name (or one for all); `appDefaults`
 * puts the application's client defaults (fetch and error policies) in front, `appCache` the
 * application's cache (its type policies) instead of a plain one.
 */
export function fakeService(
  handlers: Record<string, Handler> | OperationHandler,
  options: { appDefaults?: boolean; appCache?: boolean } = {},
) {
  const calls: Array<{ name: string; variables: Record<string, unknown> }> = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        const name = operation.operationName;
        calls.push({ name, variables: structuredClone(operation.variables) });
        const handler =
          typeof handlers === 'function'
            ? () => handlers(operation)
            : handlers[name] && (() => handlers[name](operation.variables));
        const fragments: Fragments = new Map(
          operation.query.definitions
            .filter((d): d is FragmentDefinitionNode => d.kind === 'FragmentDefinition')
            .map((d) => [d.name.value, d]),
        );
        const op = operation.query.definitions.find(
          (d): d is OperationDefinitionNode => d.kind === 'OperationDefinition',
        )!;
        Promise.resolve()
          .then(() => {
            if (!handler) throw new Error(`unexpected operation ${name}`);
            return handler();
          })
          .then(
            (answer) => {
              if (answer instanceof Error) {
                observer.error(answer);
                return;
              }
              if (answer instanceof GraphErrors) {
                observer.next({
                  data:
                    answer.data === null ? null : (shape(op.selectionSet, answer.data, fragments) as Source),
                  errors: answer.messages.map((message) => new GraphQLError(message)),
                });
              } else {
                observer.next({ data: shape(op.selectionSet, answer, fragments) as Source });
              }
              observer.complete();
            },
            (error: Error) => observer.error(error),
          );
      }),
  );
  const client = new ApolloClient({
    link,
    cache: options.appCache ? createCache() : new InMemoryCache(),
    ...(options.appDefaults ? { defaultOptions } : {}),
  });
  return {
    client,
    calls,
    names: () => calls.map((call) => call.name),
    /** The variables of every request of one operation, in order. */
    sent: (name: string) => calls.filter((c) => c.name === name).map((c) => c.variables),
    wrap: (ui: ReactNode) => createElement(ApolloProvider, { client, children: ui }),
  };
}

/** A promise with its resolver, to hold an answer back. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}
