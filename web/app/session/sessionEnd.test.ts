import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { useNotification } from '../notifications/useNotification';
import { useUIStore } from '../stores/useUIStore';
import { dropSessionStorage, runSessionEndCleanups, sessionScope } from './sessionEnd';

afterEach(() => window.localStorage.clear());

describe('dropSessionStorage', () => {
  it("drops the session's entries and the stored filters, keeping the window's view choices", () => {
    const store = (key: string, state: unknown) =>
      window.localStorage.setItem(key, JSON.stringify({ state, version: 0 }));
    window.localStorage.setItem('enrollment_draft', '{"student":{"lastName":"MUKENDI"}}');
    store('belvaren-schedule-store', { selectedClassId: 'cls-1' });
    store('student-store', {
      viewMode: 'table',
      filters: { search: 'Mukendi', classId: 'cls-1' },
      pagination: { pageSize: 50 },
    });
    store('parent-store', { viewMode: 'grid', filters: { search: 'Mbala' }, sort: 'name' });
    window.localStorage.setItem('theme', 'dark');

    dropSessionStorage();

    expect(window.localStorage.getItem('enrollment_draft')).not.toBeNull();
    expect(window.localStorage.getItem('belvaren-schedule-store')).toBeNull();
    expect(JSON.parse(window.localStorage.getItem('student-store')!)).toEqual({
      state: { viewMode: 'table', pagination: { pageSize: 50 } },
      version: 0,
    });
    expect(JSON.parse(window.localStorage.getItem('parent-store')!)).toEqual({
      state: { viewMode: 'grid', sort: 'name' },
      version: 0,
    });
    expect(window.localStorage.getItem('theme')).toBe('dark');
  });

  it('drops an unreadable store entry and leaves absent ones absent', () => {
    window.localStorage.setItem('student-store', '{not json');
    dropSessionStorage();
    expect(window.localStorage.getItem('student-store')).toBeNull();
    expect(window.localStorage.getItem('parent-store')).toBeNull();
  });
});

describe('sessionScope', () => {
  it('holds until the session ends, and a scope taken in the next session holds there', () => {
    const first = sessionScope();
    expect(first()).toBe(true);
    runSessionEndCleanups();
    expect(first()).toBe(false);
    const next = sessionScope();
    expect(next()).toBe(true);
    // The sign-in of the next account empties the stores once more.
    runSessionEndCleanups();
    expect(next()).toBe(false);
    expect(first()).toBe(false);
  });

  it("drops a page's notice sent after its session ended; the page of the next session is heard", () => {
    const before = renderHook(() => useNotification());
    act(() => before.result.current.addNotification({ type: 'info', message: 'Élève supprimé avec succès' }));
    expect(useUIStore.getState().notifications.map((n) => n.message)).toEqual(['Élève supprimé avec succès']);
    act(() => runSessionEndCleanups());
    act(() => before.result.current.addNotification({ type: 'success', message: 'Inscription validée' }));
    expect(useUIStore.getState().notifications).toEqual([]);

    const after = renderHook(() => useNotification());
    act(() => after.result.current.addNotification({ type: 'success', message: 'Élève modifié' }));
    expect(useUIStore.getState().notifications.map((n) => n.message)).toEqual(['Élève modifié']);
    act(() => useUIStore.getState().clearNotifications());
  });
});
