import { ApolloLink, ApolloProvider, Observable, type FetchResult, type Operation } from '@apollo/client';
import { act, render, screen, waitFor } from '@testing-library/react';
import { renderHook } from '@testing-library/react';
import { useEffect } from 'react';
import { MemoryRouter, useLocation, useNavigate } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApolloClient } from '../graphql/apolloClient';
import { GET_CURRENT_SCHOOL } from '../graphql/operations/session';
import { NavigationService } from '../services/NavigationService';
import { useAuth, type AuthContextValue } from './AuthContext';
import { AuthProvider } from './AuthProvider';
import { forceLogout, resetForceLogoutBlock } from './forceLogout';
import { useUIStore } from '../stores/useUIStore';
import { readFirstPasswordHandover } from './firstPasswordHandover';
import { shareRefresh } from './refreshCoordinator';
import { registerSessionEndCleanup } from './sessionEnd';
import { CURRENT_SCHOOL as SCHOOL } from '../../test/auth';

type Handler = (operation: Operation) => FetchResult | Error;

const user = (role: string, allowedPages: string[] | null = null) => ({
  __typename: 'User',
  id: 'u1',
  email: 'a@ecole.cd',
  role,
  schoolId: 's1',
  allowedPages,
});

function loginAnswer(u: ReturnType<typeof user>, needsPasswordInitialization = false): FetchResult {
  return {
    data: {
      loginSchool: {
        __typename: 'AuthPayload',
        accessToken: 'access.jwt.token',
        refreshToken: 'refresh-1',
        needsPasswordInitialization,
        user: u,
      },
    },
  };
}

function setup(handler: Handler, initialPath = '/login') {
  const operations: Operation[] = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        operations.push(operation);
        const answer = handler(operation);
        setTimeout(() => {
          if (answer instanceof Error) observer.error(answer);
          else {
            observer.next(answer);
            observer.complete();
          }
        }, 0);
      }),
  );
  const client = createApolloClient(link);
  const auth: { current: AuthContextValue | null } = { current: null };
  const location = { current: '' as string, state: undefined as unknown };

  function Probe() {
    const value = useAuth();
    const loc = useLocation();
    const navigate = useNavigate();
    useEffect(() => {
      NavigationService.setNavigateCallback(navigate);
    }, [navigate]);
    auth.current = value;
    location.current = loc.pathname;
    location.state = loc.state;
    return <div data-testid="school">{value.school?.name ?? ''}</div>;
  }

  const utils = render(
    <ApolloProvider client={client}>
      <MemoryRouter initialEntries={[initialPath]}>
        <AuthProvider>
          <Probe />
        </AuthProvider>
      </MemoryRouter>
    </ApolloProvider>,
  );
  return { ...utils, client, operations, auth, location };
}

const schoolHandler: Handler = (op) =>
  op.operationName === 'GetCurrentSchool' ? { data: { currentSchool: SCHOOL } } : new Error('unexpected');

