import { ApolloLink, InMemoryCache, type Cache, type Reference } from '@apollo/client';
import { getMainDefinition } from '@apollo/client/utilities';
import { refreshRosters } from './classRosters';

// The data objects of query answers that came with GraphQL errors. With the
// error policy "all" the client would write them into its cache like any
// answer, and a later cache-first read would serve their nulls as the
// school's data without an error and without asking again.
const errored = new WeakSet<object>();

function isQuery(operation: Parameters<typeof getMainDefinition>[0]): boolean {
  const definition = getMainDefinition(operation);
  return definition.kind === 'OperationDefinition' && definition.operation === 'query';
}

/** Marks the data of every query answer that carries GraphQL errors. */
export const erroredAnswerLink = new ApolloLink((operation, forward) => {
  const query = isQuery(operation.query);
  return forward(operation).map((result) => {
    if (query && result.errors?.length && result.data && typeof result.data === 'object') {
      errored.add(result.data);
    }
    return result;
  });
});

/** Whether `data` is the data part of a query answer that carried errors. */
export function isErroredAnswer(data: unknown): boolean {
  return typeof data === 'object' && data !== null && errored.has(data);
}

/**
 * The normalised cache, except that an answer with errors is never written:
 * the page that asked still gets its data and errors together, and the next
 * reader asks the service again. A change's answer also refreshes the pupils
 * that the class rosters keep inside them.
 */
export class AnswerCache extends InMemoryCache {
  override write(options: Cache.WriteOptions): Reference | undefined {
    if (isErroredAnswer(options.result)) return undefined;
    const written = super.write(options);
    if (options.dataId === 'ROOT_MUTATION') refreshRosters(this, options.result);
    return written;
  }
}
