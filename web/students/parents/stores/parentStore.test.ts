import { beforeEach, describe, expect, it } from 'vitest';
import { mapParentRow } from '../utils/parentRecords';
import { DEFAULT_PARENT_FILTERS, PARENT_STORE_NAME, useParentStore } from './parentStore';

const parent = (id: string, lastName: string, children = 0) =>
  mapParentRow({
    id,
    firstName: 'X',
    lastName,
    phone: '0812345678',
    studentLinks: Array.from({ length: children }, (_, i) => ({
      id: `${id}-${i}`,
      relationship: 'MERE',
      student: { id: `${id}-s${i}`, firstName: 'E', lastName: 'F' },
    })),
  });

beforeEach(() => {
  localStorage.clear();
  useParentStore.setState({
    parents: [],
    selectedParentIds: new Set(),
    viewMode: 'grid',
    filters: { ...DEFAULT_PARENT_FILTERS },
    sort: { field: 'lastName', direction: 'asc' },
    pagination: { page: 1, pageSize: 20 },
  });
});

const stored = () => JSON.parse(localStorage.getItem(PARENT_STORE_NAME) ?? '{}');

describe('parent store', () => {
  it.each<[string, () => void]>([
    ['a filter', () => useParentStore.getState().setFilters({ search: 'ka' })],
    ['a page size', () => useParentStore.getState().setPageSize(50)],
    ['a reset', () => useParentStore.getState().resetFilters()],
  ])('returns to page 1 on %s', (_name, act) => {
    useParentStore.getState().setPage(3);
    act();
    expect(useParentStore.getState().pagination.page).toBe(1);
  });

  it('persists view, filters, sort and paging only, leaving unset filters out', () => {
    const s = useParentStore.getState();
    s.setParents([parent('p1', 'A')]);
    s.toggleSelection('p1');
    s.setViewMode('table');
    s.setFilters({ search: 'ka', hasMultipleChildren: true });
    s.setFilters({ hasMultipleChildren: undefined });
    s.setPage(2);
    expect(stored()).toEqual({
      state: {
        viewMode: 'table',
        filters: { search: 'ka' },
        sort: { field: 'lastName', direction: 'asc' },
        pagination: { page: 2, pageSize: 20 },
      },
      version: 0,
    });
  });

  it('restores stored fields over the defaults at the top level', async () => {
    localStorage.setItem(
      PARENT_STORE_NAME,
      JSON.stringify({ state: { viewMode: 'list', pagination: { page: 4, pageSize: 10 } }, version: 0 }),
    );
    await useParentStore.persist.rehydrate();
    const s = useParentStore.getState();
    expect(s.viewMode).toBe('list');
    expect(s.pagination).toEqual({ page: 4, pageSize: 10 });
    expect(s.filters).toEqual(DEFAULT_PARENT_FILTERS);
  });

  it('selects, toggles and clears; the selection outlives filters', () => {
    const s = useParentStore.getState();
    s.selectParent('a');
    s.selectParent('a');
    s.toggleSelection('b');
    s.setFilters({ search: 'zz' });
    expect([...useParentStore.getState().selectedParentIds]).toEqual(['a', 'b']);
    s.toggleSelection('a');
    expect([...useParentStore.getState().selectedParentIds]).toEqual(['b']);
    s.deselectAll();
    expect(useParentStore.getState().selectedParentIds.size).toBe(0);
  });

  it('copies changed fields onto the loaded parent only', () => {
    const s = useParentStore.getState();
    s.setParents([parent('p1', 'A', 1), parent('p2', 'B')]);
    s.updateParent('p1', { lastName: 'AA', email: 'a@b.cd' });
    s.updateParent('missing', { lastName: 'Z' });
    const [p1, p2] = useParentStore.getState().parents;
    expect(p1).toMatchObject({ lastName: 'AA', email: 'a@b.cd', childrenCount: 1 });
    expect(p2.lastName).toBe('B');
  });

  it('filters through the store and counts parents with an active child', () => {
    const s = useParentStore.getState();
    s.setParents([parent('p1', 'Zola', 2), parent('p2', 'Amisi'), parent('p3', 'Banza', 1)]);
    s.setFilters({ hasMultipleChildren: false });
    expect(
      useParentStore
        .getState()
        .getFilteredParents()
        .map((p) => p.id),
    ).toEqual(['p2', 'p3']);
    expect(useParentStore.getState().getStats()).toEqual({ total: 3, withActiveChildren: 2 });
  });
});