describe('AuthProvider', () => {
  beforeEach(() => {
    localStorage.clear();
    resetForceLogoutBlock();
    window.history.replaceState(null, '', '/');
  });
  afterEach(() => NavigationService.setNavigateCallback(null));

  it('useAuth throws outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useAuth())).toThrow('useAuth must be used within an AuthProvider');
  });

  it('restores a stored session at once, before any answer, and then takes the answered school', async () => {
    localStorage.setItem('token', 'stored.jwt');
    localStorage.setItem('user', JSON.stringify(user('SCHOOL_ADMIN')));
    localStorage.setItem('school', JSON.stringify({ ...SCHOOL, name: 'Ancien nom' }));
    const { auth, operations } = setup(schoolHandler, '/dashboard');
    expect(auth.current?.isAuthenticated).toBe(true);
    expect(screen.getByTestId('school').textContent).toBe('Ancien nom');
    await waitFor(() => expect(operations.map((o) => o.operationName)).toEqual(['GetCurrentSchool']));
    await waitFor(() => expect(screen.getByTestId('school').textContent).toBe(SCHOOL.name));
    expect(JSON.parse(localStorage.getItem('school')!)).toMatchObject({ id: 's1', name: SCHOOL.name });
    expect(JSON.parse(localStorage.getItem('school')!).__typename).toBeUndefined();
  });

  it('takes the account of each token exchange: pages taken away apply at once, another account is ignored', async () => {
    localStorage.setItem('token', 'stored.jwt');
    localStorage.setItem('refreshToken', 'R1');
    localStorage.setItem('user', JSON.stringify(user('SCHOOL_STAFF', ['students', 'calendar'])));
    const { auth } = setup(schoolHandler, '/students');
    expect(auth.current?.hasPageAccess('students')).toBe(true);
    const exchange = (account: ReturnType<typeof user>, next: string) => async () => ({
      kind: 'success' as const,
      accessToken: 'next.jwt',
      refreshToken: next,
      user: account,
    });

    await act(() => shareRefresh('R1', exchange(user('SCHOOL_STAFF', ['calendar']), 'R2')));
    expect(auth.current?.hasPageAccess('students')).toBe(false);
    expect(auth.current?.hasPageAccess('calendar')).toBe(true);
    expect(JSON.parse(localStorage.getItem('user')!)).toEqual({
      id: 'u1',
      email: 'a@ecole.cd',
      role: 'SCHOOL_STAFF',
      schoolId: 's1',
      allowedPages: ['calendar'],
    });

    const other = { ...user('SCHOOL_ADMIN'), id: 'u2' };
    await act(() => shareRefresh('R2', exchange(other, 'R3')));
    expect(auth.current?.user).toMatchObject({ id: 'u1', allowedPages: ['calendar'] });
  });

  it('does not open a session from a token without a user, though the school query still runs', async () => {
    localStorage.setItem('token', 'stored.jwt');
    localStorage.setItem('user', '{broken');
    const { auth, operations } = setup(schoolHandler, '/dashboard');
    expect(auth.current?.isAuthenticated).toBe(false);
    await waitFor(() => expect(operations).toHaveLength(1));
  });

  it.each([
    ['SCHOOL_ADMIN', null, '/dashboard'],
    ['SCHOOL_STAFF', ['students', 'grades'], '/students'],
    ['SCHOOL_STAFF', [], '/dashboard'],
    ['SCHOOL_STAFF', null, '/dashboard'],
  ])('signs in a %s with pages %j and lands on %s', async (role, pages, landing) => {
    const { auth, location, operations } = setup((op) =>
      op.operationName === 'LoginSchool' ? loginAnswer(user(role, pages)) : schoolHandler(op),
    );
    await act(() => auth.current!.login(' adm0001 ', 'Secret1!'));
    expect(operations[0].variables).toEqual({ adminId: ' adm0001 ', password: 'Secret1!' });
    expect(location.current).toBe(landing);
    expect(auth.current).toMatchObject({ isAuthenticated: true, token: 'access.jwt.token', error: null });
    expect(localStorage.getItem('token')).toBe('access.jwt.token');
    expect(localStorage.getItem('refreshToken')).toBe('refresh-1');
    expect(JSON.parse(localStorage.getItem('user')!)).toEqual({
      id: 'u1',
      email: 'a@ecole.cd',
      role,
      schoolId: 's1',
      allowedPages: pages,
    });
  });

  it('sends an account with a provisional password to the first-password page without storing anything', async () => {
    const { auth, location } = setup(() => loginAnswer(user('SCHOOL_STAFF', ['grades']), true));
    await act(() => auth.current!.login('new3001', 'Provisoire1'));
    expect(location.current).toBe('/initialize-password');
    // Handed over in memory, never in the history entry.
    expect(location.state).toBeNull();
    expect(readFirstPasswordHandover()).toEqual({ userId: 'u1', provisionalPassword: 'Provisoire1' });
    expect(auth.current?.isAuthenticated).toBe(false);
    expect(Object.keys(localStorage)).toEqual([]);
  });

  it.each<[string, Handler, string]>([
    [
      'a refusal',
      () => ({ data: null, errors: [{ message: 'Invalid credentials' } as never] }),
      'Identifiant ou mot de passe incorrect. Veuillez vérifier vos informations.',
    ],
    [
      'a refusal in words of its own',
      () => ({ data: null, errors: [{ message: 'Trop de tentatives, réessayez dans 5 minutes' } as never] }),
      'Erreur: Trop de tentatives, réessayez dans 5 minutes',
    ],
    [
      'a transport failure',
      () => new TypeError('Failed to fetch'),
      'Service injoignable — vérifiez la connexion',
    ],
    [
      'a 503 whose body names the gateway',
      () =>
        Object.assign(new Error('Response not successful: Received status code 503'), {
          statusCode: 503,
          result: { errors: [{ message: 'upstream connect error' }] },
        }),
      'Service injoignable — vérifiez la connexion',
    ],
    [
      'an answer without data',
      () => ({ data: { loginSchool: null } }),
      'Une erreur est survenue lors de la connexion. Veuillez réessayer.',
    ],
  ])('maps %s to a French error and stores nothing', async (_name, handler, text) => {
    const { auth, location } = setup(handler);
    await act(() => auth.current!.login('x', 'y'));
    expect(auth.current).toMatchObject({ error: text, isAuthenticated: false, loading: false });
    expect(location.current).toBe('/login');
    expect(localStorage.length).toBe(0);
  });

  it('signs out: memory, storage, the client cache and registered school data all go', async () => {
    const cleanup = vi.fn();
    const unregister = registerSessionEndCleanup(cleanup);
    localStorage.setItem('belvaren-school-storage', '{"state":{"theme":"light"},"version":0}');
    const { auth, client } = setup((op) =>
      op.operationName === 'LoginSchool' ? loginAnswer(user('SCHOOL_ADMIN')) : schoolHandler(op),
    );
    await act(() => auth.current!.login('adm', 'pw'));
    // Signing in starts from empty stores too: a late answer of an earlier session may have filled one.
    expect(cleanup).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(auth.current?.school?.id).toBe('s1'));
    expect(client.extract()).not.toEqual({});
    localStorage.setItem('enrollment_draft', '{"firstName":"Amani","_step":2}');
    localStorage.setItem('belvaren-schedule-store', '{"state":{"schedules":[{"id":"x"}]},"version":0}');
    useUIStore.getState().addNotification({ type: 'success', message: 'Élève inscrit' });

    act(() => auth.current!.logout());
    expect(auth.current).toMatchObject({
      isAuthenticated: false,
      user: null,
      school: null,
      token: null,
      error: null,
    });
    for (const key of ['token', 'refreshToken', 'user', 'school'])
      expect(localStorage.getItem(key)).toBeNull();
    expect(localStorage.getItem('belvaren-school-storage')).not.toBeNull();
    // The account's half-typed enrolment waits for it; another account's sign-in drops it.
    expect(localStorage.getItem('enrollment_draft')).not.toBeNull();
    expect(localStorage.getItem('belvaren-schedule-store')).toBeNull();
    expect(useUIStore.getState().notifications).toEqual([]);
    expect(cleanup).toHaveBeenCalledTimes(2);
    await waitFor(() => expect(client.extract()).toEqual({}));
    unregister();
  });

  it('ends the in-memory session through forceLogout and goes to /login', async () => {
    localStorage.setItem('token', 'stored.jwt');
    localStorage.setItem('user', JSON.stringify(user('SCHOOL_ADMIN')));
    const { auth, location } = setup(schoolHandler, '/dashboard');
    window.history.replaceState(null, '', '/dashboard');
    act(() => forceLogout());
    expect(auth.current?.isAuthenticated).toBe(false);
    expect(location.current).toBe('/login');
    expect(localStorage.getItem('token')).toBeNull();
  });

  it.each([
    ['Unauthorized', true],
    ['Unauthenticated user', true],
    ['unauthorized', false],
    ['Database unavailable', false],
  ])('a current-school error %j ends the session: %s', async (message, ends) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    localStorage.setItem('token', 'stored.jwt');
    localStorage.setItem('user', JSON.stringify(user('SCHOOL_ADMIN')));
    localStorage.setItem('school', JSON.stringify(SCHOOL));
    const { auth } = setup(() => ({ data: null, errors: [{ message } as never] }), '/dashboard');
    await waitFor(() => expect(auth.current?.loading).toBe(false));
    // The session ends in an effect after the answer: on a busy machine a render later.
    await waitFor(() => expect(auth.current?.isAuthenticated).toBe(!ends));
    expect(localStorage.getItem('school') !== null).toBe(!ends);
  });

  it('a network failure of the current-school query keeps the restored school', async () => {
    localStorage.setItem('token', 'stored.jwt');
    localStorage.setItem('user', JSON.stringify(user('SCHOOL_ADMIN')));
    localStorage.setItem('school', JSON.stringify(SCHOOL));
    const { auth, client, operations } = setup(() => new TypeError('Failed to fetch'), '/dashboard');
    await waitFor(() => expect(auth.current?.loading).toBe(false));
    expect(auth.current).toMatchObject({ isAuthenticated: true, school: { name: SCHOOL.name } });
    // The failure is delivered a timer after the request: the later answer must come after it.
    await waitFor(() => expect(operations.map((o) => o.operationName)).toContain('GetCurrentSchool'));
    await act(() => new Promise((resolve) => setTimeout(resolve, 5)));

    // The failed request must not end the watch: a later answer holding the school still counts.
    act(() => {
      client.writeQuery({
        query: GET_CURRENT_SCHOOL,
        data: { currentSchool: { ...SCHOOL, name: 'Nom rétabli' } },
      });
    });
    await waitFor(() => expect(screen.getByTestId('school').textContent).toBe('Nom rétabli'));
    expect(JSON.parse(localStorage.getItem('school')!).name).toBe('Nom rétabli');
    expect(auth.current?.isAuthenticated).toBe(true);
  });

  it('computes page access from the role and allowed pages', () => {
    localStorage.setItem('token', 't');
    localStorage.setItem('user', JSON.stringify(user('SCHOOL_STAFF', ['students'])));
    const { auth } = setup(schoolHandler, '/students');
    expect(auth.current!.hasPageAccess('students')).toBe(true);
    expect(auth.current!.hasPageAccess('grades')).toBe(false);
  });
});

describe('the sign-out fault', () => {
  it('a query of the next user does not read the previous user data from the client cache', async () => {
    localStorage.clear();
    const QUERY = GET_CURRENT_SCHOOL;
    let answered = 0;
    const { auth, client } = setup((op) => {
      if (op.operationName === 'LoginSchool') return loginAnswer(user('SCHOOL_ADMIN'));
      answered += 1;
      return { data: { currentSchool: { ...SCHOOL, name: `École ${answered}` } } };
    });
    await act(() => auth.current!.login('a', 'b'));
    await waitFor(() => expect(auth.current?.school?.name).toBe('École 1'));
    act(() => auth.current!.logout());
    await waitFor(() => expect(client.readQuery({ query: QUERY })).toBeNull());
    await act(() => auth.current!.login('c', 'd'));
    await waitFor(() => expect(auth.current?.school?.name).toBe('École 2'));
  });
});
