import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cacheManager } from '../cache/CacheManager';
import { API_URL } from '../graphql/config';
import { shareRefresh } from '../session/refreshCoordinator';
import {
  AUTHENTICATION_REQUIRED,
  authenticatedFetch,
  documentLoader,
  LOGOUT_CACHE_CLEAR_WAIT_MS,
  refreshAccessToken,
  triggerLogout,
} from './authenticatedFetch';

vi.mock('../cache/CacheManager', () => ({ cacheManager: { clear: vi.fn() } }));

const UPLOAD = 'http://localhost:3000/api/upload';
const USER = JSON.stringify({ id: 'u1', email: 'a@ecole.cd', role: 'SCHOOL_ADMIN', schoolId: 's1' });

function deferred() {
  let release!: () => void;
  const promise = new Promise<void>((resolve) => (release = resolve));
  return { promise, release };
}

const json = (body: unknown, status = 200) =>
  new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });

interface FileCall {
  url: string;
  method?: string;
  authorization: string | null;
  contentType: string | null;
  body: unknown;
}

/**
 * A service with single-use refresh tokens: a refresh token exchanged twice
 * is refused the second time, as the real one does.
 */
function fakeService() {
  const state = {
    access: new Set(['A1']),
    refresh: new Set(['R1']),
    issued: 1,
    refreshCalls: [] as Array<{
      headers: HeadersInit | undefined;
      body: { query: string; variables: Record<string, string> };
    }>,
    fileCalls: [] as FileCall[],
    refreshGate: null as Promise<void> | null,
    refreshAnswer: null as (() => Response | Promise<Response>) | null,
    fileAnswer: null as ((call: FileCall) => Response | null) | null,
  };
  const fetchMock = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = String(input);
    if (url === API_URL) {
      const body = JSON.parse(String(init.body));
      state.refreshCalls.push({ headers: init.headers, body });
      if (state.refreshGate) await state.refreshGate;
      if (state.refreshAnswer) return state.refreshAnswer();
      if (!state.refresh.delete(body.variables.refreshToken)) {
        return json({ data: null, errors: [{ message: 'Invalid refresh token' }] });
      }
      state.issued += 1;
      const pair = { accessToken: `A${state.issued}`, refreshToken: `R${state.issued}` };
      state.access.add(pair.accessToken);
      state.refresh.add(pair.refreshToken);
      return json({
        data: { refreshToken: { ...pair, user: { id: 'u1', email: 'a@ecole.cd', role: 'SCHOOL_ADMIN' } } },
      });
    }
    const headers = new Headers(init.headers);
    const call: FileCall = {
      url,
      method: init.method,
      authorization: headers.get('Authorization'),
      contentType: headers.get('Content-Type'),
      body: init.body,
    };
    state.fileCalls.push(call);
    const custom = state.fileAnswer?.(call);
    if (custom) return custom;
    const token = call.authorization?.replace(/^Bearer /, '') ?? '';
    if (!state.access.has(token)) return json({ message: 'Unauthenticated' }, 401);
    return json({ url: 'http://localhost:3000/files/schools/x/logo.png' });
  });
  vi.stubGlobal('fetch', fetchMock);
  return { state, fetchMock };
}

function storeSession(token: string | null, refreshToken: string | null) {
  if (token) localStorage.setItem('token', token);
  if (refreshToken) localStorage.setItem('refreshToken', refreshToken);
  localStorage.setItem('user', USER);
  localStorage.setItem('school', JSON.stringify({ id: 's1', name: 'École' }));
}

const stored = () => ({
  token: localStorage.getItem('token'),
  refreshToken: localStorage.getItem('refreshToken'),
  user: localStorage.getItem('user'),
  school: localStorage.getItem('school'),
});

const upload = () => {
  const form = new FormData();
  form.append('file', new Blob(['png'], { type: 'image/png' }), 'logo.png');
  return authenticatedFetch(UPLOAD, { method: 'POST', body: form });
};

