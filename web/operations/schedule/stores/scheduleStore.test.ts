import { beforeEach, describe, expect, it } from 'vitest';
import { DEFAULT_SCHEDULE_FILTERS } from '../scheduleModel';
import { SCHEDULE_STORE_NAME, useScheduleStore } from './scheduleStore';

const stored = () => JSON.parse(localStorage.getItem(SCHEDULE_STORE_NAME) ?? 'null');

describe('useScheduleStore', () => {
  beforeEach(() => {
    useScheduleStore.setState({ filters: { ...DEFAULT_SCHEDULE_FILTERS }, selectedSlotIds: [] });
  });

  it('merges filter fields and clears those given as none', () => {
    const { setFilters } = useScheduleStore.getState();
    setFilters({ viewType: 'TEACHER', teacherId: 't1', weekType: 'A', compactView: true });
    expect(useScheduleStore.getState().filters).toEqual({
      ...DEFAULT_SCHEDULE_FILTERS,
      viewType: 'TEACHER',
      teacherId: 't1',
      weekType: 'A',
      compactView: true,
    });
    setFilters({ teacherId: null, weekType: undefined });
    const filters = useScheduleStore.getState().filters;
    expect(filters).not.toHaveProperty('teacherId');
    expect(filters).not.toHaveProperty('weekType');
    expect(filters.compactView).toBe(true);
    // Switches and the view cannot be cleared into nothing.
    setFilters({ viewType: null, showEmptySlots: null });
    expect(useScheduleStore.getState().filters.viewType).toBe('TEACHER');
    expect(useScheduleStore.getState().filters.showEmptySlots).toBe(true);

    useScheduleStore.getState().resetFilters();
    expect(useScheduleStore.getState().filters).toEqual(DEFAULT_SCHEDULE_FILTERS);
  });

  it('toggles slot ids in and out of the selection', () => {
    const { toggleSlotSelection } = useScheduleStore.getState();
    toggleSlotSelection('a');
    toggleSlotSelection('b');
    toggleSlotSelection('a');
    expect(useScheduleStore.getState().selectedSlotIds).toEqual(['b']);
  });

  it('persists only the six empty collections, never the filters or selection', () => {
    useScheduleStore.getState().setFilters({ viewType: 'ROOM', roomId: 'r1' });
    useScheduleStore.getState().toggleSlotSelection('x');
    expect(stored()).toEqual({
      state: {
        schedules: [],
        rooms: [],
        timeConfig: null,
        constraints: [],
        templates: [],
        teacherAvailabilities: [],
      },
      version: 0,
    });
  });

  it('keeps the default filters when a stored record carries others', async () => {
    localStorage.setItem(
      SCHEDULE_STORE_NAME,
      JSON.stringify({
        state: { filters: { viewType: 'MASTER' }, selectedSlotIds: ['z'], rooms: 'bad' },
        version: 0,
      }),
    );
    await useScheduleStore.persist.rehydrate();
    const state = useScheduleStore.getState();
    expect(state.filters).toEqual(DEFAULT_SCHEDULE_FILTERS);
    expect(state.selectedSlotIds).toEqual([]);
    expect(state.rooms).toEqual([]);
  });
});
