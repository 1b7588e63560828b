import { enableMapSet } from 'immer';
import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';
import { immer } from 'zustand/middleware/immer';
import { listPageActions } from '../../../app/stores/listPageState';
import { registerSessionEndCleanup } from '../../../app/session/sessionEnd';
import type {
  Parent,
  ParentFilters,
  ParentPagination,
  ParentSort,
  ParentStats,
  ParentViewMode,
} from '../types/parents';
import { computeParentStats, filterParents } from '../utils/parentRecords';

enableMapSet();

export const PARENT_STORE_NAME = 'parent-store';
export const PARENT_PAGE_SIZES = [10, 20, 50, 100] as const;

export const DEFAULT_PARENT_FILTERS: ParentFilters = { search: '' };
const DEFAULT_SORT: ParentSort = { field: 'lastName', direction: 'asc' };
const DEFAULT_PAGINATION: ParentPagination = { page: 1, pageSize: 20 };

export interface ParentStoreState {
  parents: Parent[];
  selectedParentIds: Set<string>;
  viewMode: ParentViewMode;
  filters: ParentFilters;
  sort: ParentSort;
  pagination: ParentPagination;
  setParents: (parents: Parent[]) => void;
  updateParent: (id: string, changes: Partial<Parent>) => void;
  setViewMode: (viewMode: ParentViewMode) => void;
  setFilters: (filters: Partial<ParentFilters>) => void;
  resetFilters: () => void;
  setPage: (page: number) => void;
  setPageSize: (pageSize: number) => void;
  toggleSelection: (id: string) => void;
  selectParent: (id: string) => void;
  deselectAll: () => void;
  getFilteredParents: () => Parent[];
  getStats: () => ParentStats;
}

export const useParentStore = create<ParentStoreState>()(
  persist(
    immer((set, get) => ({
      parents: [],
      selectedParentIds: new Set<string>(),
      viewMode: 'grid',
      filters: { ...DEFAULT_PARENT_FILTERS },
      sort: { ...DEFAULT_SORT },
      pagination: { ...DEFAULT_PAGINATION },
      setParents: (parents) =>
        set((state) => {
          // The list is replaced whole, never changed in place: frozen at its top, immer
          // keeps it as given instead of walking and freezing every record and child.
          state.parents = Object.freeze([...parents]) as Parent[];
        }),
      updateParent: (id, changes) =>
        set((state) => {
          const parent = state.parents.find((p) => p.id === id);
          if (parent) Object.assign(parent, changes);
        }),
      ...listPageActions<ParentFilters, ParentViewMode>(set, DEFAULT_PARENT_FILTERS),
      toggleSelection: (id) =>
        set((state) => {
          if (state.selectedParentIds.has(id)) state.selectedParentIds.delete(id);
          else state.selectedParentIds.add(id);
        }),
      selectParent: (id) =>
        set((state) => {
          state.selectedParentIds.add(id);
        }),
      deselectAll: () =>
        set((state) => {
          state.selectedParentIds = new Set<string>();
        }),
      getFilteredParents: () => {
        const { parents, filters, sort } = get();
        return filterParents(parents, filters, sort);
      },
      getStats: () => computeParentStats(get().parents),
    })),
    {
      name: PARENT_STORE_NAME,
      version: 0,
      storage: createJSONStorage(() => localStorage),
      partialize: (state) => ({
        viewMode: state.viewMode,
        filters: state.filters,
        sort: state.sort,
        pagination: state.pagination,
      }),
    },
  ),
);

registerSessionEndCleanup(() => {
  const { setParents, deselectAll, resetFilters } = useParentStore.getState();
  setParents([]);
  deselectAll();
  resetFilters();
});
