import { InMemoryCache } from '@apollo/client';
import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter, Route, Routes } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { GET_RECENT_ACTIVITY, GET_SCHOOL_STATS } from '../graphql/operations/school';
import { GET_CURRENT_SCHOOL } from '../graphql/operations/session';
import { AuthContext, type AuthContextValue } from '../session/AuthContext';
import type { SessionSchool } from '../session/types';
import { Dashboard } from './Dashboard';

vi.mock('../layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <>{children}</>,
}));

const SCHOOL: SessionSchool = { id: 'sch-1', schoolCode: 'LUM', name: 'Institut Lumière', plan: 'PREMIUM' };

const STATS = {
  totalStudents: 1234,
  totalTeachers: 8,
  totalParents: 20,
  totalClasses: 6,
  activeUsers: 3,
  previousMonthStudents: 2,
  previousMonthTeachers: 0,
  previousMonthParents: 0,
  previousMonthClasses: 0,
};

const statsMock = (
  result: MockedResponse['result'],
  extra: Partial<MockedResponse> = {},
): MockedResponse => ({
  request: { query: GET_SCHOOL_STATS, variables: { schoolId: 'sch-1' } },
  result,
  ...extra,
});

const activityMock = (entries: unknown[]): MockedResponse => ({
  request: { query: GET_RECENT_ACTIVITY, variables: { schoolId: 'sch-1', limit: 5 } },
  result: { data: { recentActivity: entries } },
});

function auth(school: SessionSchool | null, loading = false): AuthContextValue {
  return {
    user: null,
    school,
    token: 't',
    loading,
    error: null,
    login: async () => {},
    logout: () => {},
    isAuthenticated: true,
    hasPageAccess: () => true,
  };
}

function renderDashboard(
  mocks: MockedResponse[],
  school: SessionSchool | null = SCHOOL,
  cache?: InMemoryCache,
  sessionLoading = false,
) {
  return render(
    <MockedProvider mocks={mocks} addTypename={false} cache={cache}>
      <AuthContext.Provider value={auth(school, sessionLoading)}>
        <MemoryRouter initialEntries={['/dashboard']}>
          <Routes>
            <Route path="/dashboard" element={<Dashboard />} />
            <Route path="/classes" element={<p>page des classes</p>} />
          </Routes>
        </MemoryRouter>
      </AuthContext.Provider>
    </MockedProvider>,
  );
}

