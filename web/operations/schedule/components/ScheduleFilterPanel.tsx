import { useMemo, type ReactNode } from 'react';
import { formatClassDisplay, sortClasses } from '../../../app/domain/formatClassDisplay';
import { VIEW_TYPE_LABELS } from '../scheduleModel';
import { useScheduleStore } from '../stores/scheduleStore';
import type {
  ScheduleClassOption,
  ScheduleFilters,
  ScheduleRoomOption,
  ScheduleTeacherOption,
  ViewType,
} from '../types/schedule';

export interface ScheduleFilterPanelProps {
  classes: readonly ScheduleClassOption[];
  teachers: readonly ScheduleTeacherOption[];
  rooms: readonly ScheduleRoomOption[];
}

const VIEWS: ViewType[] = ['CLASS', 'TEACHER', 'ROOM', 'MASTER'];

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="space-y-2">
      <div className="text-xs font-semibold uppercase tracking-wide text-gray-500 dark:text-gray-400">
        {title}
      </div>
      {children}
    </div>
  );
}

function Switch({
  label,
  checked,
  onChange,
}: {
  label: string;
  checked: boolean;
  onChange: (v: boolean) => void;
}) {
  return (
    <label className="flex cursor-pointer items-center justify-between gap-2 text-sm text-gray-700 dark:text-gray-200">
      <span>{label}</span>
      <input
        type="checkbox"
        role="switch"
        className="peer sr-only"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span
        aria-hidden="true"
        className={`relative h-5 w-9 shrink-0 rounded-full transition ${checked ? 'bg-indigo-600' : 'bg-gray-300 dark:bg-gray-600'}`}
      >
        <span
          className={`absolute top-0.5 h-4 w-4 rounded-full bg-white shadow transition ${checked ? 'left-4' : 'left-0.5'}`}
        />
      </span>
    </label>
  );
}

const choiceClass = (active: boolean) =>
  `rounded-lg px-3 py-1.5 text-sm font-medium transition ${
    active
      ? 'bg-indigo-600 text-white shadow'
      : 'bg-gray-100 text-gray-700 hover:bg-gray-200 dark:bg-gray-800 dark:text-gray-200 dark:hover:bg-gray-700'
  }`;

export function ScheduleFilterPanel({ classes, teachers, rooms }: ScheduleFilterPanelProps) {
  const filters = useScheduleStore((s) => s.filters);
  const setFilters = useScheduleStore((s) => s.setFilters);
  const resetFilters = useScheduleStore((s) => s.resetFilters);
  const sortedClasses = useMemo(
    () => sortClasses(classes.map((c) => ({ ...c, niveau: c.niveau ?? '' }))),
    [classes],
  );

  const chooseView = (viewType: ViewType) => {
    const patch: Partial<Record<keyof ScheduleFilters, unknown>> = {
      viewType,
      classId: null,
      teacherId: null,
      roomId: null,
    };
    // Each entity view starts on the first entry of the page's own list.
    if (viewType === 'CLASS') patch.classId = classes[0]?.id ?? null;
    if (viewType === 'TEACHER') patch.teacherId = teachers[0]?.id ?? null;
    if (viewType === 'ROOM') patch.roomId = rooms[0]?.id ?? null;
    setFilters(patch as Parameters<typeof setFilters>[0]);
  };

  const entity =
    filters.viewType === 'CLASS'
      ? {
          title: 'Classe',
          placeholder: '-- Sélectionner une classe --',
          field: 'classId' as const,
          options: sortedClasses.map((c) => ({ id: c.id, name: formatClassDisplay(c) })),
        }
      : filters.viewType === 'TEACHER'
        ? {
            title: 'Enseignant',
            placeholder: '-- Sélectionner un enseignant --',
            field: 'teacherId' as const,
            options: teachers.map((t) => ({ id: t.id, name: t.name })),
          }
        : filters.viewType === 'ROOM'
          ? {
              title: 'Salle',
              placeholder: '-- Sélectionner une salle --',
              field: 'roomId' as const,
              options: rooms.map((r) => ({ id: r.id, name: r.name })),
            }
          : null;

  const week = filters.weekType;
  return (
    <div className="space-y-5" data-testid="schedule-filter-panel">
      <Section title="Type de vue">
        <div className="grid grid-cols-2 gap-2">
          {VIEWS.map((view) => (
            <button
              key={view}
              type="button"
              aria-pressed={filters.viewType === view}
              className={choiceClass(filters.viewType === view)}
              onClick={() => chooseView(view)}
            >
              {VIEW_TYPE_LABELS[view]}
            </button>
          ))}
        </div>
      </Section>

      {entity && entity.options.length > 0 && (
        <Section title={entity.title}>
          <select
            aria-label={entity.title}
            className="w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-white"
            value={filters[entity.field] ?? ''}
            onChange={(event) => setFilters({ [entity.field]: event.target.value || null })}
          >
            <option value="">{entity.placeholder}</option>
            {entity.options.map((option) => (
              <option key={option.id} value={option.id}>
                {option.name}
              </option>
            ))}
          </select>
        </Section>
      )}

      <Section title="Semaine">
        <div className="flex flex-wrap gap-2">
          <button
            type="button"
            aria-pressed={!week}
            className={choiceClass(!week)}
            onClick={() => setFilters({ weekType: null })}
          >
            Toutes
          </button>
          {(['A', 'B'] as const).map((letter) => (
            <button
              key={letter}
              type="button"
              aria-pressed={week === letter}
              className={`${choiceClass(week === letter)} flex items-center gap-1.5`}
              onClick={() => setFilters({ weekType: letter })}
            >
              Semaine {letter}
              <span className="rounded bg-white/30 px-1 text-[10px] font-bold" aria-hidden="true">
                {letter}
              </span>
            </button>
          ))}
        </div>
      </Section>

      <Section title="Options d'affichage">
        <div className="space-y-2">
          <Switch
            label="Afficher les créneaux vides"
            checked={filters.showEmptySlots}
            onChange={(v) => setFilters({ showEmptySlots: v })}
          />
          <Switch
            label="Afficher les conflits"
            checked={filters.showConflicts}
            onChange={(v) => setFilters({ showConflicts: v })}
          />
          <Switch
            label="Afficher les pauses"
            checked={filters.showBreaks}
            onChange={(v) => setFilters({ showBreaks: v })}
          />
          <Switch
            label="Vue compacte"
            checked={filters.compactView}
            onChange={(v) => setFilters({ compactView: v })}
          />
        </div>
      </Section>

      <button
        type="button"
        onClick={resetFilters}
        className="w-full rounded-lg border border-gray-300 px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
      >
        Réinitialiser les filtres
      </button>
    </div>
  );
}
