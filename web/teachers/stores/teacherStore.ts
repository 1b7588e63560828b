import { applyFilterChanges } from '../../app/stores/listPageState';
import { create } from 'zustand';
import { registerSessionEndCleanup } from '../../app/session/sessionEnd';
import {
  computeTeacherStats,
  DEFAULT_TEACHER_FILTERS,
  filterTeachers,
  type TeacherFilters,
  type TeacherRecord,
  type TeacherStatsSummary,
} from '../model/teacher';

export type TeacherViewMode = 'grid' | 'list' | 'table';

export interface TeacherStoreState {
  teachers: TeacherRecord[];
  selectedTeacherIds: string[];
  filters: TeacherFilters;
  viewMode: TeacherViewMode;
  isFiltersOpen: boolean;
  currentTeacherId: string | null;
  currentTeacherProfile: TeacherRecord | null;
  setTeachers: (teachers: TeacherRecord[]) => void;
  /** Merges the given fields; a field given as undefined is removed. */
  setFilters: (filters: Partial<TeacherFilters>) => void;
  resetFilters: () => void;
  /** Selects the teachers shown (`shown`, as the page filters them), else the store's own filtering. */
  selectAllTeachers: (shown?: readonly TeacherRecord[]) => void;
  deselectAllTeachers: () => void;
  toggleTeacherSelection: (id: string) => void;
  setViewMode: (mode: TeacherViewMode) => void;
  toggleFiltersPanel: () => void;
  setCurrentTeacher: (id: string | null) => void;
  setCurrentTeacherProfile: (teacher: TeacherRecord | null) => void;
  getFilteredTeachers: () => TeacherRecord[];
  getTeacherStats: () => TeacherStatsSummary;
}

export const initialTeacherStoreState = {
  teachers: [] as TeacherRecord[],
  selectedTeacherIds: [] as string[],
  filters: DEFAULT_TEACHER_FILTERS,
  viewMode: 'grid' as TeacherViewMode,
  isFiltersOpen: false,
  currentTeacherId: null as string | null,
  currentTeacherProfile: null as TeacherRecord | null,
};

// Kept in memory only: every start of the application begins empty.
export const useTeacherStore = create<TeacherStoreState>()((set, get) => ({
  ...initialTeacherStoreState,
  filters: { ...DEFAULT_TEACHER_FILTERS },
  setTeachers: (teachers) => set({ teachers }),
  setFilters: (changes) =>
    set((state) => {
      const filters = { ...state.filters };
      applyFilterChanges(filters, changes);
      return { filters };
    }),
  resetFilters: () => set({ filters: { ...DEFAULT_TEACHER_FILTERS } }),
  selectAllTeachers: (shown) =>
    set({
      selectedTeacherIds: (shown ?? get().getFilteredTeachers()).map((t) => t.id),
    }),
  deselectAllTeachers: () => set({ selectedTeacherIds: [] }),
  toggleTeacherSelection: (id) =>
    set((state) => ({
      selectedTeacherIds: state.selectedTeacherIds.includes(id)
        ? state.selectedTeacherIds.filter((x) => x !== id)
        : [...state.selectedTeacherIds, id],
    })),
  setViewMode: (viewMode) => set({ viewMode }),
  toggleFiltersPanel: () => set((state) => ({ isFiltersOpen: !state.isFiltersOpen })),
  setCurrentTeacher: (id) =>
    set(id === null ? { currentTeacherId: null, currentTeacherProfile: null } : { currentTeacherId: id }),
  setCurrentTeacherProfile: (teacher) => set({ currentTeacherProfile: teacher }),
  getFilteredTeachers: () => filterTeachers(get().teachers, get().filters),
  getTeacherStats: () => computeTeacherStats(get().teachers),
}));

registerSessionEndCleanup(() =>
  useTeacherStore.setState({ ...initialTeacherStoreState, filters: { ...DEFAULT_TEACHER_FILTERS } }),
);
