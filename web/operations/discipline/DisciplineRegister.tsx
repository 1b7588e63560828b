import { Calendar, Clock, FileText, Plus, Search, Shield, TriangleAlert } from 'lucide-react';
import { useMemo, useState } from 'react';
import type { IncidentView } from './api/disciplineOperations';
import {
  INCIDENT_STATUSES,
  INCIDENT_STATUS_CONFIG,
  INCIDENT_TYPES,
  INCIDENT_TYPE_CONFIG,
  SEVERITY_CONFIG,
  SEVERITY_LEVELS,
  type RegisterRole,
} from './disciplineConfig';
import { IncidentCard, type IncidentActions } from './IncidentCard';
import { IncidentStatusColumn } from './IncidentStatusColumn';
import {
  BOARD_STATUSES,
  countIncidents,
  groupByBoardStatus,
  INITIAL_REGISTER_FILTERS,
  selectShownIncidents,
  type RegisterFilters,
  type RegisterSort,
} from './registerModel';
import { RegisterStatTile } from './RegisterStatTile';

export interface DisciplineRegisterProps extends IncidentActions {
  incidents: readonly IncidentView[];
  userRole?: RegisterRole;
  onReport?: () => void;
}

type Display = 'list' | 'kanban';

const SELECT_CLASS =
  'rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-white';

export function DisciplineRegister({
  incidents,
  userRole = 'ADMIN',
  onReport,
  ...actions
}: DisciplineRegisterProps) {
  const [filters, setFilters] = useState<RegisterFilters>(INITIAL_REGISTER_FILTERS);
  const [display, setDisplay] = useState<Display>('list');

  const shown = useMemo(() => selectShownIncidents(incidents, filters), [incidents, filters]);
  const counters = useMemo(() => countIncidents(incidents), [incidents]);
  const columns = useMemo(() => groupByBoardStatus(shown), [shown]);

  const update = <K extends keyof RegisterFilters>(key: K, value: RegisterFilters[K]) =>
    setFilters((current) => ({ ...current, [key]: value }));

  const switchClass = (active: boolean) =>
    `rounded-md px-3 py-1 text-sm font-medium ${
      active ? 'bg-white text-gray-900 shadow dark:bg-gray-700 dark:text-white' : 'text-gray-500'
    }`;

  return (
    <div className="rounded-xl bg-white p-6 text-gray-900 shadow-sm dark:bg-gray-900 dark:text-gray-100">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h2 className="flex items-center gap-2 text-lg font-semibold text-gray-900 dark:text-white">
          <Shield className="h-5 w-5 text-orange-500" aria-hidden="true" />
          Registre disciplinaire
        </h2>
        <div className="flex items-center gap-3">
          <div className="flex rounded-lg bg-gray-100 p-1 dark:bg-gray-800" role="group">
            <button
              type="button"
              aria-pressed={display === 'list'}
              className={switchClass(display === 'list')}
              onClick={() => setDisplay('list')}
            >
              Liste
            </button>
            <button
              type="button"
              aria-pressed={display === 'kanban'}
              className={switchClass(display === 'kanban')}
              onClick={() => setDisplay('kanban')}
            >
              Kanban
            </button>
          </div>
          {onReport && (
            <button
              type="button"
              onClick={onReport}
              className="inline-flex items-center gap-2 rounded-lg bg-orange-500 px-4 py-2 text-sm font-medium text-white hover:bg-orange-600"
            >
              <Plus className="h-4 w-4" aria-hidden="true" />
              Signaler un incident
            </button>
          )}
        </div>
      </div>

      <div className="mt-4 grid grid-cols-2 gap-3 md:grid-cols-4">
        <RegisterStatTile
          label="Total incidents"
          value={counters.total}
          icon={<FileText className="h-5 w-5" />}
        />
        <RegisterStatTile
          label="En attente"
          value={counters.pending}
          color="yellow"
          icon={<Clock className="h-5 w-5" />}
        />
        <RegisterStatTile
          label="Critiques"
          value={counters.critical}
          color="red"
          icon={<TriangleAlert className="h-5 w-5" />}
        />
        <RegisterStatTile
          label="Ce mois"
          value={counters.thisMonth}
          icon={<Calendar className="h-5 w-5" />}
        />
      </div>

      <div className="mt-4 flex flex-wrap items-center gap-2">
        <div className="relative min-w-[220px] flex-1">
          <Search className="absolute top-2.5 left-3 h-4 w-4 text-gray-400" aria-hidden="true" />
          <input
            type="search"
            aria-label="Rechercher"
            value={filters.search}
            onChange={(event) => update('search', event.target.value)}
            placeholder="Rechercher un élève, une classe..."
            className="w-full rounded-lg border border-gray-300 py-2 pr-3 pl-9 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-white"
          />
        </div>
        <select
          aria-label="Gravité"
          className={SELECT_CLASS}
          value={String(filters.severity)}
          onChange={(event) =>
            update('severity', event.target.value === 'ALL' ? 'ALL' : Number(event.target.value))
          }
        >
          <option value="ALL">Toutes gravités</option>
          {SEVERITY_LEVELS.map((level) => (
            <option key={level} value={level}>
              Niveau {level} - {SEVERITY_CONFIG[level].label}
            </option>
          ))}
        </select>
        <select
          aria-label="Type"
          className={SELECT_CLASS}
          value={filters.type}
          onChange={(event) => update('type', event.target.value)}
        >
          <option value="ALL">Tous types</option>
          {INCIDENT_TYPES.map((type) => (
            <option key={type} value={type}>
              {INCIDENT_TYPE_CONFIG[type].label}
            </option>
          ))}
        </select>
        <select
          aria-label="Statut"
          className={SELECT_CLASS}
          value={filters.status}
          onChange={(event) => update('status', event.target.value)}
        >
          <option value="ALL">Tous statuts</option>
          {INCIDENT_STATUSES.map((status) => (
            <option key={status} value={status}>
              {INCIDENT_STATUS_CONFIG[status].label}
            </option>
          ))}
        </select>
        <select
          aria-label="Tri"
          className={SELECT_CLASS}
          value={filters.sort}
          onChange={(event) => update('sort', event.target.value as RegisterSort)}
        >
          <option value="date">Trier par date</option>
          <option value="severity">Trier par gravité</option>
          <option value="status">Trier par statut</option>
        </select>
      </div>

      {display === 'list' ? (
        <div className="mt-4 divide-y divide-gray-200 dark:divide-gray-700" data-testid="incident-list">
          {shown.length === 0 ? (
            <div className="flex flex-col items-center gap-2 py-12 text-gray-400">
              <Shield className="h-10 w-10" aria-hidden="true" />
              <p>Aucun incident trouvé</p>
            </div>
          ) : (
            shown.map((incident) => (
              <IncidentCard key={incident.id} incident={incident} userRole={userRole} {...actions} />
            ))
          )}
        </div>
      ) : (
        <div className="mt-4 flex gap-4 overflow-x-auto pb-2" data-testid="incident-board">
          {BOARD_STATUSES.map((status) => (
            <IncidentStatusColumn
              key={status}
              status={status}
              incidents={columns.get(status) ?? []}
              onView={actions.onView}
            />
          ))}
        </div>
      )}
    </div>
  );
}
