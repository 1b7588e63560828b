import type { IncidentView } from './api/disciplineOperations';
import { incidentStatusDisplay } from './disciplineConfig';
import { IncidentChip } from './IncidentChip';

export interface IncidentStatusColumnProps {
  status: string;
  incidents: readonly IncidentView[];
  onView?: (incident: IncidentView) => void;
}

export function IncidentStatusColumn({ status, incidents, onView }: IncidentStatusColumnProps) {
  const look = incidentStatusDisplay(status);
  return (
    <section
      data-testid={`board-column-${status}`}
      aria-label={look.label}
      className="flex w-72 shrink-0 flex-col rounded-lg bg-gray-50 dark:bg-gray-800"
    >
      <header className={`flex items-center justify-between rounded-t-lg px-3 py-2 ${look.bg} ${look.text}`}>
        <span className="text-sm font-semibold">{look.label}</span>
        <span className="rounded-full bg-white/70 px-2 text-xs font-bold">{incidents.length}</span>
      </header>
      <div className="flex min-h-[400px] flex-col gap-2 p-2">
        {incidents.length === 0 ? (
          <p className="py-8 text-center text-sm text-gray-400">Aucun incident</p>
        ) : (
          incidents.map((incident) => (
            <IncidentChip key={incident.id} incident={incident} onClick={() => onView?.(incident)} />
          ))
        )}
      </div>
    </section>
  );
}
