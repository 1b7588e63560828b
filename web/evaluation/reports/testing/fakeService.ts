import { ApolloClient, ApolloLink, InMemoryCache, Observable, type FetchResult } from '@apollo/client';
import type { FragmentDefinitionNode, OperationDefinitionNode, SelectionSetNode } from 'graphql';
import { defaultOptions } from '../../../app/graphql/apolloClient';

// Test support: a GraphQL service in memory. Each handler answers one
// operation by name with plain records; the answer is cut to the document's
// selection (absent fields become null), so fixtures only hold what a test needs.

export class GraphErrors {
  constructor(
    readonly messages: string[],
    readonly data: unknown = null,
  ) {}
}

/** Data, `GraphErrors` for an answer with errors, or a thrown error for no answer at all. */
export type Handler = (variables: Record<string, unknown>) => unknown;

type Fragments = Map<string, FragmentDefinitionNode>;

function shape(selection: SelectionSetNode, source: unknown, fragments: Fragments): unknown {
  if (source === null || source === undefined) return null;
  if (Array.isArray(source)) return source.map((item) => shape(selection, item, fragments));
  const record = source as Record<string, unknown>;
  const out: Record<string, unknown> = {};
  const visit = (set: SelectionSetNode) => {
    for (const node of set.selections) {
      if (node.kind === 'FragmentSpread') visit(fragments.get(node.name.value)!.selectionSet);
      else if (node.kind === 'InlineFragment') visit(node.selectionSet);
      else {
        const key = node.name.value;
        const value = key === '__typename' ? (record.__typename ?? null) : (record[key] ?? null);
        out[key] = node.selectionSet ? shape(node.selectionSet, value, fragments) : value;
      }
    }
  };
  visit(selection);
  return out;
}

export function fakeService(handlers: Record<string, Handler>) {
  const calls: Array<{ name: string; variables: Record<string, unknown> }> = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        const name = operation.operationName;
        calls.push({ name, variables: structuredClone(operation.variables) });
        const handler = handlers[name];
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
            return handler(operation.variables);
          })
          .then(
            (answer) => {
              if (answer instanceof GraphErrors) {
                observer.next({
                  data:
                    answer.data === null ? null : (shape(op.selectionSet, answer.data, fragments) as never),
                  errors: answer.messages.map((message) => ({ message }) as never),
                });
              } else {
                observer.next({ data: shape(op.selectionSet, answer, fragments) as Record<string, unknown> });
              }
              observer.complete();
            },
            (error: Error) => observer.error(error),
          );
      }),
  );
  const client = new ApolloClient({ link, cache: new InMemoryCache(), defaultOptions });
  return {
    client,
    calls,
    /** The variables of every request of one operation, in order. */
    sent: (name: string) => calls.filter((c) => c.name === name).map((c) => c.variables),
  };
}