let load: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  window.history.replaceState(null, '', '/settings');
  vi.mocked(cacheManager.clear).mockReset().mockResolvedValue(undefined);
  load = vi.spyOn(documentLoader, 'load').mockImplementation(() => undefined);
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('authenticatedFetch', () => {
  it('refreshes an expired token once, repeats the request and keeps the new pair', async () => {
    const { state } = fakeService();
    storeSession('A0-expired', 'R1');

    const response = await upload();

    expect(response.status).toBe(200);
    expect(state.fileCalls.map((c) => c.authorization)).toEqual(['Bearer A0-expired', 'Bearer A2']);
    expect(state.fileCalls.every((c) => c.method === 'POST' && c.body instanceof FormData)).toBe(true);
    // The web view sets the multipart type with its boundary.
    expect(state.fileCalls.map((c) => c.contentType)).toEqual([null, null]);
    expect(stored()).toEqual({ token: 'A2', refreshToken: 'R2', user: USER, school: expect.any(String) });
    expect(load).not.toHaveBeenCalled();
  });

  it('posts the refresh itself with only a JSON content type and the second refresh document', async () => {
    const { state } = fakeService();
    storeSession('A0-expired', 'R1');
    await upload();

    expect(state.refreshCalls).toHaveLength(1);
    const [{ headers, body }] = state.refreshCalls;
    expect(headers).toEqual({ 'Content-Type': 'application/json' });
    expect(Object.keys(body)).toEqual(['query', 'variables']);
    expect(body.variables).toEqual({ refreshToken: 'R1' });
    expect(body.query).toMatch(/mutation RefreshToken\(\$refreshToken: String!\)/);
    expect(body.query).not.toMatch(/schoolId|allowedPages/);
  });

  it('without a stored access token, sends once with the token the refresh brought', async () => {
    const { state } = fakeService();
    storeSession(null, 'R1');
    expect((await upload()).status).toBe(200);
    expect(state.fileCalls.map((c) => c.authorization)).toEqual(['Bearer A2']);
  });

  it.each([
    ['neither token', null, null],
    ['a refused refresh token', null, 'R-unknown'],
  ])('with %s, sends nothing, ends the session and rejects', async (_case, token, refreshToken) => {
    const { state } = fakeService();
    storeSession(token, refreshToken);

    await expect(upload()).rejects.toThrow(AUTHENTICATION_REQUIRED);

    expect(state.fileCalls).toEqual([]);
    expect(stored()).toEqual({ token: null, refreshToken: null, user: null, school: null });
    expect(cacheManager.clear).toHaveBeenCalledTimes(1);
    await vi.waitFor(() => expect(load).toHaveBeenCalledWith('/login'));
  });

  it('with skipRefresh and no token, ends the session without asking for a refresh', async () => {
    const { state } = fakeService();
    storeSession(null, 'R1');
    await expect(authenticatedFetch(UPLOAD, { skipRefresh: true })).rejects.toThrow(AUTHENTICATION_REQUIRED);
    expect(state.refreshCalls).toEqual([]);
  });

  it('ends the session when the repeated request is refused again, handing back that answer', async () => {
    const { state } = fakeService();
    state.fileAnswer = () => json({ message: 'Unauthenticated' }, 401);
    storeSession('A1', 'R1');

    const response = await upload();

    expect(response.status).toBe(401);
    expect(state.fileCalls).toHaveLength(2);
    expect(state.refreshCalls).toHaveLength(1);
    expect(stored().token).toBeNull();
    await vi.waitFor(() => expect(load).toHaveBeenCalledWith('/login'));
  });

  it.each([
    ['refused', () => json({ data: null, errors: [{ message: 'Refresh token expired' }] })],
    ['answered 500', () => json({ errors: [{ message: 'boom' }] }, 500)],
    ['answered with no JSON', () => new Response('<html>', { status: 200 })],
    ['without a pair', () => json({ data: { refreshToken: { accessToken: 'A9' } } })],
    [
      'failing',
      () => {
        throw new TypeError('Failed to fetch');
      },
    ],
  ])('ends the session with the first 401 when the refresh is %s', async (_case, answer) => {
    const { state } = fakeService();
    state.refreshAnswer = answer;
    storeSession('A0-expired', 'R1');

    const response = await upload();

    expect(response.status).toBe(401);
    expect(state.fileCalls).toHaveLength(1);
    expect(stored()).toEqual({ token: null, refreshToken: null, user: null, school: null });
    await vi.waitFor(() => expect(load).toHaveBeenCalledWith('/login'));
  });

  it.each([403, 500, 400])('hands a %i back without a refresh or a sign-out', async (status) => {
    const { state } = fakeService();
    state.fileAnswer = () => json({ message: 'Refusé' }, status);
    storeSession('A1', 'R1');

    const response = await upload();

    expect(response.status).toBe(status);
    expect(await response.json()).toEqual({ message: 'Refusé' });
    expect(state.refreshCalls).toEqual([]);
    expect(stored().token).toBe('A1');
  });

  it.each([
    ['skipRefresh', { skipRefresh: true }],
    ['maxRetries 0', { maxRetries: 0 }],
  ])('with %s, hands a 401 back untouched', async (_case, options) => {
    const { state } = fakeService();
    storeSession('A0-expired', 'R1');
    const response = await authenticatedFetch(UPLOAD, options);
    expect(response.status).toBe(401);
    expect(state.refreshCalls).toEqual([]);
    expect(stored().refreshToken).toBe('R1');
  });

  it('refreshes and repeats at most once whatever maxRetries holds', async () => {
    const { state } = fakeService();
    state.fileAnswer = () => json({}, 401);
    storeSession('A1', 'R1');
    await authenticatedFetch(UPLOAD, { maxRetries: 5 });
    expect(state.fileCalls).toHaveLength(2);
    expect(state.refreshCalls).toHaveLength(1);
  });

  it('lets a transport failure through and keeps the session', async () => {
    const { state } = fakeService();
    state.fileAnswer = () => {
      throw new TypeError('Failed to fetch');
    };
    storeSession('A1', 'R1');
    await expect(upload()).rejects.toThrow('Failed to fetch');
    expect(stored().token).toBe('A1');
    expect(load).not.toHaveBeenCalled();
  });

  it('passes the caller headers along and sets its own Authorization', async () => {
    const { state } = fakeService();
    storeSession('A1', 'R1');
    await authenticatedFetch(UPLOAD, { headers: { Accept: 'image/*', Authorization: 'Bearer forged' } });
    expect(state.fileCalls[0].authorization).toBe('Bearer A1');
    expect(new Headers((vi.mocked(fetch).mock.calls[0][1] as RequestInit).headers).get('Accept')).toBe(
      'image/*',
    );
  });
});

