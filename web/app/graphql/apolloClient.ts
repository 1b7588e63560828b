import {
  ApolloClient,
  InMemoryCache,
  type ApolloLink,
  type DefaultOptions,
  type NormalizedCacheObject,
} from '@apollo/client';
import { createHttpLink, createLink, createWsLink } from './links';
import { typePolicies } from './typePolicies';

export const defaultOptions: DefaultOptions = {
  watchQuery: { fetchPolicy: 'cache-and-network', errorPolicy: 'all' },
  query: { fetchPolicy: 'cache-first', errorPolicy: 'all' },
  mutate: { errorPolicy: 'all' },
};

export function createCache(): InMemoryCache {
  return new InMemoryCache({ typePolicies });
}

export function createApolloClient(
  http: ApolloLink = createHttpLink(),
  ws: ApolloLink = createWsLink(),
): ApolloClient<NormalizedCacheObject> {
  return new ApolloClient({
    link: createLink(http, ws),
    cache: createCache(),
    defaultOptions,
  });
}

export const httpLink = createHttpLink();
export const wsLink = createWsLink();
/** The one client of the interface, for the life of the page document. */
export const apolloClient = createApolloClient(httpLink, wsLink);
