import type { IncidentView } from './api/disciplineOperations';
import { readDate } from './disciplineDates';
import { PENDING_INCIDENT_STATUSES } from './disciplineConfig';

export type RegisterSort = 'date' | 'severity' | 'status';

export interface RegisterFilters {
  search: string;
  severity: 'ALL' | number;
  type: string;
  status: string;
  sort: RegisterSort;
}

export const INITIAL_REGISTER_FILTERS: RegisterFilters = {
  search: '',
  severity: 'ALL',
  type: 'ALL',
  status: 'ALL',
  sort: 'date',
};

export const INCIDENT_STATUS_ORDER: readonly string[] = [
  'REPORTED',
  'UNDER_REVIEW',
  'PENDING_DIRECTOR',
  'VALIDATED',
  'APPROVED',
  'SANCTIONED',
  'NOTIFIED',
  'CLOSED',
];

export const BOARD_STATUSES: readonly string[] = [
  'REPORTED',
  'UNDER_REVIEW',
  'PENDING_DIRECTOR',
  'SANCTIONED',
  'CLOSED',
];

function statusRank(status: string): number {
  const rank = INCIDENT_STATUS_ORDER.indexOf(status);
  // APPEALED and unknown statuses come after the ordered ones.
  return rank === -1 ? INCIDENT_STATUS_ORDER.length : rank;
}

function dateInstant(incident: IncidentView): number {
  return readDate(incident.date)?.getTime() ?? Number.NEGATIVE_INFINITY;
}

function matchesSearch(incident: IncidentView, search: string): boolean {
  if (search === '') return true;
  const needle = search.toLowerCase();
  return [incident.studentName, incident.className, incident.description].some((text) =>
    (text ?? '').toLowerCase().includes(needle),
  );
}

/** The incidents the register shows, in display order; ties keep the service's order. */
export function selectShownIncidents(
  incidents: readonly IncidentView[],
  filters: RegisterFilters,
): IncidentView[] {
  const shown = incidents.filter(
    (incident) =>
      matchesSearch(incident, filters.search) &&
      (filters.severity === 'ALL' || incident.severity === filters.severity) &&
      (filters.type === 'ALL' || incident.incidentType === filters.type) &&
      (filters.status === 'ALL' || incident.workflowStatus === filters.status),
  );
  const compare: Record<RegisterSort, (a: IncidentView, b: IncidentView) => number> = {
    date: (a, b) => {
      const left = dateInstant(a);
      const right = dateInstant(b);
      return left === right ? 0 : right > left ? 1 : -1;
    },
    severity: (a, b) => b.severity - a.severity,
    status: (a, b) => statusRank(a.workflowStatus) - statusRank(b.workflowStatus),
  };
  return shown.sort(compare[filters.sort]);
}

export interface RegisterCounters {
  total: number;
  pending: number;
  critical: number;
  thisMonth: number;
}

export function countIncidents(incidents: readonly IncidentView[], now: Date = new Date()): RegisterCounters {
  let pending = 0;
  let critical = 0;
  let thisMonth = 0;
  for (const incident of incidents) {
    if (PENDING_INCIDENT_STATUSES.includes(incident.workflowStatus)) pending += 1;
    if (incident.severity >= 3 && incident.workflowStatus !== 'CLOSED') critical += 1;
    const date = readDate(incident.date);
    if (date && date.getFullYear() === now.getFullYear() && date.getMonth() === now.getMonth())
      thisMonth += 1;
  }
  return { total: incidents.length, pending, critical, thisMonth };
}

/** The board's columns, each with its incidents in shown order. */
export function groupByBoardStatus(shown: readonly IncidentView[]): Map<string, IncidentView[]> {
  const columns = new Map<string, IncidentView[]>(BOARD_STATUSES.map((status) => [status, []]));
  for (const incident of shown) columns.get(incident.workflowStatus)?.push(incident);
  return columns;
}
