import { afterEach, describe, expect, it } from 'vitest';
import { dropSessionStorage } from './sessionEnd';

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
