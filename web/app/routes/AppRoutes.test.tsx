import { ApolloLink, ApolloProvider, Observable, type FetchResult } from '@apollo/client';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { BrowserRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApolloClient } from '../graphql/apolloClient';
import { AuthProvider } from '../session/AuthProvider';
import { AppRoutes } from './AppRoutes';
import { CURRENT_SCHOOL as SCHOOL } from '../../test/auth';

vi.mock('../pages/Dashboard', () => ({ Dashboard: () => <h1>Tableau de bord</h1> }));
vi.mock('../../students/pages/StudentsV2', () => ({ StudentsV2: () => <h1>Élèves</h1> }));
vi.mock('../../evaluation/pages/GradesV2', () => ({ GradesV2: () => <h1>Notes</h1> }));

const account = (role: string, allowedPages: string[] | null) => ({
  __typename: 'User',
  id: 'u1',
  email: 'agent@ecole.cd',
  role,
  schoolId: 's1',
  allowedPages,
});

function renderApp(user: ReturnType<typeof account>) {
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        const answer: FetchResult =
          operation.operationName === 'GetCurrentSchool'
            ? { data: { currentSchool: SCHOOL } }
            : {
                data: {
                  loginSchool: {
                    __typename: 'AuthPayload',
                    accessToken: 'access.jwt.token',
                    refreshToken: 'refresh-1',
                    needsPasswordInitialization: false,
                    user,
                  },
                },
              };
        setTimeout(() => {
          observer.next(answer);
          observer.complete();
        }, 0);
      }),
  );
  render(
    <ApolloProvider client={createApolloClient(link)}>
      <BrowserRouter>
        <AuthProvider>
          <AppRoutes />
        </AuthProvider>
      </BrowserRouter>
    </ApolloProvider>,
  );
}

async function signIn() {
  await userEvent.type(screen.getByLabelText('Admin ID'), 'abc1234');
  await userEvent.type(screen.getByLabelText('Mot de passe'), 'secret');
  await userEvent.click(screen.getByRole('button', { name: /Se connecter/ }));
}

describe('sign-in through the route table', () => {
  beforeEach(() => {
    localStorage.clear();
    window.history.replaceState(null, '', '/login');
  });
  afterEach(() => localStorage.clear());

  it.each<[string, ReturnType<typeof account>, string, string]>([
    [
      'a staff member whose pages also hold dashboard',
      account('SCHOOL_STAFF', ['students', 'dashboard']),
      '/students',
      'Élèves',
    ],
    ['a staff member without dashboard', account('SCHOOL_STAFF', ['grades', 'students']), '/grades', 'Notes'],
    ['an administrator', account('SCHOOL_ADMIN', null), '/dashboard', 'Tableau de bord'],
  ])('%s lands on the landing page of the sign-in', async (_who, user, path, heading) => {
    renderApp(user);
    await signIn();
    expect(await screen.findByRole('heading', { name: heading })).toBeInTheDocument();
    await waitFor(() => expect(window.location.pathname).toBe(path));
  });

  it('a visitor who opens /login with an open session is sent to /dashboard', async () => {
    localStorage.setItem('token', 'stored.jwt');
    localStorage.setItem('user', JSON.stringify(account('SCHOOL_STAFF', ['students', 'dashboard'])));
    renderApp(account('SCHOOL_STAFF', ['students', 'dashboard']));
    expect(await screen.findByRole('heading', { name: 'Tableau de bord' })).toBeInTheDocument();
    expect(window.location.pathname).toBe('/dashboard');
  });
});

describe('redirects of "/" and unknown paths', () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => {
    vi.restoreAllMocks();
    localStorage.clear();
  });

  // A stored session is still being restored when the redirect runs, so it goes to
  // the dashboard, whose guard then sends a staff member on.
  it.each<[string, ReturnType<typeof account> | null, string[], string]>([
    ['a visitor without a session', null, ['/login'], 'Se connecter'],
    [
      'a staff member without dashboard',
      account('SCHOOL_STAFF', ['grades']),
      ['/dashboard', '/grades'],
      'Notes',
    ],
    ['an administrator', account('SCHOOL_ADMIN', null), ['/dashboard'], 'Tableau de bord'],
  ])('%s is redirected once per step it needs', async (_who, user, addresses, name) => {
    if (user) {
      localStorage.setItem('token', 'stored.jwt');
      localStorage.setItem('user', JSON.stringify(user));
    }
    window.history.replaceState(null, '', '/nulle-part');
    const replaced = vi.spyOn(window.history, 'replaceState');
    renderApp(user ?? account('SCHOOL_ADMIN', null));
    const role = name === 'Se connecter' ? 'button' : 'heading';
    expect(await screen.findByRole(role, { name: new RegExp(name) })).toBeInTheDocument();
    expect(window.location.pathname).toBe(addresses.at(-1));
    // The router also stamps its own state on the entry, without an address.
    expect(replaced.mock.calls.map(([, , url]) => url).filter(Boolean)).toEqual(addresses);
  });
});