describe('one refresh in flight', () => {
  it('shares one refresh between requests refused at the same time', async () => {
    const { state } = fakeService();
    storeSession('A0-expired', 'R1');

    const answers = await Promise.all([upload(), upload(), upload()]);

    // With single-use refresh tokens, a second exchange of R1 would have ended the session.
    expect(answers.map((r) => r.status)).toEqual([200, 200, 200]);
    expect(state.refreshCalls).toHaveLength(1);
    expect(stored()).toMatchObject({ token: 'A2', refreshToken: 'R2' });
    expect(load).not.toHaveBeenCalled();
  });

  it('joins a refresh that the session refresher already has under way', async () => {
    const { state } = fakeService();
    storeSession('A0-expired', 'R1');
    const gate = deferred();
    const refresherExchange = vi.fn(async () => {
      await gate.promise;
      return { kind: 'success' as const, accessToken: 'A7', refreshToken: 'R7' };
    });
    const refresher = shareRefresh('R1', refresherExchange);

    const fromFetch = refreshAccessToken();
    gate.release();

    expect(await fromFetch).toBe('A7');
    expect(await refresher).toMatchObject({ kind: 'success', accessToken: 'A7' });
    expect(refresherExchange).toHaveBeenCalledTimes(1);
    expect(state.refreshCalls).toEqual([]);
    expect(stored()).toMatchObject({ token: 'A7', refreshToken: 'R7' });
  });

  it('writes nothing back when the answer arrives after sign-out', async () => {
    const { state } = fakeService();
    storeSession('A0-expired', 'R1');
    const gate = deferred();
    state.refreshGate = gate.promise;

    const pending = upload();
    await vi.waitFor(() => expect(state.refreshCalls).toHaveLength(1));
    localStorage.clear(); // signed out meanwhile
    gate.release();

    expect((await pending).status).toBe(401);
    expect(stored()).toEqual({ token: null, refreshToken: null, user: null, school: null });
    expect(state.fileCalls).toHaveLength(1);
  });

  it('does not let a late answer of an old session overwrite a new one', async () => {
    const { state } = fakeService();
    storeSession('A0-expired', 'R1');
    const gate = deferred();
    state.refreshGate = gate.promise;

    const late = refreshAccessToken();
    await vi.waitFor(() => expect(state.refreshCalls).toHaveLength(1));
    localStorage.setItem('token', 'N1');
    localStorage.setItem('refreshToken', 'NR1'); // signed out and in again
    gate.release();

    expect(await late).toBeNull();
    expect(stored()).toMatchObject({ token: 'N1', refreshToken: 'NR1' });
  });

  it.each([
    ['refused with 401', 'A0-expired'],
    ['sent without an access token', null],
  ])(
    'a request %s whose refresh outlives its session leaves the next session alone',
    async (_case, token) => {
      const { state } = fakeService();
      storeSession(token, 'R1');
      const gate = deferred();
      state.refreshGate = gate.promise;

      const outcome = upload().then(
        (response) => response.status,
        (error: Error) => error.message,
      );
      await vi.waitFor(() => expect(state.refreshCalls).toHaveLength(1));
      localStorage.setItem('token', 'N1');
      localStorage.setItem('refreshToken', 'NR1'); // signed out and in again
      gate.release();

      expect(await outcome).toBe(token ? 401 : AUTHENTICATION_REQUIRED);
      expect(stored()).toMatchObject({ token: 'N1', refreshToken: 'NR1', user: USER });
      expect(cacheManager.clear).not.toHaveBeenCalled();
      expect(load).not.toHaveBeenCalled();
    },
  );

  it('starts a fresh exchange for a new session rather than joining an old one', async () => {
    fakeService();
    const gate = deferred();
    const oldExchange = vi.fn(async () => {
      await gate.promise;
      return { kind: 'empty' as const };
    });
    const old = shareRefresh('R-old', oldExchange);
    storeSession('A0-expired', 'R1');

    expect(await refreshAccessToken()).toBe('A2');
    gate.release();
    expect(await old).toEqual({ kind: 'stale' });
  });
});

