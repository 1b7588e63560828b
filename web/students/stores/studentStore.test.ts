import { beforeEach, describe, expect, it } from 'vitest';
import { formatClassDisplay } from '../../app/domain/formatClassDisplay';
import type { StudentClassRecord, StudentFilterState, StudentListRecord } from '../types/students';
import {
  buildPageNumbers,
  computeStudentStats,
  countActiveFilters,
  activeFiltersLabel,
  DEFAULT_STUDENT_FILTERS,
  filterStudents,
  headerCheckState,
  liveSelection,
  mapStudentRow,
  nextSelection,
  STUDENT_STORE_NAME,
  toggleAllSelection,
  unavailableFilterKeys,
  useStudentStore,
  withClassRecords,
} from './studentStore';
import { slicePage } from '../../app/stores/listPageState';

function record(fields: Partial<StudentListRecord> & { id: string }): StudentListRecord {
  return {
    studentCode: `EL-${fields.id}`,
    firstName: 'Prénom',
    lastName: 'NOM',
    gender: 'M',
    parentLinks: [],
    status: 'ACTIF',
    enrollmentHistory: [],
    ...fields,
  };
}

describe('page numbers', () => {
  it.each([
    [1, 7, [1, 2, 3, 4, 5, 6, 7]],
    [1, 8, [1, 2, '...', 8]],
    [3, 8, [1, 2, 3, 4, '...', 8]],
    [4, 8, [1, '...', 3, 4, 5, '...', 8]],
    [10, 10, [1, '...', 9, 10]],
    [1, 1, [1]],
  ])('page %i of %i', (page, pages, expected) => {
    expect(buildPageNumbers(page, pages)).toEqual(expected);
  });

  it('slices page 3 of 45 records at 20 a page as records 41 to 45', () => {
    const items = Array.from({ length: 45 }, (_, i) => i + 1);
    expect(slicePage(items, 3, 20)).toEqual({
      items: [41, 42, 43, 44, 45],
      total: 45,
      pages: 3,
      first: 41,
      last: 45,
    });
    expect(slicePage(items.slice(0, 20), 1, 20).pages).toBe(1);
  });
});

