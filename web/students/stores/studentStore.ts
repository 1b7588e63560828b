import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';
import { immer } from 'zustand/middleware/immer';
import type { StudentListItem } from '../../app/graphql/operations/people';
import { listPageActions, type ListPagination } from '../../app/stores/listPageState';
import { registerSessionEndCleanup } from '../../app/session/sessionEnd';
import type {
  StudentClassRecord,
  StudentFilterState,
  StudentListRecord,
  StudentViewMode,
} from '../types/students';

export const STUDENT_STORE_NAME = 'student-store';

export const PAGE_SIZE_OPTIONS = [10, 20, 50, 100] as const;

export const DEFAULT_STUDENT_FILTERS: StudentFilterState = {
  search: '',
  classId: 'all',
  status: 'all',
  gender: 'all',
  entryMotif: 'all',
};

export type StudentPagination = ListPagination;

export interface StudentStoreState {
  viewMode: StudentViewMode;
  filters: StudentFilterState;
  pagination: StudentPagination;
  setFilters: (filters: Partial<StudentFilterState>) => void;
  resetFilters: () => void;
  setPage: (page: number) => void;
  setPageSize: (pageSize: number) => void;
  setViewMode: (viewMode: StudentViewMode) => void;
}

const DEFAULT_PAGINATION: StudentPagination = { page: 1, pageSize: 20 };

type PersistedStudentState = {
  viewMode?: StudentViewMode;
  filters?: StudentFilterState;
  pagination?: { pageSize?: number };
};

export const useStudentStore = create<StudentStoreState>()(
  persist(
    immer((set) => ({
      viewMode: 'grid',
      filters: { ...DEFAULT_STUDENT_FILTERS },
      pagination: { ...DEFAULT_PAGINATION },
      ...listPageActions<StudentFilterState, StudentViewMode>(set, DEFAULT_STUDENT_FILTERS),
    })),
    {
      name: STUDENT_STORE_NAME,
      version: 0,
      storage: createJSONStorage(() => localStorage),
      partialize: (state): PersistedStudentState => ({
        viewMode: state.viewMode,
        filters: state.filters,
        pagination: { pageSize: state.pagination.pageSize },
      }),
      merge: (persisted, current) => {
        const stored = (persisted ?? {}) as PersistedStudentState;
        const pageSize = stored.pagination?.pageSize;
        return {
          ...current,
          ...(stored.viewMode !== undefined ? { viewMode: stored.viewMode } : {}),
          ...(stored.filters !== undefined ? { filters: stored.filters } : {}),
          pagination: {
            ...DEFAULT_PAGINATION,
            ...(typeof pageSize === 'number' ? { pageSize } : {}),
          },
        };
      },
    },
  ),
);

registerSessionEndCleanup(() => useStudentStore.getState().resetFilters());

// ---- Records -------------------------------------------------------------

type Maybe<T> = T | null | undefined;
const opt = <T>(value: Maybe<T>): T | undefined => (value === null ? undefined : value);

/** A list record from one item of the `students` field of `GetStudents`. */
/**
 * The students' classes completed from the page's class records (found by id), so that two
 * divisions of one level read apart: the student answer carries no division.
 */
export function withClassRecords(
  records: readonly StudentListRecord[],
  classes: readonly StudentClassRecord[],
): StudentListRecord[] {
  if (classes.length === 0) return [...records];
  const byId = new Map(classes.map((c) => [c.id, c]));
  return records.map((record) => {
    const found = record.class && byId.get(record.class.id);
    if (!record.class || !found) return record;
    return {
      ...record,
      class: {
        ...record.class,
        niveau: found.niveau || record.class.niveau,
        section: found.section ?? record.class.section,
        division: found.division ?? undefined,
      },
    };
  });
}

/** The selection without the students gone from the list (deleted); the same set when none went. */
export function liveSelection(
  selected: ReadonlySet<string>,
  records: readonly StudentListRecord[],
): ReadonlySet<string> {
  const known = new Set(records.map((r) => r.id));
  const kept = [...selected].filter((id) => known.has(id));
  return kept.length === selected.size ? selected : new Set(kept);
}

