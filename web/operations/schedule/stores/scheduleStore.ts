import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';
import { immer } from 'zustand/middleware/immer';
import { registerSessionEndCleanup } from '../../../app/session/sessionEnd';
import { DEFAULT_SCHEDULE_FILTERS } from '../scheduleModel';
import type { RoomNode, Schedule, ScheduleFilters, TimeConfig } from '../types/schedule';

export const SCHEDULE_STORE_NAME = 'belvaren-schedule-store';

/** Filter fields as `setFilters` takes them: a field given as null or undefined is cleared. */
export type ScheduleFiltersPatch = {
  [K in keyof ScheduleFilters]?: ScheduleFilters[K] | null;
};

interface PersistedScheduleState {
  schedules: Schedule[];
  rooms: RoomNode[];
  timeConfig: TimeConfig | null;
  constraints: unknown[];
  templates: unknown[];
  teacherAvailabilities: unknown[];
}

export interface ScheduleStoreState extends PersistedScheduleState {
  filters: ScheduleFilters;
  selectedSlotIds: string[];
  setFilters: (filters: ScheduleFiltersPatch) => void;
  resetFilters: () => void;
  toggleSlotSelection: (slotId: string) => void;
}

// Entity ids and the week may be absent; the switches and the view always hold a value.
const CLEARABLE: ReadonlySet<keyof ScheduleFilters> = new Set(['classId', 'teacherId', 'roomId', 'weekType']);

export const useScheduleStore = create<ScheduleStoreState>()(
  persist(
    immer((set) => ({
      schedules: [],
      rooms: [],
      timeConfig: null,
      constraints: [],
      templates: [],
      teacherAvailabilities: [],
      filters: { ...DEFAULT_SCHEDULE_FILTERS },
      selectedSlotIds: [],
      setFilters: (patch) =>
        set((state) => {
          const filters = state.filters as unknown as Record<string, unknown>;
          for (const [key, value] of Object.entries(patch)) {
            const k = key as keyof ScheduleFilters;
            if (value === undefined || value === null) {
              if (CLEARABLE.has(k)) delete filters[k];
            } else {
              filters[k] = value;
            }
          }
        }),
      resetFilters: () =>
        set((state) => {
          state.filters = { ...DEFAULT_SCHEDULE_FILTERS };
        }),
      toggleSlotSelection: (slotId) =>
        set((state) => {
          const at = state.selectedSlotIds.indexOf(slotId);
          if (at === -1) state.selectedSlotIds.push(slotId);
          else state.selectedSlotIds.splice(at, 1);
        }),
    })),
    {
      name: SCHEDULE_STORE_NAME,
      version: 0,
      storage: createJSONStorage(() => localStorage),
      partialize: (state): PersistedScheduleState => ({
        schedules: state.schedules,
        rooms: state.rooms,
        timeConfig: state.timeConfig,
        constraints: state.constraints,
        templates: state.templates,
        teacherAvailabilities: state.teacherAvailabilities,
      }),
      // Only the six collections come back from storage; the filters and selection never do.
      merge: (persisted, current) => {
        const stored = (persisted ?? {}) as Partial<PersistedScheduleState>;
        const list = <T>(value: T[] | undefined, fallback: T[]) => (Array.isArray(value) ? value : fallback);
        return {
          ...current,
          schedules: list(stored.schedules, current.schedules),
          rooms: list(stored.rooms, current.rooms),
          timeConfig: stored.timeConfig ?? current.timeConfig,
          constraints: list(stored.constraints, current.constraints),
          templates: list(stored.templates, current.templates),
          teacherAvailabilities: list(stored.teacherAvailabilities, current.teacherAvailabilities),
        };
      },
    },
  ),
);

registerSessionEndCleanup(() => useScheduleStore.setState(useScheduleStore.getInitialState()));