describe('filtering', () => {
  const now = new Date(2025, 5, 15);
  const students = [
    record({
      id: '1',
      firstName: 'Abel',
      lastName: 'KASONGO',
      studentCode: 'XY01',
      classId: 'c1',
      birthDate: '2013-12-31',
    }),
    record({
      id: '2',
      firstName: 'Grace',
      lastName: 'MBUYI',
      studentCode: 'ZAB2',
      gender: 'F',
      status: 'NOUVEAU',
    }),
    record({
      id: '3',
      firstName: 'Jean',
      lastName: 'LUKUSA',
      studentCode: 'C3',
      classId: 'c2',
      entryMotif: 'TRANSFERT',
      birthDate: '2010-01-01T00:00:00.000Z',
    }),
  ];
  const ids = (filters: Partial<typeof DEFAULT_STUDENT_FILTERS> & Record<string, unknown>) =>
    filterStudents(students, { ...DEFAULT_STUDENT_FILTERS, ...filters }, now).map((s) => s.id);

  it.each<[string, Record<string, unknown>, string[]]>([
    ['no filter keeps the answer order', {}, ['1', '2', '3']],
    ['search matches a code case-insensitively', { search: 'ab' }, ['1', '2']],
    ['search is not trimmed', { search: 'abel ' }, []],
    ['unassigned keeps students without class', { classId: 'unassigned' }, ['2']],
    ['a class id keeps its students', { classId: 'c2' }, ['3']],
    ['status', { status: 'NOUVEAU' }, ['2']],
    ['gender', { gender: 'F' }, ['2']],
    ['entry motive', { entryMotif: 'TRANSFERT' }, ['3']],
    ['age counts years only: born 31 Dec twelve years ago is 12', { ageMin: 12, ageMax: 12 }, ['1']],
    ['age bounds drop unknown birth dates', { ageMax: 30 }, ['1', '3']],
  ])('%s', (_, filters, expected) => {
    expect(ids(filters as Partial<typeof DEFAULT_STUDENT_FILTERS>)).toEqual(expected);
  });

  it('keeps the pupils of the current academic year as new, and ignores filters without data', () => {
    const years = [
      record({ id: 'a', academicYear: '2025-2026', createdAt: '2024-09-02T00:00:00.000Z' }),
      record({ id: 'b', academicYear: '2024-2025', createdAt: '2025-01-10T00:00:00.000Z' }),
      record({ id: 'c' }),
    ];
    const keep = (filters: Partial<StudentFilterState>, year?: string) =>
      filterStudents(years, { ...DEFAULT_STUDENT_FILTERS, ...filters }, now, year).map((s) => s.id);
    expect(keep({ isNewThisYear: true }, '2025-2026')).toEqual(['a']);
    // Stored from an older version, these select nothing and leave the list whole.
    expect(keep({ hasDebt: true, hasDisciplineIssues: true, performanceMin: 50, attendanceMax: 10 })).toEqual(
      ['a', 'b', 'c'],
    );
  });

  it('counts active filters, not those without data behind them, and words them', () => {
    expect(countActiveFilters(DEFAULT_STUDENT_FILTERS)).toBe(0);
    const set = {
      ...DEFAULT_STUDENT_FILTERS,
      search: 'a',
      gender: 'F',
      hasDebt: true,
      performanceMin: 10,
      ageMin: 0,
      isNewThisYear: true,
    } as const;
    expect(countActiveFilters(set, unavailableFilterKeys('2025-2026'))).toBe(4);
    expect(countActiveFilters(set, unavailableFilterKeys(undefined))).toBe(3);
    expect(activeFiltersLabel(1)).toBe('1 filtre actif');
    expect(activeFiltersLabel(2)).toBe('2 filtres actifs');
  });

  it('labels each class by its record, so that divisions of one level read apart', () => {
    const classes: StudentClassRecord[] = [
      { id: 'a', name: '6ème Primaire A', cycle: 'PRIMAIRE', niveau: '6EME_PRIMAIRE', division: 'A' },
      { id: 'b', name: '6ème Primaire B', cycle: 'PRIMAIRE', niveau: '6EME_PRIMAIRE', division: 'B' },
    ];
    const inClass = (id: string, classId: string) =>
      record({
        id,
        classId,
        class: { id: classId, name: `6ème Primaire ${classId.toUpperCase()}`, niveau: '6EME_PRIMAIRE' },
      });
    const labels = withClassRecords(
      [inClass('1', 'a'), inClass('2', 'b'), inClass('3', 'gone'), record({ id: '4' })],
      classes,
    ).map((s) => (s.class ? formatClassDisplay(s.class) : '-'));
    expect(labels).toEqual(['6ème Primaire A', '6ème Primaire B', '6ème Primaire', '-']);
  });

  it('drops from the selection the students gone from the list, keeping the set when none went', () => {
    const kept = new Set(['1', '3']);
    const list = [record({ id: '1' }), record({ id: '3' })];
    expect(liveSelection(kept, list)).toBe(kept);
    expect([...liveSelection(new Set(['1', 'gone', '3']), list)]).toEqual(['1', '3']);
    expect(liveSelection(new Set(['gone']), list).size).toBe(0);
  });

  it('counts statistics over all records', () => {
    const withParent = record({
      id: '4',
      parentLinks: [
        { id: 'l', parentId: 'p', relationship: 'PERE', parent: { id: 'p', firstName: 'A', lastName: 'B' } },
      ],
    });
    expect(computeStudentStats([...students, withParent])).toEqual({
      total: 4,
      withClass: 2,
      withoutClass: 2,
      withParents: 1,
      pending: 1,
    });
  });
});

describe('mapping a GetStudents item', () => {
  it('gives ACTIF to a student without status and the parent id to each link', () => {
    const row = mapStudentRow({
      id: 's1',
      studentCode: 'EL1',
      firstName: 'Ada',
      lastName: 'MBALA',
      postName: null,
      gender: 'F',
      status: null,
      classId: null,
      photo: 'https://x/p.jpg',
      class: null,
      parentLinks: [
        {
          id: 'l1',
          relationship: 'MERE',
          parent: { id: 'p1', firstName: 'Rose', lastName: 'MBALA', phone: null },
        },
      ],
      enrollmentHistory: [{ id: 'e1', status: 'EN_ATTENTE' }],
    } as never);
    expect(row).toMatchObject({
      status: 'ACTIF',
      photoUrl: 'https://x/p.jpg',
      classId: undefined,
      class: undefined,
    });
    expect(row.parentLinks[0]).toMatchObject({ parentId: 'p1', relationship: 'MERE' });
    expect(row.enrollmentHistory).toEqual([{ id: 'e1', status: 'EN_ATTENTE' }]);
  });
});

