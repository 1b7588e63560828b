import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from '../session/AuthContext';
import { LoginPage } from './LoginPage';

function renderPage(overrides: Partial<AuthContextValue> = {}) {
  const value: AuthContextValue = {
    user: null,
    school: null,
    token: null,
    loading: false,
    error: null,
    login: vi.fn(async () => {}),
    logout: vi.fn(),
    isAuthenticated: false,
    hasPageAccess: () => false,
    ...overrides,
  };
  render(
    <AuthContext.Provider value={value}>
      <LoginPage />
    </AuthContext.Provider>,
  );
  return value;
}

function fill(adminId: string, password: string) {
  fireEvent.change(screen.getByLabelText('Admin ID'), { target: { value: adminId } });
  fireEvent.change(screen.getByLabelText('Mot de passe'), { target: { value: password } });
  fireEvent.submit(screen.getByRole('button', { name: /Se connecter/ }).closest('form')!);
}

describe('LoginPage', () => {
  it.each([
    ['', 'Secret1!'],
    ['abc1234', ''],
  ])('ignores a submission with an empty field (%j, %j)', (adminId, password) => {
    const { login } = renderPage();
    fill(adminId, password);
    expect(login).not.toHaveBeenCalled();
  });

  it('sends the identifier with its surrounding blanks', () => {
    const { login } = renderPage();
    fill('  abc1234 ', 'Secret1!');
    expect(login).toHaveBeenCalledWith('  abc1234 ', 'Secret1!');
  });

  it('shows the error text, and a disabled button while signing in', () => {
    renderPage({ loading: true, error: 'Mot de passe incorrect.' });
    expect(screen.getByRole('alert').textContent).toBe('Mot de passe incorrect.');
    const button = screen.getByRole('button', { name: /Connexion en cours\.\.\./ });
    expect(button).toBeDisabled();
  });

  it('toggles the password between hidden and clear text', () => {
    renderPage();
    const field = screen.getByLabelText('Mot de passe');
    expect(field).toHaveAttribute('type', 'password');
    expect(field).toHaveAttribute('autocomplete', 'current-password');
    fireEvent.click(screen.getByRole('button', { name: 'Afficher le mot de passe' }));
    expect(field).toHaveAttribute('type', 'text');
  });
});
