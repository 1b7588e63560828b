import { AlertTriangle, Lock } from 'lucide-react';
import { useMemo } from 'react';
import { legendEntries } from '../scheduleGridModel';
import type { ScheduleSlot } from '../types/schedule';

export function ScheduleLegend({ slots }: { slots: readonly ScheduleSlot[] }) {
  const entries = useMemo(() => legendEntries(slots), [slots]);
  return (
    <div
      className="mt-4 flex flex-wrap items-center gap-x-4 gap-y-2 text-xs text-gray-600 dark:text-gray-300"
      data-testid="schedule-legend"
    >
      {entries.map((entry) => (
        <span
          key={entry.kind === 'subject' ? `s-${entry.code}` : `t-${entry.type}`}
          className="flex items-center gap-1.5"
        >
          <span
            className={`h-2.5 w-2.5 rounded-full ${entry.kind === 'subject' ? entry.dot : 'bg-gray-400'}`}
          />
          {entry.label}
        </span>
      ))}
      <span className="flex items-center gap-1.5">
        <AlertTriangle className="h-3.5 w-3.5 text-red-500" aria-hidden="true" />
        Conflit
      </span>
      <span className="flex items-center gap-1.5">
        <Lock className="h-3.5 w-3.5" aria-hidden="true" />
        Verrouillé
      </span>
    </div>
  );
}