describe('Dashboard', () => {
  it('shows the skeleton, then the figures, the one change badge and the activity in order', async () => {
    renderDashboard([
      statsMock({ data: { schoolStats: STATS } }),
      activityMock([
        {
          type: 'ENROLLMENT',
          description: 'Nouvelle inscription',
          entityName: 'Ruth Nzuzi',
          date: '2024-11-04T09:12:00.000Z',
        },
        { type: 'CLASS', description: 'Classe créée', entityName: null, date: '2024-09-02T08:05:00.000Z' },
      ]),
    ]);
    expect(screen.getByTestId('dashboard-skeleton')).toBeInTheDocument();
    expect(await screen.findByText('Bienvenue, Institut Lumière 👋')).toBeInTheDocument();
    expect(screen.getByText('PREMIUM')).toBeInTheDocument();
    const cards = screen.getAllByTestId('stat-card');
    expect(cards.map((c) => c.querySelector('p:last-child')?.textContent)).toEqual([
      (1234).toLocaleString(),
      '6',
      '8',
      '20',
    ]);
    expect(screen.getAllByText(/mois préc\./)).toHaveLength(1);
    expect(cards[0]).toHaveTextContent('+2 mois préc.');
    const rows = await screen.findAllByTestId('activity-row');
    expect(rows[0]).toHaveTextContent('Nouvelle inscription');
    expect(rows[0]).toHaveTextContent('Ruth Nzuzi');
    expect(rows[0]).toHaveTextContent('4 nov. 2024');
    expect(rows[1].querySelector('[data-activity-type]')?.className).toMatch(/gray/);
  });

  it('hides the activity card for an empty list, and a quick action opens its page', async () => {
    renderDashboard([statsMock({ data: { schoolStats: STATS } }), activityMock([])]);
    await screen.findByText('Actions rapides');
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(screen.queryByText('Activité récente')).toBeNull();
    fireEvent.click(screen.getByText('Créer une classe'));
    expect(screen.getByText('page des classes')).toBeInTheDocument();
  });

  it('shows statistics already in the client cache at once, without the skeleton', () => {
    const cache = new InMemoryCache({ addTypename: false });
    cache.writeQuery({
      query: GET_SCHOOL_STATS,
      variables: { schoolId: 'sch-1' },
      data: { schoolStats: STATS },
    });
    renderDashboard([activityMock([])], SCHOOL, cache);
    expect(screen.queryByTestId('dashboard-skeleton')).toBeNull();
    expect(screen.getAllByTestId('stat-card')[2]).toHaveTextContent('8');
  });

  it('shows no figure while the session reads the school, and asks for nothing', async () => {
    renderDashboard([], null, undefined, true);
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(screen.getByTestId('dashboard-skeleton')).toBeInTheDocument();
    expect(screen.queryAllByTestId('stat-card')).toHaveLength(0);
    expect(screen.queryByText(/^Bienvenue/)).toBeNull();
  });

  it.each([
    ['a refused', { errors: [{ message: 'École introuvable' }] }, 'Erreur: École introuvable'],
    ['an unreachable', null, 'Service injoignable — vérifiez la connexion'],
  ])(
    'names %s read of the school instead of zeros, and "Réessayer" asks for it again',
    async (_, result, reason) => {
      const school = { id: 'sch-1', schoolCode: 'LUM', name: 'Institut Lumière', plan: 'PREMIUM' };
      const again = vi.fn(() => ({ data: { currentSchool: school } }));
      renderDashboard(
        [
          result
            ? { request: { query: GET_CURRENT_SCHOOL }, result: result as MockedResponse['result'] }
            : { request: { query: GET_CURRENT_SCHOOL }, error: new Error('Failed to fetch') },
          { request: { query: GET_CURRENT_SCHOOL }, result: again },
        ],
        null,
      );
      expect(await screen.findByText('Erreur de chargement')).toBeInTheDocument();
      expect(screen.getByTestId('dashboard-failure')).toHaveTextContent(reason);
      expect(screen.queryAllByTestId('stat-card')).toHaveLength(0);
      fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
      await waitFor(() => expect(again).toHaveBeenCalledTimes(1));
      await waitFor(() => expect(screen.queryByText('Erreur de chargement')).toBeNull());
    },
  );

  it('keeps the figures shown when a refresh is refused, and names the refusal', async () => {
    renderDashboard([
      statsMock({ data: { schoolStats: STATS } }),
      activityMock([]),
      statsMock({ errors: [{ message: 'Statistiques indisponibles' }] } as MockedResponse['result']),
      statsMock({ data: { schoolStats: { ...STATS, totalTeachers: 9 } } }),
    ]);
    await screen.findByText('Bienvenue, Institut Lumière 👋');
    fireEvent.click(screen.getByRole('button', { name: 'Actualiser les données' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Chiffres non actualisés. Erreur: Statistiques indisponibles',
    );
    expect(screen.getAllByTestId('stat-card')[2]).toHaveTextContent('8');

    fireEvent.click(screen.getByRole('button', { name: 'Actualiser les données' }));
    await waitFor(() => expect(screen.getAllByTestId('stat-card')[2]).toHaveTextContent('9'));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows the error card after a failed query, and "Réessayer" that succeeds shows the content', async () => {
    renderDashboard([
      statsMock({ errors: [{ message: 'Boom' }] } as MockedResponse['result']),
      statsMock({ data: { schoolStats: STATS } }),
      activityMock([]),
    ]);
    expect(await screen.findByText('Erreur de chargement')).toBeInTheDocument();
    expect(screen.getByText('Impossible de charger les données du tableau de bord.')).toBeInTheDocument();
    expect(screen.getByTestId('dashboard-failure')).toHaveTextContent('Erreur: Boom');
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    await waitFor(() => expect(screen.getByText('Bienvenue, Institut Lumière 👋')).toBeInTheDocument());
    expect(screen.queryByText('Erreur de chargement')).toBeNull();
  });

  it('names a refused activity instead of leaving it out, and "Réessayer" reads it', async () => {
    renderDashboard([
      statsMock({ data: { schoolStats: STATS } }),
      {
        request: { query: GET_RECENT_ACTIVITY, variables: { schoolId: 'sch-1', limit: 5 } },
        result: { errors: [{ message: 'Journal indisponible' }] } as MockedResponse['result'],
      },
      activityMock([
        { type: 'ENROLLMENT', description: 'Inscription', entityName: 'Awa', date: '2026-12-01' },
      ]),
    ]);
    const card = await screen.findByTestId('recent-activity');
    expect(card).toHaveTextContent('Erreur: Journal indisponible');
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByTestId('activity-row')).toHaveTextContent('Inscription');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
