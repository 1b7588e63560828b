import { ApolloLink, Observable, gql, type FetchResult } from '@apollo/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NavigationService } from '../services/NavigationService';
import { resetForceLogoutBlock, setSessionTerminator } from '../session/forceLogout';
import { runRequest, SERVICE_UNREACHABLE } from '../requests/outcome';
import {
  setSessionRefreshExchange,
  type RefreshExchange,
  type RefreshExchangeResult,
} from '../session/refreshCoordinator';
import { createApolloClient } from './apolloClient';
import { runSessionEndCleanups } from '../session/sessionEnd';
import { DeferredLink, createHttpLink } from './links';
import { API_WS_URL, toWebSocketUrl } from './config';

const QUERY = gql`
  query GetStudents($schoolId: String) {
    students(schoolId: $schoolId) {
      id
      firstName
    }
  }
`;

interface Reply {
  status?: number;
  body: unknown;
}

function clientAnswering(reply: Reply) {
  const requests: { headers: Record<string, string>; body: Record<string, unknown> }[] = [];
  const fetchImpl = vi.fn(async (_uri: RequestInfo | URL, init?: RequestInit) => {
    requests.push({
      headers: init?.headers as Record<string, string>,
      body: JSON.parse(String(init?.body)) as Record<string, unknown>,
    });
    return new Response(JSON.stringify(reply.body), {
      status: reply.status ?? 200,
      headers: { 'content-type': 'application/json' },
    });
  });
  const client = createApolloClient(createHttpLink('http://service.test/graphql', fetchImpl as typeof fetch));
  return { client, requests };
}

describe('GraphQL client links', () => {
  const terminate = vi.fn();
  const navigate = vi.fn();

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    resetForceLogoutBlock();
    localStorage.clear();
    terminate.mockReset();
    navigate.mockReset();
    setSessionTerminator(terminate);
    NavigationService.setNavigateCallback(navigate);
    window.history.replaceState(null, '', '/students');
  });

  afterEach(() => {
    vi.useRealTimers();
    setSessionTerminator(null);
    NavigationService.setNavigateCallback(null);
  });

  it('puts the token stored at request time into the authorization header', async () => {
    const { client, requests } = clientAnswering({ body: { data: { students: [] } } });
    await client.query({ query: QUERY, fetchPolicy: 'network-only' });
    localStorage.setItem('token', 'first.jwt.token');
    await client.query({ query: QUERY, fetchPolicy: 'network-only' });
    localStorage.setItem('token', 'second.jwt.token');
    await client.query({ query: QUERY, fetchPolicy: 'network-only' });
    expect(requests.map((r) => r.headers.authorization)).toEqual([
      '',
      'Bearer first.jwt.token',
      'Bearer second.jwt.token',
    ]);
    expect(requests[0].headers['content-type']).toBe('application/json');
    expect(requests[0].body.operationName).toBe('GetStudents');
  });

  it('ends the session once for three UNAUTHENTICATED errors and still hands them to the caller', async () => {
    const errors = [1, 2, 3].map((n) => ({
      message: `Bad token ${n}`,
      extensions: { code: 'UNAUTHENTICATED' },
    }));
    const { client } = clientAnswering({ body: { data: { students: null }, errors } });
    const result = await client.query({ query: QUERY });
    expect(result.errors?.map((e) => e.message)).toEqual(['Bad token 1', 'Bad token 2', 'Bad token 3']);
    expect(terminate).toHaveBeenCalledTimes(1);
    expect(navigate).toHaveBeenCalledWith('/login');
  });

  it('ends the session on an HTTP 401 answer and reports it to the caller as an error', async () => {
    const { client } = clientAnswering({ status: 401, body: { errors: [{ message: 'Field is required' }] } });
    await expect(client.query({ query: QUERY })).rejects.toThrow();
    expect(terminate).toHaveBeenCalledTimes(1);
  });

  it('keeps the session on an HTTP 400 answer', async () => {
    const { client } = clientAnswering({ status: 400, body: { errors: [{ message: 'Syntax' }] } });
    await expect(client.query({ query: QUERY })).rejects.toThrow();
    expect(terminate).not.toHaveBeenCalled();
  });

  it('keeps the session for a refused sign-in operation', async () => {
    const { client } = clientAnswering({
      body: { data: null, errors: [{ message: 'Nope', extensions: { code: 'UNAUTHENTICATED' } }] },
    });
    const result = await client.mutate({
      mutation: gql`
        mutation RefreshToken($refreshToken: String!) {
          refreshToken(refreshToken: $refreshToken) {
            accessToken
          }
        }
      `,
      variables: { refreshToken: 'r' },
    });
    expect(result.errors?.[0].message).toBe('Nope');
    expect(terminate).not.toHaveBeenCalled();
  });
});

