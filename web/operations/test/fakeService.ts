import { ApolloClient, ApolloLink, InMemoryCache, Observable, type FetchResult } from '@apollo/client';
import {
  GraphQLError,
  type FragmentDefinitionNode,
  type OperationDefinitionNode,
  type SelectionSetNode,
} from 'graphql';
import { defaultOptions } from '../../app/graphql/apolloClient';

export type Source = Record<string, unknown>;
export type Handler = (variables: Record<string, unknown>) => unknown;

/** What a handler returns for a refusal: the service answers its errors and no data. */
export class Refusal {
  constructor(readonly message: string) {}
}
export const refuse = (message: string) => () => new Refusal(message);

/**
 * Shapes a handler's plain record to the document's selection, so that every
 * selected field is present (null when the record has none), as a service answers.
 */
function shape(
  selection: SelectionSetNode,
  value: unknown,
  fragments: Map<string, FragmentDefinitionNode>,
): unknown {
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

/** A GraphQL service played by handlers, one per operation name, behind the application's client defaults. */
export function fakeService(handlers: Record<string, Handler>, options: { appDefaults?: boolean } = {}) {
  const calls: Array<{ name: string; variables: Record<string, unknown> }> = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        const name = operation.operationName;
        calls.push({ name, variables: operation.variables });
        const handler = handlers[name];
        if (!handler) {
          observer.error(new Error(`unexpected operation ${name}`));
          return;
        }
        const fragments = new Map(
          operation.query.definitions
            .filter((d): d is FragmentDefinitionNode => d.kind === 'FragmentDefinition')
            .map((d) => [d.name.value, d]),
        );
        const op = operation.query.definitions.find(
          (d): d is OperationDefinitionNode => d.kind === 'OperationDefinition',
        )!;
        Promise.resolve()
          .then(() => handler(operation.variables))
          .then(
            (data) => {
              if (data instanceof Refusal) {
                observer.next({ data: null, errors: [new GraphQLError(data.message)] });
              } else {
                observer.next({ data: shape(op.selectionSet, data, fragments) as Record<string, unknown> });
              }
              observer.complete();
            },
            (error: Error) => observer.error(error),
          );
      }),
  );
  const client = new ApolloClient({
    link,
    cache: new InMemoryCache(),
    ...(options.appDefaults ? { defaultOptions } : {}),
  });
  return { client, calls, names: () => calls.map((call) => call.name) };
}