export function mapStudentRow(row: StudentListItem & { updatedAt?: Maybe<string> }): StudentListRecord {
  const klass = row.class;
  return {
    id: row.id,
    studentCode: row.studentCode ?? '',
    firstName: row.firstName,
    lastName: row.lastName,
    postName: opt(row.postName),
    gender: row.gender ?? '',
    entryMotif: opt(row.entryMotif),
    birthDate: opt(row.birthDate),
    previousResult: opt(row.previousResult),
    classId: opt(row.classId) || undefined,
    photoUrl: opt(row.photo) || undefined,
    class: klass
      ? { id: klass.id, name: klass.name, niveau: klass.niveau ?? '', section: opt(klass.section) }
      : undefined,
    parentLinks: (row.parentLinks ?? []).map((link) => ({
      id: link.id,
      parentId: link.parent?.id ?? '',
      relationship: link.relationship ?? '',
      parent: {
        id: link.parent?.id ?? '',
        firstName: link.parent?.firstName ?? '',
        lastName: link.parent?.lastName ?? '',
        phone: opt(link.parent?.phone),
      },
    })),
    status: row.status || 'ACTIF',
    enrollmentHistory: (row.enrollmentHistory ?? []).map((entry) => ({ id: entry.id, status: entry.status })),
    academicYear: opt(row.academicYear),
    createdAt: opt(row.createdAt),
    updatedAt: opt(row.updatedAt),
  };
}

export interface ClassRow {
  id: string;
  name: string;
  cycle?: Maybe<string>;
  niveau?: Maybe<string>;
  division?: Maybe<string>;
  section?: Maybe<string>;
  effectifMax?: Maybe<number>;
  _count?: Maybe<{ students?: Maybe<number> }>;
  isActive?: Maybe<boolean>;
}

export function mapClassRow(row: ClassRow): StudentClassRecord {
  return {
    id: row.id,
    name: row.name,
    cycle: row.cycle ?? '',
    niveau: row.niveau ?? '',
    division: opt(row.division),
    section: opt(row.section),
    effectifMax: opt(row.effectifMax),
    _count: { students: row._count?.students ?? 0 },
    isActive: row.isActive !== false,
  };
}

// ---- Filtering, counting, paging -----------------------------------------

function birthYear(birthDate: string): number | undefined {
  const match = /^(\d{4})/.exec(birthDate);
  if (match) return Number(match[1]);
  const date = new Date(birthDate);
  return Number.isNaN(date.getTime()) ? undefined : date.getFullYear();
}

/** The age of the age filter: only the years count, so it holds all year long. */
export function filterAge(birthDate: string | undefined, now: Date = new Date()): number | undefined {
  if (!birthDate) return undefined;
  const year = birthYear(birthDate);
  return year === undefined ? undefined : now.getFullYear() - year;
}

type FilterKey = keyof StudentFilterState;

/** Filters the list records carry no data for: no operation gives averages, rates, debts or incidents. */
export const NO_DATA_FILTER_KEYS: readonly FilterKey[] = [
  'performanceMin',
  'performanceMax',
  'attendanceMin',
  'attendanceMax',
  'hasDebt',
  'hasDisciplineIssues',
];

/** The filters that cannot select anyone now: "Nouveau cette année" needs the current academic year. */
export function unavailableFilterKeys(currentAcademicYear: string | undefined): readonly FilterKey[] {
  return currentAcademicYear ? NO_DATA_FILTER_KEYS : [...NO_DATA_FILTER_KEYS, 'isNewThisYear'];
}

/**
 * The list the filters keep. Filters without data behind them (see `unavailableFilterKeys`) are
 * left out, whatever a stored state holds; "Nouveau cette année" keeps the pupils whose
 * academic year is the current one.
 */
