import { ApolloProvider } from '@apollo/client';
import { BrowserRouter } from 'react-router';
import { ErrorBoundary } from './components/ErrorBoundary';
import { apolloClient } from './graphql/apolloClient';
import { AppRoutes } from './routes/AppRoutes';
import { AuthProvider } from './session/AuthProvider';
import { CacheProvider } from './cache/CacheProvider';
import { SessionTimeoutProvider } from './session/SessionTimeoutProvider';
import { TokenRefreshProvider } from './session/TokenRefreshProvider';
import { ThemeSync } from './theme/ThemeSync';
import { DownloadNotice } from './native/DownloadNotice';

// Everything below the session provider reads the session through useAuth.
export function App() {
  return (
    <ErrorBoundary>
      <ThemeSync />
      <DownloadNotice />
      <ApolloProvider client={apolloClient}>
        <BrowserRouter>
          <AuthProvider>
            <TokenRefreshProvider>
              <SessionTimeoutProvider>
                <CacheProvider>
                  <AppRoutes />
                </CacheProvider>
              </SessionTimeoutProvider>
            </TokenRefreshProvider>
          </AuthProvider>
        </BrowserRouter>
      </ApolloProvider>
    </ErrorBoundary>
  );
}