/** A token whose `exp` lies `msLeft` from now. */
function jwt(msLeft: number, id: string): string {
  const payload = btoa(JSON.stringify({ sub: id, exp: Math.floor((Date.now() + msLeft) / 1000) }))
    .replace(/\+/g, '-')
    .replace(/\//g, '_')
    .replace(/=+$/, '');
  return `eyJhbGciOiJIUzI1NiJ9.${payload}.sig`;
}

describe('requests and the shared refresh', () => {
  const fresh = jwt(15 * 60_000, 'fresh');
  let exchanges: string[];
  let release: () => void;

  beforeEach(() => {
    localStorage.clear();
    exchanges = [];
    const gate = new Promise<void>((resolve) => (release = resolve));
    const exchange: RefreshExchange = async (refreshToken) => {
      exchanges.push(refreshToken);
      await gate;
      return { kind: 'success', accessToken: fresh, refreshToken: 'R2' };
    };
    setSessionRefreshExchange(exchange);
    window.history.replaceState(null, '', '/dashboard');
  });

  afterEach(() => setSessionRefreshExchange(null));

  it.each([
    ['expired an hour ago', -3_600_000],
    ['expiring within the margin', 500],
  ])(
    'holds requests made with a token %s until one refresh has stored the fresh token',
    async (_name, msLeft) => {
      localStorage.setItem('token', jwt(msLeft, 'old'));
      localStorage.setItem('refreshToken', 'R1');
      const { client, requests } = clientAnswering({ body: { data: { students: [] } } });
      const first = client.query({ query: QUERY, variables: { schoolId: 'a' }, fetchPolicy: 'network-only' });
      const second = client.query({
        query: QUERY,
        variables: { schoolId: 'b' },
        fetchPolicy: 'network-only',
      });
      await new Promise((resolve) => setTimeout(resolve, 10));
      expect(requests).toHaveLength(0);
      release();
      await Promise.all([first, second]);
      expect(exchanges).toEqual(['R1']);
      expect(requests.map((r) => r.headers.authorization)).toEqual([`Bearer ${fresh}`, `Bearer ${fresh}`]);
      expect(localStorage.getItem('refreshToken')).toBe('R2');
    },
  );

  it('sends a request at once while its token is good, and never holds the refresh operation itself', async () => {
    const good = jwt(10 * 60_000, 'good');
    localStorage.setItem('token', good);
    localStorage.setItem('refreshToken', 'R1');
    const { client, requests } = clientAnswering({ body: { data: { students: [] } } });
    await client.query({ query: QUERY, fetchPolicy: 'network-only' });
    localStorage.setItem('token', jwt(-1000, 'old'));
    await client.mutate({
      mutation: gql`
        mutation RefreshToken($refreshToken: String!) {
          refreshToken(refreshToken: $refreshToken) {
            accessToken
          }
        }
      `,
      variables: { refreshToken: 'R1' },
    });
    expect(exchanges).toEqual([]);
    expect(requests[0].headers.authorization).toBe(`Bearer ${good}`);
    expect(requests[1].body.operationName).toBe('RefreshToken');
  });

  it.each<[string, RefreshExchangeResult[], 'fresh' | 'unsent', number]>([
    [
      'a transport failure, then an answer',
      [{ kind: 'exception', error: new TypeError('Failed to fetch') }],
      'fresh',
      2,
    ],
    ['an HTTP 503, then an answer', [{ kind: 'http-error', status: 503 }], 'fresh', 2],
    ['an answer without a token pair, then an answer', [{ kind: 'empty' }], 'fresh', 2],
    [
      'transport failures only',
      [1, 2, 3].map(() => ({ kind: 'exception', error: new TypeError('Failed to fetch') }) as const),
      'unsent',
      3,
    ],
    [
      'an HTTP 503 each time',
      [1, 2, 3].map(() => ({ kind: 'http-error', status: 503 }) as const),
      'unsent',
      3,
    ],
    ['a refusal', [{ kind: 'refused', message: 'Invalid refresh token' }], 'unsent', 1],
  ])(
    'never sends a spent token: after %s the request goes with the fresh token or fails as unreachable',
    async (_name, failures, expected, exchangeCount) => {
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
      try {
        window.history.replaceState(null, '', '/students');
        const terminate = vi.fn();
        setSessionTerminator(terminate);
        localStorage.setItem('token', jwt(-1000, 'old'));
        localStorage.setItem('refreshToken', 'R1');
        const answers = [...failures];
        setSessionRefreshExchange(async (refreshToken) => {
          exchanges.push(refreshToken);
          return answers.shift() ?? { kind: 'success', accessToken: fresh, refreshToken: 'R2' };
        });
        const { client, requests } = clientAnswering({ body: { data: { students: [] } } });
        const outcome = runRequest(() => client.query({ query: QUERY, fetchPolicy: 'network-only' }));
        await vi.advanceTimersByTimeAsync(10_000);
        const settled = await outcome;

        expect(exchanges).toEqual(Array(exchangeCount).fill('R1'));
        if (expected === 'fresh') {
          expect(settled.ok).toBe(true);
          expect(requests.map((r) => r.headers.authorization)).toEqual([`Bearer ${fresh}`]);
        } else {
          expect(requests).toEqual([]);
          expect(settled.reason).toBe(SERVICE_UNREACHABLE);
        }
        // The page's own outcome never ends the session; a refusal does so through the refresher.
        expect(terminate).not.toHaveBeenCalled();
      } finally {
        setSessionTerminator(null);
        vi.useRealTimers();
      }
    },
  );

  it('holds every request of a burst on one exchange and its retry, then sends them all with the fresh token', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      localStorage.setItem('token', jwt(-1000, 'old'));
      localStorage.setItem('refreshToken', 'R1');
      const answers: RefreshExchangeResult[] = [{ kind: 'http-error', status: 503 }];
      setSessionRefreshExchange(async (refreshToken) => {
        exchanges.push(refreshToken);
        return answers.shift() ?? { kind: 'success', accessToken: fresh, refreshToken: 'R2' };
      });
      const { client, requests } = clientAnswering({ body: { data: { students: [] } } });
      const burst = ['a', 'b', 'c'].map((schoolId) =>
        client.query({ query: QUERY, variables: { schoolId }, fetchPolicy: 'network-only' }),
      );
      await vi.advanceTimersByTimeAsync(10_000);
      await Promise.all(burst);
      expect(exchanges).toEqual(['R1', 'R1']);
      expect(requests.map((r) => r.headers.authorization)).toEqual(Array(3).fill(`Bearer ${fresh}`));
    } finally {
      vi.useRealTimers();
    }
  });

  it('never sends a request held on the refresh when its session ends meanwhile, not even with the next token', async () => {
    localStorage.setItem('token', jwt(-1000, 'old'));
    localStorage.setItem('refreshToken', 'R1');
    const { client, requests } = clientAnswering({ body: { data: { students: [] } } });
    const outcome = runRequest(() => client.query({ query: QUERY, fetchPolicy: 'network-only' }));
    await new Promise((resolve) => setTimeout(resolve, 10));
    // Sign-out, then the next account signs in while the exchange is still on its way.
    runSessionEndCleanups();
    localStorage.setItem('token', jwt(15 * 60_000, 'next'));
    localStorage.setItem('refreshToken', 'N1');
    runSessionEndCleanups();
    release();
    expect((await outcome).ok).toBe(false);
    expect(requests).toEqual([]);
  });
});

