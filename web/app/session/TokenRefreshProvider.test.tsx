import { ApolloLink, ApolloProvider, Observable, type FetchResult, type Operation } from '@apollo/client';
import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApolloClient } from '../graphql/apolloClient';
import { AuthContext } from './AuthContext';
import { settleRefreshBeforeRequest, SpentTokenError } from './refreshCoordinator';
import { storeTokenPair } from './tokenStorage';
import {
  ACTIVITY_CHECK_SPACING_MS,
  MIN_REFRESH_GAP_MS,
  REFRESH_INTERVAL_MS,
  TokenRefreshProvider,
} from './TokenRefreshProvider';
import { sessionWithoutUser } from '../../test/auth';

const MINUTE = 60_000;
const START = new Date('2025-03-10T08:00:00Z').getTime();

/** A token issued at `issuedAt` (the fake clock's now) whose payload expires `msLeft` after it. */
function jwt(msLeft: number, id = 'x', issuedAt = Date.now()): string {
  const payload = btoa(
    JSON.stringify({
      sub: id,
      iat: Math.floor(issuedAt / 1000),
      exp: Math.floor((issuedAt + msLeft) / 1000),
    }),
  )
    .replace(/\+/g, '-')
    .replace(/\//g, '_')
    .replace(/=+$/, '');
  return `eyJhbGciOiJIUzI1NiJ9.${payload}.sig`;
}

type Answer = FetchResult | Error;

function harness() {
  const sent: Operation[] = [];
  let issued = 0;
  /** Time left on each token the service issues. */
  let issuedLifetime = 15 * MINUTE;
  /** The service's clock against this machine's. */
  let serviceClock = 0;
  let next: ((operation: Operation) => Answer | Promise<Answer>) | null = null;

  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        sent.push(operation);
        const handler =
          next ??
          (() => {
            issued += 1;
            return {
              data: {
                refreshToken: {
                  __typename: 'AuthPayload',
                  accessToken: jwt(issuedLifetime, `a${issued}`, Date.now() + serviceClock),
                  refreshToken: `R${issued + 1}`,
                  user: {
                    __typename: 'User',
                    id: 'u1',
                    email: 'a@b.cd',
                    role: 'SCHOOL_ADMIN',
                    schoolId: 's1',
                    allowedPages: null,
                  },
                },
              },
            };
          });
        void Promise.resolve(handler(operation)).then((answer) => {
          if (answer instanceof Error) observer.error(answer);
          else {
            observer.next(answer);
            observer.complete();
          }
        });
      }),
  );
  const client = createApolloClient(link);
  const logout = vi.fn();

  const auth = (isAuthenticated: boolean) => sessionWithoutUser(isAuthenticated, logout);

  const tree = (open: boolean) => (
    <ApolloProvider client={client}>
      <AuthContext.Provider value={auth(open)}>
        <TokenRefreshProvider>
          <p>page</p>
        </TokenRefreshProvider>
      </AuthContext.Provider>
    </ApolloProvider>
  );

  let utils: ReturnType<typeof render> | null = null;
  return {
    sent,
    logout,
    refreshTokensSent: () => sent.map((op) => op.variables.refreshToken as string),
    answerWith(handler: ((operation: Operation) => Answer | Promise<Answer>) | null) {
      next = handler;
    },
    issueTokensWithLifetime(ms: number) {
      issuedLifetime = ms;
    },
    setServiceClock(ms: number) {
      serviceClock = ms;
    },
    async mount(open = true) {
      utils = render(tree(open));
      await act(async () => {
        await vi.advanceTimersByTimeAsync(0);
      });
    },
    async setOpen(open: boolean) {
      utils!.rerender(tree(open));
      await act(async () => {
        await vi.advanceTimersByTimeAsync(0);
      });
    },
  };
}

