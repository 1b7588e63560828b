import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from '../../app/session/AuthContext';
import { GET_SYSTEM_READINESS, type ReadinessAlertData } from '../readiness/readinessRules';
import { CoherenceDashboard } from './CoherenceDashboard';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <div data-testid="layout">{children}</div>,
}));

const READINESS = {
  subjectsCount: 12,
  subjectsReady: true,
  subjectsMessage: '',
  teachersCount: 8,
  teachersWithSubjects: 5,
  teachersReady: true,
  teachersMessage: '',
  classesCount: 6,
  classesWithProgram: 6,
  classesFullyConfigured: 6,
  classesReady: true,
  classesMessage: '',
  scheduleExists: true,
  scheduleSlotCount: 40,
  unresolvedConflicts: 0,
  scheduleReady: true,
  scheduleMessage: '',
  overallProgress: 100,
  nextStep: null,
  nextStepMessage: 'Configuration terminée',
  alerts: [] as ReadinessAlertData[],
};

const alert = (id: string, severity: string): ReadinessAlertData => ({
  id,
  severity,
  category: 'CLASSES',
  title: `Alerte ${id}`,
  message: null,
  actionLabel: null,
  actionRoute: null,
  entityId: null,
  entityName: null,
});

const answer = (changes: Partial<typeof READINESS>): MockedResponse => ({
  request: { query: GET_SYSTEM_READINESS, variables: { schoolId: 'sch-1' } },
  result: { data: { getSystemReadiness: { ...READINESS, ...changes } } },
});

function auth(schoolId: string): AuthContextValue {
  return {
    user: { id: 'u', email: 'a@b.cd', role: 'SCHOOL_ADMIN', schoolId },
    school: null,
    token: 't',
    loading: false,
    error: null,
    login: async () => {},
    logout: () => {},
    isAuthenticated: true,
    hasPageAccess: () => true,
  };
}

function renderPage(mocks: MockedResponse[], schoolId = 'sch-1') {
  return render(
    <MockedProvider mocks={mocks} addTypename={false}>
      <AuthContext.Provider value={auth(schoolId)}>
        <MemoryRouter>
          <CoherenceDashboard />
        </MemoryRouter>
      </AuthContext.Provider>
    </MockedProvider>,
  );
}

describe('CoherenceDashboard', () => {
  it.each([
    ['no alert at 100 %', { overallProgress: 100 }, true],
    ['no alert at 90 %', { overallProgress: 90 }, false],
  ])('%s: all-clear panel %s', async (_case, changes, shown) => {
    renderPage([answer(changes)]);
    expect(await screen.findByText('Cohérence du système')).toBeInTheDocument();
    expect(screen.queryByText('Tout est en ordre !') !== null).toBe(shown);
    expect(screen.queryByText(/^Alertes/)).toBeNull();
  });

  it('groups the alerts by severity under the count of all of them', async () => {
    renderPage([
      answer({
        overallProgress: 100,
        alerts: [alert('1', 'CRITICAL'), alert('2', 'WARNING'), alert('3', 'WARNING'), alert('4', 'OTHER')],
      }),
    ]);
    expect(await screen.findByText('Alertes (4)')).toBeInTheDocument();
    expect(screen.getByText('Critique (1)')).toBeInTheDocument();
    expect(screen.getByText('Avertissement (2)')).toBeInTheDocument();
    expect(screen.queryByText(/^Information/)).toBeNull();
    expect(screen.getAllByTestId('readiness-alert')).toHaveLength(3);
    expect(screen.queryByText('Tout est en ordre !')).toBeNull();
  });

  it('shows the pillar figures and detail lines', async () => {
    renderPage([answer({ teachersWithSubjects: 5, classesFullyConfigured: 4, unresolvedConflicts: 2 })]);
    expect(await screen.findByText('dont 5 avec compétences')).toBeInTheDocument();
    expect(screen.getByText('4 programme(s) complet(s)')).toBeInTheDocument();
    expect(screen.getByText('créneaux (2 conflits)')).toBeInTheDocument();
    expect(screen.getByText('matières actives')).toBeInTheDocument();
  });

  it('replaces the dashboard with the error panel, which asks again', async () => {
    renderPage([
      {
        request: { query: GET_SYSTEM_READINESS, variables: { schoolId: 'sch-1' } },
        result: { errors: [{ message: 'Service indisponible' }] },
      },
      answer({}),
    ]);
    expect(await screen.findByText('Erreur de chargement')).toBeInTheDocument();
    expect(screen.getByText('Service indisponible')).toBeInTheDocument();
    expect(screen.queryByText('Cohérence du système')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByText('Cohérence du système')).toBeInTheDocument();
  });

  it('draws nothing, not even the layout, for a user without a school', async () => {
    const { container } = renderPage([], '');
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(container).toBeEmptyDOMElement();
  });
});