describe('triggerLogout', () => {
  it('empties the session keys and the local query cache, then loads /login', async () => {
    storeSession('A1', 'R1');
    localStorage.setItem('belvaren-ui', '{"state":{"theme":"dark"},"version":0}');
    const clear = deferred();
    vi.mocked(cacheManager.clear).mockReturnValue(clear.promise);

    triggerLogout();

    expect(stored()).toEqual({ token: null, refreshToken: null, user: null, school: null });
    expect(localStorage.getItem('belvaren-ui')).not.toBeNull();
    expect(cacheManager.clear).toHaveBeenCalledTimes(1);
    // The stored answers must be gone before the next document starts.
    await Promise.resolve();
    expect(load).not.toHaveBeenCalled();
    clear.release();
    await vi.waitFor(() => expect(load).toHaveBeenCalledWith('/login'));
  });

  it('does not wait for ever on a cache that cannot be emptied', async () => {
    vi.useFakeTimers();
    vi.mocked(cacheManager.clear).mockReturnValue(new Promise(() => undefined));
    triggerLogout();
    await vi.advanceTimersByTimeAsync(LOGOUT_CACHE_CLEAR_WAIT_MS - 1);
    expect(load).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(load).toHaveBeenCalledWith('/login');
  });

  it('on /login, removes the keys and does not load the page again', async () => {
    window.history.replaceState(null, '', '/login');
    storeSession('A1', 'R1');
    triggerLogout();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(stored().token).toBeNull();
    expect(cacheManager.clear).toHaveBeenCalledTimes(1);
    expect(load).not.toHaveBeenCalled();
  });
});
