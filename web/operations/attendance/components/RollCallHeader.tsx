import {
  CircleCheck,
  Clock,
  FileText,
  Keyboard,
  UserCheck,
  Users,
  UserX,
  type LucideIcon,
} from 'lucide-react';
import { useState } from 'react';
import { percentOf, rollCallRateTone, type RollCallCounts } from '../attendanceMath';
import { ROLL_CALL_MODES, type RollCallMode } from './rollCallModel';

const SHORTCUTS: ReadonlyArray<[string[], string]> = [
  [['P'], 'Présent'],
  [['A'], 'Absent'],
  [['R'], 'Retard'],
  [['E'], 'Excusé'],
  [['Espace'], 'Cycle statut'],
  [['↑', '↓'], 'Navigation'],
  [['Ctrl', 'S'], 'Sauvegarder'],
  [['Ctrl', 'P'], 'Tous présents'],
];

/** The sheet's title, mode and shortcuts, its counters, and the quick call's "Tous présents". */
export function RollCallHeader({
  className,
  dayText,
  mode,
  onMode,
  readOnly,
  counts,
  onAllPresent,
}: {
  className: string;
  dayText: string;
  mode: RollCallMode;
  onMode: (mode: RollCallMode) => void;
  readOnly: boolean;
  counts: RollCallCounts;
  onAllPresent: () => void;
}) {
  const [showShortcuts, setShowShortcuts] = useState(false);
  const tone = rollCallRateTone(counts.rate);
  return (
    <>
      <header className="flex flex-wrap items-center justify-between gap-3 border-b border-gray-200 px-5 py-4 dark:border-gray-700">
        <div className="flex items-center gap-3">
          <div className="flex h-10 w-10 items-center justify-center rounded-xl bg-orange-100 text-orange-600 dark:bg-orange-900/30">
            <Users className="h-5 w-5" aria-hidden="true" />
          </div>
          <div>
            <h2 className="text-lg font-semibold text-gray-900 dark:text-white">Pointage - {className}</h2>
            <p className="text-sm text-gray-500 dark:text-gray-400">{dayText}</p>
          </div>
        </div>
        <div className="flex items-center gap-2">
          <select
            aria-label="Mode d'appel"
            value={mode}
            disabled={readOnly}
            onChange={(event) => onMode(event.target.value as RollCallMode)}
            className="rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm disabled:opacity-60 dark:border-gray-600 dark:bg-gray-900 dark:text-white"
          >
            {ROLL_CALL_MODES.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
          <button
            type="button"
            title="Raccourcis clavier"
            aria-label="Raccourcis clavier"
            aria-pressed={showShortcuts}
            onClick={() => setShowShortcuts((shown) => !shown)}
            className="rounded-lg border border-gray-300 p-2 text-gray-600 hover:bg-gray-100 dark:border-gray-600 dark:text-gray-300 dark:hover:bg-gray-700"
          >
            <Keyboard className="h-4 w-4" aria-hidden="true" />
          </button>
        </div>
      </header>

      <div className="grid grid-cols-2 gap-3 px-5 py-4 sm:grid-cols-5">
        <CounterCard
          label="Présents"
          icon={UserCheck}
          color="green"
          value={counts.present}
          total={counts.total}
        />
        <CounterCard label="Absents" icon={UserX} color="red" value={counts.absent} total={counts.total} />
        <CounterCard label="Retards" icon={Clock} color="yellow" value={counts.late} total={counts.total} />
        <CounterCard
          label="Excusés"
          icon={FileText}
          color="blue"
          value={counts.excused}
          total={counts.total}
        />
        <div
          data-testid="rate-tile"
          data-tone={tone}
          className={`rounded-xl p-3 text-center ${RATE_TILE[tone]}`}
        >
          <p className="text-2xl font-bold">{counts.rate}%</p>
          <p className="text-xs font-medium">Taux présence</p>
        </div>
      </div>

      {mode === 'QUICK_CALL' && !readOnly && (
        <div className="mx-5 mb-3 flex items-center gap-3 rounded-xl bg-green-50 px-4 py-2 dark:bg-green-900/20">
          <button
            type="button"
            onClick={onAllPresent}
            className="inline-flex items-center gap-1.5 rounded-lg bg-green-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-green-700"
          >
            <CircleCheck className="h-4 w-4" aria-hidden="true" />
            Tous présents
          </button>
          <span className="text-sm text-gray-600 dark:text-gray-300">
            puis marquez les absents ci-dessous
          </span>
        </div>
      )}

      {showShortcuts && (
        <div
          className="mx-5 mb-3 rounded-xl border border-gray-200 bg-gray-50 p-3 dark:border-gray-700 dark:bg-gray-900"
          data-testid="shortcut-panel"
        >
          <h3 className="mb-2 text-sm font-semibold text-gray-700 dark:text-gray-200">Raccourcis clavier</h3>
          <ul className="grid grid-cols-2 gap-2 text-sm sm:grid-cols-4">
            {SHORTCUTS.map(([keys, label]) => (
              <li key={label} className="flex items-center gap-2 text-gray-600 dark:text-gray-300">
                <span className="flex items-center gap-1">
                  {keys.map((key, i) => (
                    <span key={key} className="flex items-center gap-1">
                      {i > 0 && '+'}
                      <kbd className="rounded border border-gray-300 bg-white px-1.5 py-0.5 font-mono text-xs dark:border-gray-600 dark:bg-gray-800">
                        {key}
                      </kbd>
                    </span>
                  ))}
                </span>
                {label}
              </li>
            ))}
          </ul>
        </div>
      )}
    </>
  );
}

const RATE_TILE: Record<string, string> = {
  green: 'bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300',
  yellow: 'bg-yellow-100 text-yellow-700 dark:bg-yellow-900/30 dark:text-yellow-300',
  red: 'bg-red-100 text-red-700 dark:bg-red-900/30 dark:text-red-300',
};

const COUNTER_TONE: Record<string, string> = {
  green: 'bg-green-50 text-green-700 dark:bg-green-900/20 dark:text-green-300',
  red: 'bg-red-50 text-red-700 dark:bg-red-900/20 dark:text-red-300',
  yellow: 'bg-yellow-50 text-yellow-700 dark:bg-yellow-900/20 dark:text-yellow-300',
  blue: 'bg-blue-50 text-blue-700 dark:bg-blue-900/20 dark:text-blue-300',
};

function CounterCard({
  label,
  icon: Icon,
  color,
  value,
  total,
}: {
  label: string;
  icon: LucideIcon;
  color: string;
  value: number;
  total: number;
}) {
  return (
    <div className={`rounded-xl p-3 ${COUNTER_TONE[color]}`} data-testid={`counter-${label}`}>
      <div className="flex items-center justify-between">
        <Icon className="h-4 w-4" aria-hidden="true" />
        <span className="text-xs">{percentOf(value, total)}%</span>
      </div>
      <p className="mt-1 text-2xl font-bold">{value}</p>
      <p className="text-xs font-medium">{label}</p>
    </div>
  );
}