function storeSession(accessToken: string, refreshToken = 'R1') {
  localStorage.setItem('token', accessToken);
  localStorage.setItem('refreshToken', refreshToken);
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function activity(type = 'keydown') {
  await act(async () => {
    window.dispatchEvent(new Event(type));
    await vi.advanceTimersByTimeAsync(0);
  });
}

async function becomeVisible() {
  await act(async () => {
    document.dispatchEvent(new Event('visibilitychange'));
    await vi.advanceTimersByTimeAsync(0);
  });
}

beforeEach(() => {
  vi.useFakeTimers({ now: START });
  localStorage.clear();
  for (const level of ['log', 'info', 'warn', 'error', 'debug'] as const) {
    vi.spyOn(console, level).mockImplementation(() => undefined);
  }
});

afterEach(() => {
  vi.useRealTimers();
});

describe('TokenRefreshProvider', () => {
  it('with 4 minutes left at start, refreshes at once and then every 13 minutes', async () => {
    storeSession(jwt(4 * MINUTE));
    const h = harness();
    await h.mount();
    expect(h.sent).toHaveLength(1);

    await advance(REFRESH_INTERVAL_MS - 1);
    expect(h.sent).toHaveLength(1);
    await advance(1);
    expect(h.sent).toHaveLength(2);
    await advance(REFRESH_INTERVAL_MS);
    expect(h.sent).toHaveLength(3);
    // Each refresh sends the refresh token that the previous one stored.
    expect(h.refreshTokensSent()).toEqual(['R1', 'R2', 'R3']);
    expect(localStorage.getItem('refreshToken')).toBe('R4');
    expect(h.sent[0].operationName).toBe('RefreshToken');
  });

  it('with 10 minutes left, refreshes neither at start nor on activity', async () => {
    storeSession(jwt(10 * MINUTE));
    const h = harness();
    await h.mount();
    await advance(ACTIVITY_CHECK_SPACING_MS);
    await activity();
    await activity('click');
    expect(h.sent).toHaveLength(0);
  });

  it('refreshes on the first activity under 5 minutes, then keeps the 10 s spacing and the 30 s gap', async () => {
    storeSession(jwt(6 * MINUTE));
    const h = harness();
    h.issueTokensWithLifetime(4 * MINUTE); // still close to expiry after each refresh
    await h.mount();
    await advance(2 * MINUTE); // 4 minutes left now
    expect(h.sent).toHaveLength(0);

    await activity('mousemove');
    expect(h.sent).toHaveLength(1);

    await advance(ACTIVITY_CHECK_SPACING_MS - 1);
    await activity(); // within the spacing: not even examined
    await advance(1);
    await activity('scroll'); // examined, but within 30 s of the success
    expect(h.sent).toHaveLength(1);

    await advance(MIN_REFRESH_GAP_MS - ACTIVITY_CHECK_SPACING_MS);
    await activity('touchstart');
    expect(h.sent).toHaveLength(2);
  });

  it('refreshes an expired token at start and on visibility, never on activity', async () => {
    storeSession(jwt(-MINUTE));
    const h = harness();
    h.issueTokensWithLifetime(-MINUTE);
    await h.mount();
    expect(h.sent).toHaveLength(1);

    await advance(MIN_REFRESH_GAP_MS);
    await activity();
    expect(h.sent).toHaveLength(1);

    await becomeVisible();
    expect(h.sent).toHaveLength(2);
  });

  it.each([
    ['Refresh token expired', true],
    ['Invalid refresh token', true],
    ['Unauthorized', true],
    ['invalid refresh token', false],
    ['Service temporairement indisponible', false],
  ])('a refusal saying %j signs out: %s', async (message, signsOut) => {
    storeSession(jwt(4 * MINUTE));
    const h = harness();
    h.answerWith(() => ({ errors: [{ message }] }));
    await h.mount();
    expect(h.sent).toHaveLength(1);
    expect(h.logout).toHaveBeenCalledTimes(signsOut ? 1 : 0);
    expect(localStorage.getItem('refreshToken')).toBe('R1');
  });

  it('does not count a failed attempt as a success: the next trigger tries again at once', async () => {
    storeSession(jwt(4 * MINUTE));
    const h = harness();
    h.answerWith(() => new Error('Failed to fetch'));
    await h.mount();
    h.answerWith(() => ({ errors: [{ message: 'Erreur interne' }] }));
    await becomeVisible();
    h.answerWith(null);
    await becomeVisible();
    expect(h.sent).toHaveLength(3);
    expect(h.logout).not.toHaveBeenCalled();
    expect(localStorage.getItem('refreshToken')).toBe('R2');
  });

  it('lets only one attempt out while one is in flight', async () => {
    storeSession(jwt(-MINUTE));
    const h = harness();
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    h.answerWith(async () => {
      await gate;
      return { errors: [{ message: 'lent' }] };
    });
    await h.mount();
    await becomeVisible();
    await becomeVisible();
    expect(h.sent).toHaveLength(1);
    release();
    await advance(0);
    await becomeVisible();
    expect(h.sent).toHaveLength(2);
  });

  it('keeps refreshing on the interval when the token cannot be decoded', async () => {
    storeSession('not-a-jwt');
    const h = harness();
    await h.mount();
    await becomeVisible();
    await advance(ACTIVITY_CHECK_SPACING_MS);
    await activity();
    expect(h.sent).toHaveLength(0);
    expect(console.warn).toHaveBeenCalledWith(
      '[WARN] [TokenRefresh] Impossible de décoder le token',
      expect.anything(),
    );
    await advance(REFRESH_INTERVAL_MS);
    expect(h.sent).toHaveLength(1);
  });

  it('does nothing without a stored refresh token', async () => {
    localStorage.setItem('token', jwt(-MINUTE));
    const h = harness();
    await h.mount();
    await advance(REFRESH_INTERVAL_MS);
    expect(h.sent).toHaveLength(0);
  });

  it('stops every trigger when the session ends, and starts afresh with the next one', async () => {
    storeSession(jwt(10 * MINUTE));
    const h = harness();
    await h.mount();
    await h.setOpen(false);
    storeSession(jwt(-MINUTE));
    await advance(REFRESH_INTERVAL_MS);
    await becomeVisible();
    await activity();
    expect(h.sent).toHaveLength(0);

    await h.setOpen(true);
    expect(h.sent).toHaveLength(1);
  });

  it('stores nothing and signs nobody out when the answer arrives after sign-out', async () => {
    storeSession(jwt(4 * MINUTE));
    const h = harness();
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    h.answerWith(async () => {
      await gate;
      return { errors: [{ message: 'Invalid refresh token' }] };
    });
    await h.mount();
    expect(h.sent).toHaveLength(1);

    localStorage.clear();
    await h.setOpen(false);
    release();
    await advance(0);
    expect(h.logout).not.toHaveBeenCalled();

    // A success that arrives late writes nothing back either.
    storeSession(jwt(4 * MINUTE), 'S1');
    let releaseSuccess!: () => void;
    const successGate = new Promise<void>((resolve) => (releaseSuccess = resolve));
    h.answerWith(async () => {
      await successGate;
      return {
        data: {
          refreshToken: {
            __typename: 'AuthPayload',
            accessToken: jwt(15 * MINUTE),
            refreshToken: 'LATE',
            user: null,
          },
        },
      };
    });
    await h.setOpen(true);
    expect(h.sent).toHaveLength(2);
    localStorage.clear();
    await h.setOpen(false);
    releaseSuccess();
    await advance(0);
    expect(localStorage.getItem('token')).toBeNull();
    expect(localStorage.getItem('refreshToken')).toBeNull();
  });

  it('answers a refresh that a request started: a success counts for the 30 s gap, an "expired" refusal signs out', async () => {
    storeSession(jwt(10 * MINUTE));
    const h = harness();
    await h.mount();
    expect(h.sent).toHaveLength(0);

    storeSession(jwt(-MINUTE));
    await act(async () => {
      await settleRefreshBeforeRequest();
    });
    expect(h.refreshTokensSent()).toEqual(['R1']);
    // Seconds later the window shows again with a spent token: the shared success stands.
    storeSession(jwt(-MINUTE), 'R2');
    await becomeVisible();
    expect(h.sent).toHaveLength(1);

    h.answerWith(() => ({ errors: [{ message: 'Refresh token expired' }] }));
    await advance(MIN_REFRESH_GAP_MS);
    // The held request is not sent with the spent token.
    await act(async () => {
      await expect(settleRefreshBeforeRequest()).rejects.toBeInstanceOf(SpentTokenError);
    });
    expect(h.sent).toHaveLength(2);
    expect(h.logout).toHaveBeenCalledTimes(1);
  });

  it.each([
    { clock: 'an hour ahead of', serviceClock: -60 * MINUTE },
    { clock: 'an hour behind', serviceClock: 60 * MINUTE },
  ])(
    "reads the service's tokens on a machine whose clock runs $clock the service's",
    async ({ serviceClock }) => {
      const h = harness();
      h.setServiceClock(serviceClock);
      // Just received: fifteen minutes on the service's own clock.
      storeTokenPair(jwt(15 * MINUTE, 'a0', Date.now() + serviceClock), 'R1');
      await h.mount();
      await act(async () => {
        await settleRefreshBeforeRequest();
      });
      expect(h.sent).toHaveLength(0);
      await advance(5 * MINUTE);
      await activity();
      expect(h.sent).toHaveLength(0);
      // Four minutes left: the first activity asks for a new token, which then stands.
      await advance(6 * MINUTE);
      await activity();
      expect(h.refreshTokensSent()).toEqual(['R1']);
      await advance(MIN_REFRESH_GAP_MS);
      await activity();
      await act(async () => {
        await settleRefreshBeforeRequest();
      });
      expect(h.sent).toHaveLength(1);
    },
  );
});