describe('an answer that comes after its session ended', () => {
  const RENAME = gql`
    mutation UpdateClass($id: String!) {
      updateClass(id: $id) {
        id
        name
      }
    }
  `;
  const CLASS = gql`
    query GetClass($id: String!) {
      class(id: $id) {
        id
        name
      }
    }
  `;

  /** A client whose first request is answered only when `answer` is called; later ones at once. */
  function clientHeldOnFirst(first: Reply) {
    const requests: string[] = [];
    let answer!: () => void;
    const gate = new Promise<void>((resolve) => (answer = resolve));
    const fetchImpl = vi.fn(async (_uri: RequestInfo | URL, init?: RequestInit) => {
      const body = JSON.parse(String(init?.body)) as { operationName: string };
      requests.push(body.operationName);
      const reply: Reply =
        requests.length === 1 ? (await gate, first) : { body: { data: { class: { id: 'c1', name: 'B' } } } };
      return new Response(JSON.stringify(reply.body), {
        status: reply.status ?? 200,
        headers: { 'content-type': 'application/json' },
      });
    });
    const client = createApolloClient(
      createHttpLink('http://service.test/graphql', fetchImpl as typeof fetch),
    );
    return { client, requests, answer };
  }

  beforeEach(() => {
    resetForceLogoutBlock();
    localStorage.clear();
    window.history.replaceState(null, '', '/classes');
  });

  it.each<[string, Reply]>([
    [
      'a stored change',
      { body: { data: { updateClass: { __typename: 'Class', id: 'c1', name: 'Renamed by A' } } } },
    ],
    ['a rejected token', { status: 401, body: { errors: [{ message: 'Unauthorized' }] } }],
    [
      'a refusal',
      {
        body: {
          data: null,
          errors: [{ message: 'Unauthenticated', extensions: { code: 'UNAUTHENTICATED' } }],
        },
      },
    ],
  ])(
    'reaches neither the cache, its updates and refetches, nor the next session (%s)',
    async (_name, reply) => {
      const terminate = vi.fn();
      setSessionTerminator(terminate);
      try {
        const { client, requests, answer } = clientHeldOnFirst(reply);
        const update = vi.fn();
        const saved = runRequest(() =>
          client.mutate({
            mutation: RENAME,
            variables: { id: 'c1' },
            update,
            refetchQueries: [{ query: CLASS, variables: { id: 'c1' } }],
          }),
        );
        await vi.waitFor(() => expect(requests).toEqual(['UpdateClass']));
        // Sign-out, then the next account's sign-in, then the answer.
        runSessionEndCleanups();
        await client.clearStore();
        runSessionEndCleanups();
        answer();
        const outcome = await saved;

        expect(outcome.ok).toBe(false);
        expect(update).not.toHaveBeenCalled();
        expect(client.cache.extract()).toEqual({});
        expect(requests).toEqual(['UpdateClass']);
        expect(terminate).not.toHaveBeenCalled();
      } finally {
        setSessionTerminator(null);
      }
    },
  );

  it('still hands over an answer that comes within its session', async () => {
    const { client, answer } = clientHeldOnFirst({
      body: { data: { updateClass: { __typename: 'Class', id: 'c1', name: 'Renamed' } } },
    });
    const saved = runRequest(() => client.mutate({ mutation: RENAME, variables: { id: 'c1' } }));
    answer();
    expect((await saved).ok).toBe(true);
    expect(client.cache.extract()['Class:c1']).toMatchObject({ name: 'Renamed' });
  });
});

