import { ApolloProvider } from '@apollo/client';
import { BrowserRouter } from 'react-router';
import { ErrorBoundary } from './components/ErrorBoundary';
import { apolloClient } from './graphql/apolloClient';
import { AppRoutes } from './routes/AppRoutes';
import { AuthProvider } from './session/AuthProvider';
import { CacheProvider } from './cache/CacheProvider';
import { ThemeSync } from './theme/ThemeSync';

// Token refresh and inactivity sign-out nest between the session provider and
// the query cache provider, in that order, as they are added.
export function App() {
  return (
    <ErrorBoundary>
      <ThemeSync />
      <ApolloProvider client={apolloClient}>
        <BrowserRouter>
          <AuthProvider>
            <CacheProvider>
              <AppRoutes />
            </CacheProvider>
          </AuthProvider>
        </BrowserRouter>
      </ApolloProvider>
    </ErrorBoundary>
  );
}
