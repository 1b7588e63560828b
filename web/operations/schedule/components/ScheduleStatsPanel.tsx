import { BarChart3 } from 'lucide-react';
import { useMemo } from 'react';
import { DAY_SHORT_LABELS, WEEK_DAYS } from '../scheduleModel';
import {
  computeScheduleStats,
  conflictBand,
  dayBarHeights,
  freeRoomsBand,
  overloadBand,
  percentBand,
  type StatsBand,
} from '../scheduleStats';
import type { ScheduleConflict, ScheduleRoomOption, ScheduleSlot } from '../types/schedule';

export interface ScheduleStatsPanelProps {
  slots: readonly ScheduleSlot[];
  conflicts: readonly ScheduleConflict[];
  rooms: readonly ScheduleRoomOption[];
  /** A press on the header hides the panel. */
  onHide: () => void;
}

const BAND_TILE: Record<StatsBand, string> = {
  green: 'bg-emerald-50 text-emerald-700 dark:bg-emerald-900/30 dark:text-emerald-300',
  yellow: 'bg-amber-50 text-amber-700 dark:bg-amber-900/30 dark:text-amber-300',
  red: 'bg-red-50 text-red-700 dark:bg-red-900/30 dark:text-red-300',
  gray: 'bg-gray-50 text-gray-600 dark:bg-gray-800 dark:text-gray-300',
  blue: 'bg-blue-50 text-blue-700 dark:bg-blue-900/30 dark:text-blue-300',
};

const BAND_BAR: Record<StatsBand, string> = {
  green: 'bg-emerald-500',
  yellow: 'bg-amber-500',
  red: 'bg-red-500',
  gray: 'bg-gray-400',
  blue: 'bg-blue-500',
};

const RING_LENGTH = 151;

function StatsTile({
  label,
  value,
  band,
  note,
}: {
  label: string;
  value: string;
  band: StatsBand;
  note?: string;
}) {
  return (
    <div className={`rounded-lg p-3 ${BAND_TILE[band]}`} data-testid="stats-tile" data-band={band}>
      <div className="text-[11px] font-medium">{label}</div>
      <div className="text-xl font-bold">{value}</div>
      {note && <div className="text-[11px]">{note}</div>}
    </div>
  );
}

function StatsBar({ value, band }: { value: number; band: StatsBand }) {
  return (
    <div className="h-2 w-full overflow-hidden rounded-full bg-gray-100 dark:bg-gray-800">
      <div
        className={`h-full rounded-full ${BAND_BAR[band]}`}
        style={{ width: `${Math.min(100, value)}%` }}
      />
    </div>
  );
}

export function ScheduleStatsPanel({ slots, conflicts, rooms, onHide }: ScheduleStatsPanelProps) {
  const stats = useMemo(() => computeScheduleStats(slots, conflicts, rooms), [slots, conflicts, rooms]);
  const heights = dayBarHeights(stats.perDay);
  const criticalConflicts = conflicts.filter((c) => c.severity === 'CRITICAL');
  const balanceBand = percentBand(stats.balance);
  return (
    <div
      className="overflow-hidden rounded-xl border border-gray-200 bg-white dark:border-gray-700 dark:bg-gray-900"
      data-testid="schedule-stats-panel"
    >
      <button
        type="button"
        onClick={onHide}
        className="flex w-full items-center gap-3 bg-gradient-to-r from-indigo-600 to-violet-600 p-4 text-left text-white"
      >
        <BarChart3 className="h-5 w-5 shrink-0" aria-hidden="true" />
        <span className="flex-1">
          <span className="block text-sm font-semibold">Qualité de l'emploi du temps</span>
          <span className="block text-xs opacity-80">
            {stats.filled} créneaux sur {stats.capacity}
          </span>
        </span>
        <span className="relative h-14 w-14 shrink-0">
          <svg viewBox="0 0 56 56" className="h-14 w-14 -rotate-90" aria-hidden="true">
            <circle cx="28" cy="28" r="24" fill="none" stroke="rgba(255,255,255,0.25)" strokeWidth="5" />
            <circle
              cx="28"
              cy="28"
              r="24"
              fill="none"
              stroke="white"
              strokeWidth="5"
              strokeLinecap="round"
              strokeDasharray={RING_LENGTH}
              strokeDashoffset={RING_LENGTH - (stats.score / 100) * RING_LENGTH}
            />
          </svg>
          <span
            className="absolute inset-0 flex items-center justify-center text-sm font-bold"
            data-testid="stats-score"
          >
            {stats.score}
          </span>
        </span>
      </button>

      <div className="space-y-4 p-4">
        <div className="grid grid-cols-2 gap-2">
          <StatsTile
            label="Remplissage"
            value={`${Math.round(stats.fillRate)}%`}
            band={percentBand(stats.fillRate)}
          />
          <StatsTile
            label="Conflits"
            value={String(stats.conflicts)}
            band={conflictBand(stats)}
            note={stats.critical > 0 ? `${stats.critical} critiques` : undefined}
          />
          <StatsTile
            label="Surchargés"
            value={String(stats.overloadedTeachers)}
            band={overloadBand(stats.overloadedTeachers)}
          />
          <StatsTile
            label="Salles libres"
            value={String(stats.freeRooms)}
            band={freeRoomsBand(stats.freeRooms)}
          />
        </div>

        <div>
          <div className="mb-2 text-xs font-semibold text-gray-600 dark:text-gray-300">
            Répartition par jour
          </div>
          <div className="flex h-20 items-end gap-2">
            {WEEK_DAYS.map((day, i) => (
              <div key={day} className="flex h-full flex-1 flex-col items-center justify-end gap-1">
                <div
                  className="w-full rounded-t bg-indigo-500"
                  style={{ height: `${heights[i]}%` }}
                  data-testid={`day-bar-${day}`}
                />
              </div>
            ))}
          </div>
          <div className="mt-1 flex gap-2">
            {WEEK_DAYS.map((day) => (
              <div key={day} className="flex-1 text-center text-[10px] text-gray-500">
                <div>{DAY_SHORT_LABELS[day]}</div>
                <div className="font-semibold text-gray-700 dark:text-gray-200">{stats.perDay[day]}</div>
              </div>
            ))}
          </div>
        </div>

        <div>
          <div className="mb-1 flex items-center justify-between text-xs">
            <span className="font-semibold text-gray-600 dark:text-gray-300">Équilibre des jours</span>
            <span className="font-bold text-gray-800 dark:text-gray-100" data-testid="stats-balance">
              {Math.round(stats.balance)}%
            </span>
          </div>
          <StatsBar value={stats.balance} band={balanceBand} />
        </div>

        {criticalConflicts.length > 0 && (
          <div className="rounded-lg border border-red-200 bg-red-50 p-3 text-xs text-red-700 dark:border-red-800 dark:bg-red-900/20 dark:text-red-300">
            <div className="mb-1 font-semibold">{criticalConflicts.length} conflit(s) critique(s)</div>
            {criticalConflicts.slice(0, 3).map((c) => (
              <div key={c.id}>• {c.message}</div>
            ))}
            {criticalConflicts.length > 3 && <div>... et {criticalConflicts.length - 3} autre(s)</div>}
          </div>
        )}
      </div>
    </div>
  );
}
