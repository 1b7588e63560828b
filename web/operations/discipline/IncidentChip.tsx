import { TriangleAlert } from 'lucide-react';
import type { IncidentView } from './api/disciplineOperations';
import { incidentTypeLabel, needsParentNotification, severityDisplay } from './disciplineConfig';
import { formatShortDate } from './disciplineDates';

export interface IncidentChipProps {
  incident: IncidentView;
  onClick?: () => void;
}

export function IncidentChip({ incident, onClick }: IncidentChipProps) {
  const look = severityDisplay(incident.severity);
  return (
    <button
      type="button"
      data-testid="incident-chip"
      onClick={onClick}
      style={{ borderLeftColor: look.line }}
      className="w-full rounded-lg border border-l-4 border-gray-200 bg-white p-3 text-left shadow-sm hover:shadow-md dark:border-gray-700 dark:bg-gray-900"
    >
      <div className="flex items-center justify-between gap-2">
        <span className="truncate text-sm font-semibold text-gray-900 dark:text-white">
          {incident.studentName}
        </span>
        <span className={`shrink-0 rounded px-1.5 text-xs font-bold ${look.bg} ${look.text}`}>
          N{incident.severity}
        </span>
      </div>
      <p className="mt-1 text-xs text-gray-500 dark:text-gray-400">
        {incident.className} • {incidentTypeLabel(incident.incidentType)}
      </p>
      <p className="mt-1 line-clamp-2 text-xs text-gray-600 dark:text-gray-300">{incident.description}</p>
      <div className="mt-2 flex items-center justify-between text-xs text-gray-400">
        <span>{formatShortDate(incident.date)}</span>
        {needsParentNotification(incident) && (
          <TriangleAlert className="h-3.5 w-3.5 text-orange-500" aria-label="Parents non notifiés" />
        )}
      </div>
    </button>
  );
}
