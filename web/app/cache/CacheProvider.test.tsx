import { ApolloClient, ApolloProvider, InMemoryCache } from '@apollo/client';
import { act, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from '../session/AuthContext';
import type { SessionUser } from '../session/types';
import { CacheProvider } from './CacheProvider';
import { cacheManager } from './CacheManager';
import { prefetchSchoolData } from './prefetchSchoolData';

vi.mock('./prefetchSchoolData', () => ({ prefetchSchoolData: vi.fn() }));
const prefetch = vi.mocked(prefetchSchoolData);

const client = new ApolloClient({ cache: new InMemoryCache() });
const admin: SessionUser = { id: 'u1', email: 'a@b.cd', role: 'SCHOOL_ADMIN', schoolId: 's1' };

function auth(user: SessionUser | null): AuthContextValue {
  return {
    user,
    school: null,
    token: user ? 'token' : null,
    loading: false,
    error: null,
    login: async () => {},
    logout: () => {},
    isAuthenticated: user !== null,
    hasPageAccess: () => true,
  };
}

function tree(user: SessionUser | null) {
  return (
    <StrictMode>
      <ApolloProvider client={client}>
        <AuthContext.Provider value={auth(user)}>
          <CacheProvider>
            <p>routes</p>
          </CacheProvider>
        </AuthContext.Provider>
      </ApolloProvider>
    </StrictMode>
  );
}

const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));

function goOffline(offline: boolean) {
  vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(!offline);
  act(() => {
    window.dispatchEvent(new Event(offline ? 'offline' : 'online'));
  });
}

let init: ReturnType<typeof vi.spyOn>;
let clear: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  prefetch.mockReset().mockResolvedValue(undefined);
  init = vi.spyOn(cacheManager, 'init').mockResolvedValue(undefined);
  clear = vi.spyOn(cacheManager, 'clear').mockResolvedValue(undefined);
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('CacheProvider', () => {
  it('renders its children, opens the cache and prefetches once per sign-in', async () => {
    const view = render(tree(admin));
    expect(screen.getByText('routes')).toBeInTheDocument();
    await settle();
    expect(init).toHaveBeenCalled();
    expect(prefetch).toHaveBeenCalledTimes(1);
    expect(prefetch).toHaveBeenCalledWith(client, 's1');
    view.rerender(tree({ ...admin }));
    await settle();
    expect(prefetch).toHaveBeenCalledTimes(1);
    expect(clear).not.toHaveBeenCalled();
  });

  it('empties the cache at sign-out and prefetches again at the next sign-in', async () => {
    const view = render(tree(admin));
    await settle();
    view.rerender(tree(null));
    await settle();
    expect(clear).toHaveBeenCalledTimes(1);
    view.rerender(tree(admin));
    await settle();
    expect(prefetch).toHaveBeenCalledTimes(2);
  });

  it("keeps an earlier run's records across a start without a session", async () => {
    const view = render(tree(null));
    await settle();
    expect(prefetch).not.toHaveBeenCalled();
    expect(clear).not.toHaveBeenCalled();
    view.rerender(tree(admin));
    await settle();
    expect(prefetch).toHaveBeenCalledTimes(1);
  });

  it('does not prefetch for a user without a school', async () => {
    render(tree({ ...admin, schoolId: '' }));
    await settle();
    expect(prefetch).not.toHaveBeenCalled();
  });

  it('a failed open is logged and no prefetch starts; sign-out still empties what memory holds', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const failure = new Error('open failed');
    init.mockRejectedValue(failure);
    const view = render(tree(admin));
    await settle();
    expect(error).toHaveBeenCalledWith('[CacheProvider] Failed to init CacheManager:', failure);
    expect(prefetch).not.toHaveBeenCalled();
    clear.mockRejectedValue(failure);
    view.rerender(tree(null));
    await settle();
    expect(clear).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('[CacheProvider] Cleanup failed:', failure);
  });

  it('logs a failed prefetch', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const failure = new Error('has failed');
    prefetch.mockRejectedValue(failure);
    render(tree(admin));
    await settle();
    expect(error).toHaveBeenCalledWith('[CacheProvider] Prefetch failed:', failure);
  });

  it('prefetches again on each reconnection while signed in, and logs its failure', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const view = render(tree(admin));
    await settle();
    goOffline(true);
    goOffline(false);
    await settle();
    expect(prefetch).toHaveBeenCalledTimes(2);

    const failure = new Error('offline again');
    prefetch.mockRejectedValueOnce(failure);
    goOffline(true);
    goOffline(false);
    await settle();
    expect(prefetch).toHaveBeenCalledTimes(3);
    expect(error).toHaveBeenCalledWith('[CacheProvider] Reconnect prefetch failed:', failure);

    view.rerender(tree(null));
    await settle();
    goOffline(true);
    goOffline(false);
    await settle();
    expect(prefetch).toHaveBeenCalledTimes(3);
  });
});
