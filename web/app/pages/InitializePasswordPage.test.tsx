import { ApolloLink, ApolloProvider, Observable, type FetchResult, type Operation } from '@apollo/client';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApolloClient } from '../graphql/apolloClient';
import { useAuth } from '../session/AuthContext';
import { AuthProvider } from '../session/AuthProvider';
import {
  forgetFirstPasswordHandover,
  handOverFirstPassword,
  readFirstPasswordHandover,
  type FirstPasswordHandover,
} from '../session/firstPasswordHandover';
import { InitializePasswordPage } from './InitializePasswordPage';

type Handler = (operation: Operation) => FetchResult | Error;

const account = (role: string, allowedPages: string[] | null) => ({
  __typename: 'User',
  id: 'u7',
  email: 'agent@ecole.cd',
  role,
  schoolId: 's1',
  allowedPages,
});

const created = (user: ReturnType<typeof account>): FetchResult => ({
  data: {
    initializePassword: {
      __typename: 'AuthPayload',
      accessToken: 'new.access.jwt',
      refreshToken: 'new-refresh',
      user,
    },
  },
});

const school: FetchResult = {
  data: {
    currentSchool: {
      __typename: 'School',
      id: 's1',
      schoolCode: 'EC-001',
      name: 'École',
      types: [],
      city: null,
      province: null,
      country: null,
      plan: null,
      createdAt: null,
    },
  },
};

const SIGN_IN_STATE = { userId: 'u7', provisionalPassword: 'Provisoire1' };

function setup(handler: Handler, state: unknown = SIGN_IN_STATE) {
  const operations: Operation[] = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        operations.push(operation);
        const answer = operation.operationName === 'GetCurrentSchool' ? school : handler(operation);
        setTimeout(() => {
          if (answer instanceof Error) observer.error(answer);
          else {
            observer.next(answer);
            observer.complete();
          }
        }, 0);
      }),
  );
  const session = { open: false, path: '' };
  function Probe() {
    session.open = useAuth().isAuthenticated;
    session.path = useLocation().pathname;
    return null;
  }
  forgetFirstPasswordHandover();
  if (state) handOverFirstPassword(state as FirstPasswordHandover);
  render(
    <ApolloProvider client={createApolloClient(link)}>
      <MemoryRouter initialEntries={['/initialize-password']}>
        <AuthProvider>
          <Probe />
          <Routes>
            <Route path="/initialize-password" element={<InitializePasswordPage />} />
            <Route path="/login" element={<h1>Connexion</h1>} />
            <Route path="*" element={<h1>Arrivée</h1>} />
          </Routes>
        </AuthProvider>
      </MemoryRouter>
    </ApolloProvider>,
  );
  return { operations, session };
}

function submit(newPassword: string, confirmPassword = newPassword) {
  fireEvent.change(screen.getByLabelText('Nouveau mot de passe'), { target: { value: newPassword } });
  fireEvent.change(screen.getByLabelText('Confirmer le mot de passe'), {
    target: { value: confirmPassword },
  });
  fireEvent.click(screen.getByRole('button', { name: /Créer mon mot de passe/ }));
}

const sentMutations = (operations: Operation[]) =>
  operations.filter((o) => o.operationName === 'InitializePassword');

describe('InitializePasswordPage', () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => vi.useRealTimers());

  it.each<[string, unknown, string, string, string]>([
    [
      'no navigation state',
      'none',
      'Valide123',
      'Valide123',
      'Informations de session manquantes. Veuillez vous reconnecter.',
    ],
    [
      'no provisional password',
      { userId: 'u7' },
      'Valide123',
      'Valide123',
      'Informations de session manquantes. Veuillez vous reconnecter.',
    ],
    [
      'seven characters',
      undefined,
      'Abcde12',
      'Abcde12',
      'Le mot de passe doit contenir au moins 8 caractères',
    ],
    [
      'an accented capital only',
      undefined,
      'Éabcdef12',
      'Éabcdef12',
      'Le mot de passe doit contenir au moins une majuscule',
    ],
    [
      'a confirmation differing in case',
      undefined,
      'Valide123',
      'valide123',
      'Les mots de passe ne correspondent pas',
    ],
  ])('refuses %s without sending anything', async (_case, state, password, confirmation, message) => {
    const { operations } = setup(
      () => created(account('SCHOOL_ADMIN', null)),
      state === 'none' ? null : (state ?? SIGN_IN_STATE),
    );
    submit(password, confirmation);
    expect((await screen.findByRole('alert')).textContent).toBe(message);
    expect(sentMutations(operations)).toHaveLength(0);
  });

  it('shows the service refusal as "Erreur: …", keeps what was typed and opens no session', async () => {
    const { operations, session } = setup(() => ({
      data: null,
      errors: [{ message: 'Provisional password expired' } as never],
    }));
    submit('Valide123');
    expect((await screen.findByRole('alert')).textContent).toBe('Erreur: Provisional password expired');
    expect(screen.getByLabelText('Nouveau mot de passe')).toHaveValue('Valide123');
    expect(sentMutations(operations)[0].variables).toEqual({
      userId: 'u7',
      provisionalPassword: 'Provisoire1',
      newPassword: 'Valide123',
    });
    expect(session.open).toBe(false);
    expect(localStorage.getItem('token')).toBeNull();
  });

  it('leads back to the sign-in page after a refusal, forgetting the provisional password', async () => {
    const { session } = setup(() => ({
      data: null,
      errors: [{ message: 'Mot de passe provisoire invalide ou déjà remplacé' } as never],
    }));
    submit('Valide123');
    await screen.findByRole('alert');
    fireEvent.click(screen.getByRole('link', { name: 'Retour à la connexion' }));
    await waitFor(() => expect(session.path).toBe('/login'));
    expect(session.open).toBe(false);
    expect(readFirstPasswordHandover()).toEqual({});
  });

  it('shows a transport failure as the unreachable service, in French', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    setup(() => new TypeError('Failed to fetch'));
    submit('Valide123');
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Service injoignable — vérifiez la connexion',
    );
    expect(localStorage.getItem('token')).toBeNull();
  });

  it.each<[string, ReturnType<typeof account>, string]>([
    [
      'a staff member whose pages begin with grades',
      account('SCHOOL_STAFF', ['grades', 'students']),
      '/grades',
    ],
    ['an administrator', account('SCHOOL_ADMIN', null), '/dashboard'],
  ])(
    'opens the session at once and, 2 s later, sends %s to its landing page',
    async (_who, user, landing) => {
      vi.useFakeTimers({ shouldAdvanceTime: true });
      const { session } = setup(() => created(user));
      submit('Valide123');
      expect(await screen.findByText('Mot de passe créé avec succès !')).toBeInTheDocument();
      expect(session.open).toBe(true);
      expect(localStorage.getItem('token')).toBe('new.access.jwt');
      expect(localStorage.getItem('refreshToken')).toBe('new-refresh');
      expect(JSON.parse(localStorage.getItem('user')!)).toMatchObject({ id: 'u7', role: user.role });

      await act(() => vi.advanceTimersByTimeAsync(1000));
      expect(session.path).toBe('/initialize-password');
      await act(() => vi.advanceTimersByTimeAsync(1100));
      await waitFor(() => expect(session.path).toBe(landing));
      // The provisional password is gone with the page.
      expect(readFirstPasswordHandover()).toEqual({});
    },
  );
});
