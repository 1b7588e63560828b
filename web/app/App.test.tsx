import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

const restore = vi.hoisted(() => ({ fail: false }));

vi.mock('./session/storedSession', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./session/storedSession')>();
  return {
    ...actual,
    readStoredSession: () => {
      if (restore.fail) throw new Error('storage exploded');
      return actual.readStoredSession();
    },
  };
});

describe('App start-up', () => {
  beforeEach(() => {
    localStorage.clear();
    restore.fail = false;
    window.history.replaceState(null, '', '/');
    document.documentElement.classList.remove('dark');
  });

  it('shows the error screen when restoring the session fails, until the cause is gone', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    restore.fail = true;
    const { App } = await import('./App');
    render(<App />);
    expect(screen.getByText("Oups ! Quelque chose s'est mal passé")).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: /Réessayer/ }));
    expect(screen.getByText("Oups ! Quelque chose s'est mal passé")).toBeInTheDocument();

    restore.fail = false;
    fireEvent.click(screen.getByRole('button', { name: /Réessayer/ }));
    expect(await screen.findByLabelText('Admin ID')).toBeInTheDocument();
    expect(window.location.pathname).toBe('/login');
  });

  it('starts without the dark class when the light theme is stored', async () => {
    localStorage.setItem(
      'belvaren-school-storage',
      JSON.stringify({ state: { theme: 'light' }, version: 0 }),
    );
    const { useUIStore } = await import('./stores/useUIStore');
    await useUIStore.persist.rehydrate();
    const { App } = await import('./App');
    render(<App />);
    expect(await screen.findByLabelText('Admin ID')).toBeInTheDocument();
    expect(document.documentElement.classList.contains('dark')).toBe(false);
  });
});
