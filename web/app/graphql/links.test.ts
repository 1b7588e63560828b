import { gql } from '@apollo/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NavigationService } from '../services/NavigationService';
import { resetForceLogoutBlock, setSessionTerminator } from '../session/forceLogout';
import { createApolloClient } from './apolloClient';
import { createHttpLink } from './links';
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
