import { act, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { clearVisiblePagesCache, useHomeStore } from '../navigation/useHomeStore';
import { AuthContext, type AuthContextValue } from '../session/AuthContext';
import { hasPageAccessFor } from '../session/pageAccess';
import type { SessionSchool, SessionUser } from '../session/types';
import { useUIStore } from '../stores/useUIStore';
import { Sidebar } from './Sidebar';

const SCHOOL: SessionSchool = {
  id: 'sch-1',
  schoolCode: 'LUM-01',
  name: 'Institut Lumière',
  plan: 'PREMIUM',
};
const ADMIN: SessionUser = { id: 'u1', email: 'a@x', role: 'SCHOOL_ADMIN', schoolId: 'sch-1' };
const STAFF: SessionUser = {
  id: 'u2',
  email: 's@x',
  role: 'SCHOOL_STAFF',
  schoolId: 'sch-1',
  allowedPages: ['students', 'calendar'],
};

function LocationProbe() {
  const location = useLocation();
  return (
    <p data-testid="location" data-key={location.key}>
      {location.pathname}
    </p>
  );
}

function renderSidebar(user: SessionUser, path = '/students', logout = vi.fn()) {
  localStorage.setItem('user', JSON.stringify(user));
  const auth: AuthContextValue = {
    user,
    school: SCHOOL,
    token: 't',
    loading: false,
    error: null,
    login: async () => {},
    logout,
    isAuthenticated: true,
    hasPageAccess: (key) => hasPageAccessFor(user, key),
  };
  render(
    <AuthContext.Provider value={auth}>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route
            path="*"
            element={
              <>
                <Sidebar />
                <LocationProbe />
              </>
            }
          />
        </Routes>
      </MemoryRouter>
    </AuthContext.Provider>,
  );
  return { logout };
}

const menuEntries = () =>
  Array.from(screen.getByRole('navigation', { name: 'Menu des métiers' }).querySelectorAll('a, button')).map(
    (el) => el.getAttribute('aria-label') ?? el.textContent?.trim(),
  );

describe('Sidebar', () => {
  beforeEach(() => {
    localStorage.clear();
    clearVisiblePagesCache();
    useHomeStore.setState({ selectedMetier: 'accueil' });
    useUIStore.setState({ sidebarCollapsed: false });
  });

  it.each<[string, SessionUser, string[], boolean]>([
    [
      'an administrator',
      ADMIN,
      [
        'Tableau de bord',
        'Cohérence du système',
        'Navigation rapide',
        'Pédagogie',
        'Vie Scolaire',
        'Finances',
        'Administration',
        'Nolka',
      ],
      true,
    ],
    [
      'a staff member with students and calendar',
      STAFF,
      ['Navigation rapide', 'Vie Scolaire', 'Administration'],
      false,
    ],
  ])('shows %s exactly its entries', (_who, user, entries, settings) => {
    renderSidebar(user);
    expect(menuEntries()).toEqual(entries);
    expect(screen.queryAllByRole('link', { name: 'Paramètres' })).toHaveLength(settings ? 1 : 0);
    expect(screen.getByText('Institut Lumière')).toBeInTheDocument();
    expect(screen.getByText('LUM-01')).toBeInTheDocument();
  });

  it('changes the area without a new navigation on /home, and opens /home with it elsewhere', () => {
    renderSidebar(ADMIN, '/home');
    const before = screen.getByTestId('location').dataset.key;
    fireEvent.click(screen.getByRole('button', { name: 'Finances' }));
    expect(useHomeStore.getState().selectedMetier).toBe('finances');
    expect(screen.getByTestId('location').dataset.key).toBe(before);
    expect(screen.getByRole('button', { name: 'Finances' })).toHaveAttribute('aria-current', 'true');
    expect(screen.getByRole('link', { name: 'Navigation rapide' })).not.toHaveAttribute('aria-current');

    fireEvent.click(screen.getByRole('link', { name: 'Tableau de bord' }));
    expect(screen.getByTestId('location')).toHaveTextContent('/dashboard');
    expect(screen.getByRole('link', { name: 'Tableau de bord' })).toHaveAttribute('aria-current', 'page');
    fireEvent.click(screen.getByRole('button', { name: 'Pédagogie' }));
    expect(screen.getByTestId('location')).toHaveTextContent('/home');
    expect(useHomeStore.getState().selectedMetier).toBe('pedagogie');

    fireEvent.click(screen.getByRole('link', { name: 'Navigation rapide' }));
    expect(useHomeStore.getState().selectedMetier).toBe('accueil');
    expect(screen.getByRole('link', { name: 'Navigation rapide' })).toHaveAttribute('aria-current', 'page');
  });

  it('collapses to icons through the store and signs out through logout', () => {
    const { logout } = renderSidebar(ADMIN);
    fireEvent.click(screen.getByRole('button', { name: 'Réduire la barre latérale' }));
    expect(useUIStore.getState().sidebarCollapsed).toBe(true);
    expect(screen.getByRole('button', { name: 'Développer la barre latérale' })).toBeInTheDocument();
    expect(screen.queryByText("Vue d'ensemble")).toBeNull();
    expect(screen.queryByText('Institut Lumière')).toBeNull();
    act(() => useUIStore.getState().toggleSidebar());
    fireEvent.click(screen.getByRole('button', { name: 'Se déconnecter' }));
    expect(logout).toHaveBeenCalledTimes(1);
  });
});
