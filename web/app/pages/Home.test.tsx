import { act, fireEvent, render, screen, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter, Route, Routes } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { MetierKey } from '../navigation/metierConfig';
import { clearVisiblePagesCache, getVisiblePages, useHomeStore } from '../navigation/useHomeStore';
import { AuthContext, type AuthContextValue } from '../session/AuthContext';
import type { SessionSchool, SessionUser } from '../session/types';
import { Home } from './Home';

vi.mock('../layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <>{children}</>,
}));

const drawn = vi.hoisted(() => ({ sizes: [] as number[] }));
vi.mock('./MetierIllustration', async (original) => {
  const actual = await original<typeof import('./MetierIllustration')>();
  return {
    ...actual,
    MetierIllustration: (props: { iconKey: string; size: number }) => {
      drawn.sizes.push(props.size);
      return actual.MetierIllustration(props);
    },
  };
});

const ADMIN: SessionUser = { id: 'u1', email: 'a@x', role: 'SCHOOL_ADMIN', schoolId: 'sch-1' };
const staff = (allowedPages: string[]): SessionUser => ({
  id: 'u2',
  email: 's@x',
  role: 'SCHOOL_STAFF',
  schoolId: 'sch-1',
  allowedPages,
});
const SCHOOL: SessionSchool = { id: 'sch-1', schoolCode: 'LUM', name: 'Institut Lumière', plan: 'PREMIUM' };

function renderHome(user: SessionUser, metier: MetierKey = 'accueil', school: SessionSchool = SCHOOL) {
  localStorage.setItem('user', JSON.stringify(user));
  useHomeStore.setState({ selectedMetier: metier, getVisiblePages });
  const auth = { user, school, hasPageAccess: () => true } as unknown as AuthContextValue;
  return render(
    <AuthContext.Provider value={auth}>
      <MemoryRouter initialEntries={['/home']}>
        <Routes>
          <Route path="/home" element={<Home />} />
          <Route path="/students" element={<p>page des élèves</p>} />
          <Route path="/calendar" element={<p>page du calendrier</p>} />
        </Routes>
      </MemoryRouter>
    </AuthContext.Provider>,
  );
}

const sections = () =>
  screen.queryAllByRole('group').map((group) => ({
    label: group.getAttribute('aria-label'),
    cards: within(group)
      .getAllByRole('button')
      .map((card) => card.getAttribute('aria-label')),
  }));

describe('Home', () => {
  beforeEach(() => {
    localStorage.clear();
    clearVisiblePagesCache();
  });

  it('gives an administrator four sections of 5, 4, 1 and 3 cards, and the plan pill', () => {
    renderHome(ADMIN);
    expect(screen.getByRole('heading', { level: 1, name: 'Navigation rapide' })).toBeInTheDocument();
    expect(sections().map((s) => [s.label, s.cards.length])).toEqual([
      ['Pages Pédagogie', 5],
      ['Pages Vie Scolaire', 4],
      ['Pages Finances', 1],
      ['Pages Administration', 3],
    ]);
    expect(screen.getByText('Plan PREMIUM')).toBeInTheDocument();
    expect(screen.getByText(/Sélectionnez un métier dans la barre latérale/)).toBeInTheDocument();
  });

  it('gives a staff member only its pages; the calendar card takes the dashboard drawing and opens on Enter', () => {
    renderHome(staff(['students', 'calendar']));
    expect(sections()).toEqual([
      { label: 'Pages Vie Scolaire', cards: ['Accéder à Élèves'] },
      { label: 'Pages Administration', cards: ['Accéder à Périodes & Calendrier'] },
    ]);
    const calendar = screen.getByRole('button', { name: 'Accéder à Périodes & Calendrier' });
    expect(calendar.querySelector('[data-drawing]')).toHaveAttribute('data-drawing', 'dashboard');
    fireEvent.keyDown(calendar, { key: 'Enter' });
    expect(screen.getByText('page du calendrier')).toBeInTheDocument();
  });

  it.each<[string, SessionUser, MetierKey]>([
    ['a staff member allowed only the dashboard, on the overview', staff(['dashboard']), 'accueil'],
    ['a staff member on an area without its pages', staff(['students']), 'pedagogie'],
  ])('tells %s that access is restricted', (_who, user, metier) => {
    renderHome(user, metier);
    expect(sections()).toEqual([]);
    expect(screen.getByText('Accès restreint')).toBeInTheDocument();
    expect(screen.getByText("Vous n'avez pas accès aux pages de ce métier.")).toBeInTheDocument();
  });

  it('shows the chosen area with its own title and tip, and no plan pill for a school without plan', () => {
    renderHome(ADMIN, 'vie-scolaire', { ...SCHOOL, plan: undefined });
    expect(screen.getByRole('heading', { level: 1, name: 'Vie Scolaire' })).toBeInTheDocument();
    expect(screen.getAllByText('Gestion des personnes et de la vie scolaire').length).toBeGreaterThan(0);
    expect(sections().map((s) => s.label)).toEqual(['Pages Vie Scolaire']);
    expect(screen.queryByText(/^Plan /)).toBeNull();
    expect(screen.getByText(/Revenez au Tableau de bord/)).toBeInTheDocument();
    fireEvent.keyDown(screen.getByRole('button', { name: 'Accéder à Élèves' }), { key: ' ' });
    expect(screen.getByText('page des élèves')).toBeInTheDocument();
  });

  it('draws its sections and cards again only when their pages change', () => {
    drawn.sizes = [];
    renderHome(ADMIN);
    expect(drawn.sizes.filter((size) => size === 32)).toHaveLength(4);
    drawn.sizes = [];
    // The page draws again, its memoised page lists unchanged.
    act(() => useHomeStore.setState({ getVisiblePages: (m, r) => getVisiblePages(m, r) }));
    expect(drawn.sizes).toEqual([]);
  });
});
