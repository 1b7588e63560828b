import { beforeEach, describe, expect, it } from 'vitest';
import { DEFAULT_TEACHER_FILTERS } from '../model/teacher';
import { teacherRecord } from '../model/testTeachers';
import { initialTeacherStoreState, useTeacherStore } from './teacherStore';

const store = () => useTeacherStore.getState();

beforeEach(() => {
  useTeacherStore.setState({ ...initialTeacherStoreState, filters: { ...DEFAULT_TEACHER_FILTERS } });
});

describe('useTeacherStore', () => {
  const teachers = [
    teacherRecord({
      id: 'a',
      lastName: 'KABILA',
      firstName: 'Jean',
      status: 'ACTIF',
      currentHoursPerWeek: 20,
    }),
    teacherRecord({
      id: 'b',
      lastName: 'MUKENDI',
      firstName: 'Marie',
      status: 'EN_CONGE',
      currentHoursPerWeek: 8,
    }),
    teacherRecord({
      id: 'c',
      lastName: 'KASONGO',
      firstName: 'Paul',
      status: 'ACTIF',
      currentHoursPerWeek: 4,
    }),
  ];

  it('starts empty, in the grid view, with the default filters', () => {
    expect(store()).toMatchObject({
      teachers: [],
      selectedTeacherIds: [],
      filters: DEFAULT_TEACHER_FILTERS,
      viewMode: 'grid',
      isFiltersOpen: false,
      currentTeacherId: null,
      currentTeacherProfile: null,
    });
  });

  it('selects all teachers the filters keep and keeps the selection when the list changes', () => {
    store().setTeachers(teachers);
    store().setFilters({ search: 'ka' });
    store().selectAllTeachers();
    expect(store().selectedTeacherIds).toEqual(['a', 'c']);
    store().setTeachers([teachers[1]]);
    store().resetFilters();
    expect(store().selectedTeacherIds).toEqual(['a', 'c']);
    store().deselectAllTeachers();
    expect(store().selectedTeacherIds).toEqual([]);
  });

  it('toggles ids in selection order', () => {
    store().toggleTeacherSelection('c');
    store().toggleTeacherSelection('a');
    store().toggleTeacherSelection('b');
    store().toggleTeacherSelection('a');
    expect(store().selectedTeacherIds).toEqual(['c', 'b']);
  });

  it('merges filters, removes fields given as undefined and resets', () => {
    store().setFilters({ status: 'ACTIF', isTitulaire: false });
    store().setFilters({ minHours: 5 });
    expect(store().filters).toEqual({
      ...DEFAULT_TEACHER_FILTERS,
      status: 'ACTIF',
      isTitulaire: false,
      minHours: 5,
    });
    store().setFilters({ minHours: undefined });
    expect(store().filters).not.toHaveProperty('minHours');
    store().resetFilters();
    expect(store().filters).toEqual(DEFAULT_TEACHER_FILTERS);
  });

  it('gives filtered teachers in list order and stats over all of them', () => {
    store().setTeachers(teachers);
    store().setFilters({ status: 'ACTIF' });
    expect(
      store()
        .getFilteredTeachers()
        .map((t) => t.id),
    ).toEqual(['a', 'c']);
    const stats = store().getTeacherStats();
    expect(stats.total).toBe(3);
    expect(stats.byStatus.EN_CONGE).toBe(1);
    expect(stats.totalHoursAssigned).toBe(24);
  });

  it('clears the profile when the current teacher is cleared', () => {
    store().setCurrentTeacher('a');
    store().setCurrentTeacherProfile(teachers[0]);
    store().setCurrentTeacher('b');
    expect(store().currentTeacherProfile).toBe(teachers[0]);
    store().setCurrentTeacher(null);
    expect(store()).toMatchObject({ currentTeacherId: null, currentTeacherProfile: null });
  });

  it('switches view mode and the filters panel', () => {
    store().setViewMode('table');
    store().toggleFiltersPanel();
    expect([store().viewMode, store().isFiltersOpen]).toEqual(['table', true]);
    store().toggleFiltersPanel();
    expect(store().isFiltersOpen).toBe(false);
  });
});