describe('selection', () => {
  const page = ['a', 'b', 'c', 'd'];
  it('toggles, selects a Shift range from the anchor and never deselects with it', () => {
    let sel = nextSelection(new Set(), 'b', null, page, false);
    expect([...sel]).toEqual(['b']);
    sel = nextSelection(sel, 'd', 'b', page, true);
    expect([...sel].sort()).toEqual(['b', 'c', 'd']);
    sel = nextSelection(sel, 'c', 'd', page, true);
    expect([...sel].sort()).toEqual(['b', 'c', 'd']);
    expect([...nextSelection(sel, 'b', 'b', page, false)].sort()).toEqual(['c', 'd']);
  });

  it('selects nothing when the anchor is on another page', () => {
    expect(nextSelection(new Set(['z']), 'c', 'z', page, true)).toEqual(new Set(['z']));
  });

  it('header checkbox: dash for some, empties everything when the page is all selected', () => {
    expect(headerCheckState(new Set(['a']), page)).toBe('some');
    expect(headerCheckState(new Set(page), page)).toBe('all');
    expect(toggleAllSelection(new Set([...page, 'other-page']), page, ['x'])).toEqual(new Set());
    expect(toggleAllSelection(new Set(['a']), page, ['a', 'b', 'c', 'd', 'e'])).toEqual(
      new Set(['a', 'b', 'c', 'd', 'e']),
    );
  });
});

describe('useStudentStore', () => {
  beforeEach(() => {
    localStorage.clear();
    useStudentStore.setState({
      viewMode: 'grid',
      filters: { ...DEFAULT_STUDENT_FILTERS },
      pagination: { page: 1, pageSize: 20 },
    });
  });

  it('returns to page 1 on filter, reset and page-size changes, not on a view change', () => {
    const s = useStudentStore.getState;
    s().setPage(3);
    s().setViewMode('table');
    expect(s().pagination.page).toBe(3);
    s().setFilters({ gender: 'F', ageMin: 5 });
    expect(s().pagination.page).toBe(1);
    expect(s().filters).toMatchObject({ gender: 'F', ageMin: 5 });
    s().setFilters({ ageMin: undefined });
    expect('ageMin' in s().filters).toBe(false);
    s().setPage(2);
    s().setFilters({ hasDebt: true });
    s().resetFilters();
    expect(s().filters).toEqual(DEFAULT_STUDENT_FILTERS);
    expect(s().pagination.page).toBe(1);
    s().setPage(4);
    s().setPageSize(50);
    expect(s().pagination).toEqual({ page: 1, pageSize: 50 });
  });

  it('stores view, filters and page size, and comes back on page 1', async () => {
    const s = useStudentStore.getState;
    s().setViewMode('list');
    s().setFilters({ search: 'ab' });
    s().setPageSize(50);
    s().setPage(3);
    const stored = JSON.parse(localStorage.getItem(STUDENT_STORE_NAME) ?? '{}');
    expect(stored).toEqual({
      state: {
        viewMode: 'list',
        filters: { ...DEFAULT_STUDENT_FILTERS, search: 'ab' },
        pagination: { pageSize: 50 },
      },
      version: 0,
    });
    useStudentStore.setState({
      viewMode: 'grid',
      filters: { ...DEFAULT_STUDENT_FILTERS },
      pagination: { page: 7, pageSize: 20 },
    });
    localStorage.setItem(STUDENT_STORE_NAME, JSON.stringify(stored));
    await useStudentStore.persist.rehydrate();
    expect(s().viewMode).toBe('list');
    expect(s().filters.search).toBe('ab');
    expect(s().pagination).toEqual({ page: 1, pageSize: 50 });
  });
});
