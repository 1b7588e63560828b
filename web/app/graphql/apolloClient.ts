import {
  ApolloClient,
  type InMemoryCache,
  type ApolloClientOptions,
  type ApolloLink,
  type DefaultContext,
  type DefaultOptions,
  type DocumentNode,
  type FetchResult,
  type MutationOptions,
  type NormalizedCacheObject,
  type OperationVariables,
} from '@apollo/client';
import { getOperationName } from '@apollo/client/utilities';
import { BREAK, visit } from 'graphql';
import { AnswerCache } from './erroredAnswers';
import { createHttpLink, createLink, createWsLink } from './links';
import { typePolicies } from './typePolicies';

export const defaultOptions: DefaultOptions = {
  watchQuery: { fetchPolicy: 'cache-and-network', errorPolicy: 'all' },
  query: { fetchPolicy: 'cache-first', errorPolicy: 'all' },
  mutate: { errorPolicy: 'all' },
};

export function createCache(): InMemoryCache {
  return new AnswerCache({ typePolicies });
}

/** Fields that hold a secret shown once; an answer that selects one is never cached. */
const SECRET_FIELDS: ReadonlySet<string> = new Set(['provisionalPassword']);
/** Operations whose variables or answer carry a password or a token pair. */
const SECRET_OPERATIONS: ReadonlySet<string> = new Set(['LoginSchool', 'InitializePassword', 'RefreshToken']);

const secretDocuments = new WeakMap<DocumentNode, boolean>();

export function carriesSecrets(document: DocumentNode): boolean {
  const known = secretDocuments.get(document);
  if (known !== undefined) return known;
  let found = SECRET_OPERATIONS.has(getOperationName(document) ?? '');
  if (!found) {
    visit(document, {
      Field(node) {
        if (!SECRET_FIELDS.has(node.name.value)) return undefined;
        found = true;
        return BREAK;
      },
    });
  }
  secretDocuments.set(document, found);
  return found;
}

/**
 * The interface's client: a mutation that carries a password runs without the
 * normalised cache, so the password lives only where the page keeps the answer.
 */
class SchoolClient extends ApolloClient<NormalizedCacheObject> {
  constructor(options: ApolloClientOptions<NormalizedCacheObject>) {
    super(options);
  }

  override mutate<
    TData = unknown,
    TVariables extends OperationVariables = OperationVariables,
    TContext extends Record<string, unknown> = DefaultContext,
  >(options: MutationOptions<TData, TVariables, TContext>): Promise<FetchResult<TData>> {
    if (!carriesSecrets(options.mutation)) return super.mutate(options);
    return super.mutate({ ...options, fetchPolicy: 'no-cache' });
  }
}

export function createApolloClient(
  http: ApolloLink = createHttpLink(),
  ws: ApolloLink = createWsLink(),
): ApolloClient<NormalizedCacheObject> {
  return new SchoolClient({
    link: createLink(http, ws),
    cache: createCache(),
    defaultOptions,
  });
}

export const httpLink = createHttpLink();
export const wsLink = createWsLink();
/** The one client of the interface, for the life of the page document. */
export const apolloClient = createApolloClient(httpLink, wsLink);