export function filterStudents(
  records: readonly StudentListRecord[],
  filters: StudentFilterState,
  now: Date = new Date(),
  currentAcademicYear?: string,
): StudentListRecord[] {
  let result = [...records];
  if (filters.search) {
    const needle = filters.search.toLowerCase();
    result = result.filter(
      (s) =>
        s.firstName.toLowerCase().includes(needle) ||
        s.lastName.toLowerCase().includes(needle) ||
        s.studentCode.toLowerCase().includes(needle),
    );
  }
  if (filters.classId === 'unassigned') result = result.filter((s) => !s.classId);
  else if (filters.classId && filters.classId !== 'all')
    result = result.filter((s) => s.classId === filters.classId);
  if (filters.status && filters.status !== 'all') result = result.filter((s) => s.status === filters.status);
  if (filters.gender && filters.gender !== 'all') result = result.filter((s) => s.gender === filters.gender);
  if (filters.entryMotif && filters.entryMotif !== 'all')
    result = result.filter((s) => s.entryMotif === filters.entryMotif);
  const { ageMin, ageMax } = filters;
  if (ageMin !== undefined || ageMax !== undefined) {
    result = result.filter((s) => {
      const age = filterAge(s.birthDate, now);
      // Without a readable birth date the age is unknown: it cannot be in range.
      if (age === undefined) return false;
      if (ageMin !== undefined && age < ageMin) return false;
      if (ageMax !== undefined && age > ageMax) return false;
      return true;
    });
  }
  if (filters.isNewThisYear && currentAcademicYear)
    result = result.filter((s) => s.academicYear === currentAcademicYear);
  return result;
}

export interface StudentStats {
  total: number;
  withClass: number;
  withoutClass: number;
  withParents: number;
  pending: number;
}

export function computeStudentStats(records: readonly StudentListRecord[]): StudentStats {
  let withClass = 0;
  let withParents = 0;
  let pending = 0;
  for (const s of records) {
    if (s.classId) withClass += 1;
    if (s.parentLinks.length > 0) withParents += 1;
    if (s.status === 'NOUVEAU') pending += 1;
  }
  return { total: records.length, withClass, withoutClass: records.length - withClass, withParents, pending };
}

export function countActiveFilters(
  filters: StudentFilterState,
  unavailable: readonly FilterKey[] = NO_DATA_FILTER_KEYS,
): number {
  let count = 0;
  for (const [key, value] of Object.entries(filters)) {
    if (unavailable.includes(key as FilterKey)) continue;
    if (key === 'search') {
      if (value) count += 1;
    } else if (value !== undefined && value !== 'all') count += 1;
  }
  return count;
}

/** "1 filtre actif", "3 filtres actifs". */
export function activeFiltersLabel(count: number): string {
  return count > 1 ? `${count} filtres actifs` : `${count} filtre actif`;
}

export type PageItem = number | '...';

export function buildPageNumbers(page: number, pages: number): PageItem[] {
  if (pages <= 7) return Array.from({ length: pages }, (_, i) => i + 1);
  const items: PageItem[] = [1];
  if (page > 3) items.push('...');
  for (let n = Math.max(2, page - 1); n <= Math.min(pages - 1, page + 1); n += 1) items.push(n);
  if (page < pages - 2) items.push('...');
  items.push(pages);
  return items;
}

/**
 * The selection after a checkbox click. A Shift-click in the list and table
 * views adds the range between the anchor and the clicked record when the
 * anchor is on the current page; it never removes anything.
 */
export function nextSelection(
  selected: ReadonlySet<string>,
  clickedId: string,
  anchorId: string | null,
  pageIds: readonly string[],
  rangeMode: boolean,
): Set<string> {
  const next = new Set(selected);
  if (rangeMode && anchorId !== null) {
    const from = pageIds.indexOf(anchorId);
    const to = pageIds.indexOf(clickedId);
    if (from !== -1 && to !== -1) {
      const [lo, hi] = from < to ? [from, to] : [to, from];
      for (let i = lo; i <= hi; i += 1) next.add(pageIds[i]);
    }
    return next;
  }
  if (next.has(clickedId)) next.delete(clickedId);
  else next.add(clickedId);
  return next;
}

export type HeaderCheckState = 'all' | 'some' | 'none';

export function headerCheckState(
  selected: ReadonlySet<string>,
  pageIds: readonly string[],
): HeaderCheckState {
  const count = pageIds.filter((id) => selected.has(id)).length;
  if (pageIds.length > 0 && count === pageIds.length) return 'all';
  return count > 0 ? 'some' : 'none';
}

/** The header checkbox: empties everything when the page is wholly selected, else takes every filtered record. */
export function toggleAllSelection(
  selected: ReadonlySet<string>,
  pageIds: readonly string[],
  filteredIds: readonly string[],
): Set<string> {
  if (headerCheckState(selected, pageIds) === 'all') return new Set();
  return new Set([...selected, ...filteredIds]);
}
