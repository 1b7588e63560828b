import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

async function freshUIStore() {
  vi.resetModules();
  return (await import('./useUIStore')).useUIStore;
}

async function freshHomeStore() {
  vi.resetModules();
  return (await import('../navigation/useHomeStore')).useHomeStore;
}

const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? 'null');

describe('persisted stores', () => {
  beforeEach(() => {
    localStorage.clear();
    document.documentElement.classList.remove('dark');
  });
  afterEach(() => vi.restoreAllMocks());

  it('writes nothing on a first start, then the kept fields with version 0 after a change', async () => {
    const store = await freshUIStore();
    expect(store.getState().theme).toBe('dark');
    expect(localStorage.getItem('belvaren-school-storage')).toBeNull();
    store.getState().toggleTheme();
    expect(stored('belvaren-school-storage')).toEqual({
      state: { theme: 'light', sidebarCollapsed: false },
      version: 0,
    });
    expect(document.documentElement.classList.contains('dark')).toBe(false);
  });

  it('restores the stored fields on creation (round trip through a restart)', async () => {
    let store = await freshUIStore();
    store.getState().toggleTheme();
    store.getState().toggleSidebar();
    store = await freshUIStore();
    expect(store.getState().theme).toBe('light');
    expect(store.getState().sidebarCollapsed).toBe(true);
  });

  it('keeps the default of a field that the stored state lacks', async () => {
    localStorage.setItem(
      'belvaren-school-storage',
      JSON.stringify({ state: { theme: 'light' }, version: 0 }),
    );
    const store = await freshUIStore();
    expect(store.getState().theme).toBe('light');
    expect(store.getState().sidebarCollapsed).toBe(false);
  });

  it('drops a stored state of another version, with a console error, and writes the current one next', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem(
      'belvaren-home-store',
      JSON.stringify({ state: { selectedMetier: 'finances' }, version: 1 }),
    );
    const store = await freshHomeStore();
    expect(store.getState().selectedMetier).toBe('accueil');
    expect(consoleError).toHaveBeenCalled();
    store.getState().setSelectedMetier('pedagogie');
    expect(stored('belvaren-home-store')).toEqual({ state: { selectedMetier: 'pedagogie' }, version: 0 });
  });

  it('reads a stored theme other than light or dark as the default, so the look and the toggle agree', async () => {
    localStorage.setItem(
      'belvaren-school-storage',
      JSON.stringify({ state: { theme: 'sepia', sidebarCollapsed: true }, version: 0 }),
    );
    const store = await freshUIStore();
    expect(store.getState().theme).toBe('dark');
    expect(store.getState().sidebarCollapsed).toBe(true);
    // The first press changes what the user sees.
    store.getState().toggleTheme();
    expect(store.getState().theme).toBe('light');
    expect(document.documentElement.classList.contains('dark')).toBe(false);
    store.getState().toggleTheme();
    expect(document.documentElement.classList.contains('dark')).toBe(true);
  });

  it('keeps the defaults when the stored text is not JSON', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    localStorage.setItem('belvaren-school-storage', '{not json');
    const store = await freshUIStore();
    expect(store.getState().theme).toBe('dark');
    store.getState().toggleSidebar();
    expect(stored('belvaren-school-storage').state.sidebarCollapsed).toBe(true);
  });

  it('never stores notifications', async () => {
    const store = await freshUIStore();
    store.getState().addNotification({ type: 'success', message: 'Classe créée avec succès' });
    store.getState().toggleSidebar();
    expect(stored('belvaren-school-storage').state).toEqual({ theme: 'dark', sidebarCollapsed: true });
  });
});

describe('notifications of the UI store', () => {
  beforeEach(() => localStorage.clear());

  it('gives distinct ids to notifications created in the same millisecond and removes one at a time', async () => {
    vi.useFakeTimers({ now: new Date('2025-01-15T10:00:00Z') });
    try {
      const store = await freshUIStore();
      const { addNotification } = store.getState();
      addNotification({ message: 'un' });
      addNotification({ message: 'deux', type: 'error' });
      addNotification({ message: 'trois', title: 'Titre', duration: 0 });
      const [a, b, c] = store.getState().notifications;
      expect(new Set([a.id, b.id, c.id]).size).toBe(3);
      expect(a.id).toBe(Date.now());
      expect(a.timestamp).toBeInstanceOf(Date);
      expect(c).toMatchObject({ title: 'Titre', duration: 0, message: 'trois' });

      store.getState().removeNotification(b.id);
      expect(store.getState().notifications.map((n) => n.message)).toEqual(['un', 'trois']);
      store.getState().clearNotifications();
      expect(store.getState().notifications).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });
});