describe('WebSocket address', () => {
  it.each([
    ['https://api.example.org/graphql', 'wss://api.example.org/graphql'],
    ['http://localhost:3000/graphql', 'ws://localhost:3000/graphql'],
  ])('%s → %s', (http, ws) => {
    expect(toWebSocketUrl(http)).toBe(ws);
  });

  it('derives the built address from the build-time setting', () => {
    expect(API_WS_URL).toBe('ws://localhost:3000/graphql');
  });
});

describe('subscription link', () => {
  const SUBSCRIPTION = gql`
    subscription OnMessage {
      messageAdded {
        id
      }
    }
  `;
  const answering = (payload: FetchResult) =>
    new ApolloLink(() => new Observable<FetchResult>((o) => (o.next(payload), o.complete())));

  it('loads nothing until a subscription starts, then loads once and carries every subscription', async () => {
    const load = vi.fn(async () => answering({ data: { messageAdded: { id: 'm1' } } }));
    const http = vi.fn(() => new Observable<FetchResult>((o) => o.complete()));
    const client = createApolloClient(new ApolloLink(http), new DeferredLink(load));
    expect(load).not.toHaveBeenCalled();

    await client.query({ query: QUERY, fetchPolicy: 'network-only' });
    expect(load).not.toHaveBeenCalled();
    expect(http).toHaveBeenCalledTimes(1);

    const received: unknown[] = [];
    for (let i = 0; i < 2; i += 1) {
      await new Promise<void>((resolve, reject) => {
        client.subscribe({ query: SUBSCRIPTION }).subscribe({
          next: (r) => received.push(r.data),
          error: reject,
          complete: resolve,
        });
      });
    }
    expect(load).toHaveBeenCalledTimes(1);
    expect(received).toHaveLength(2);
    for (const data of received) expect(data).toMatchObject({ messageAdded: { id: 'm1' } });
  });

  it('reports a failed load to the subscriber and tries again with the next one', async () => {
    const load = vi
      .fn<() => Promise<ApolloLink>>()
      .mockRejectedValueOnce(new Error('chunk missing'))
      .mockResolvedValueOnce(answering({ data: { messageAdded: { id: 'm2' } } }));
    const link = new DeferredLink(load);
    const run = () =>
      new Promise<unknown>((resolve, reject) => {
        ApolloLink.execute(link, { query: SUBSCRIPTION }).subscribe({ next: resolve, error: reject });
      });
    await expect(run()).rejects.toThrow('chunk missing');
    await expect(run()).resolves.toEqual({ data: { messageAdded: { id: 'm2' } } });
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('never starts the inner operation when the subscriber leaves before the link is loaded', async () => {
    let finish!: (link: ApolloLink) => void;
    const inner = vi.fn(() => new Observable<FetchResult>(() => undefined));
    const link = new DeferredLink(() => new Promise((resolve) => (finish = resolve)));
    ApolloLink.execute(link, { query: SUBSCRIPTION }).subscribe({}).unsubscribe();
    finish(new ApolloLink(inner));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(inner).not.toHaveBeenCalled();
  });
});
