import { RefreshCw } from 'lucide-react';
import { memo, type KeyboardEvent } from 'react';
import {
  ATTENDANCE_STATUS_CONFIG,
  ATTENDANCE_STATUS_ICONS,
  ROLL_CALL_STATUSES,
  isAttendanceStatus,
  type RollCallStatus,
} from '../types/attendance';
import { isRollCallStatus, type RollCallEntry, type RollCallStudent } from './rollCallModel';

// Ring colours of the selected status button, written out for the style sheet build.
const STATUS_RING: Record<string, string> = {
  green: 'ring-green-500 text-green-700 dark:text-green-300',
  red: 'ring-red-500 text-red-700 dark:text-red-300',
  yellow: 'ring-yellow-500 text-yellow-700 dark:text-yellow-300',
  blue: 'ring-blue-500 text-blue-700 dark:text-blue-300',
  indigo: 'ring-indigo-500 text-indigo-700 dark:text-indigo-300',
};

/** One pupil of the roll call: the status buttons, and the arrival time of a late one. */
export const RollCallRow = memo(function RollCallRow({
  index,
  student,
  entry,
  readOnly,
  timeFieldOpen,
  current,
  onStatus,
  onCycle,
  onArrival,
}: {
  index: number;
  student: RollCallStudent;
  entry: RollCallEntry;
  readOnly: boolean;
  timeFieldOpen: boolean;
  current: boolean;
  onStatus: (index: number, studentId: string, status: RollCallStatus) => void;
  onCycle: (studentId: string) => void;
  onArrival: (studentId: string, time: string) => void;
}) {
  const initial = student.name.trim().charAt(0).toUpperCase();
  const onTimeKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      // The field goes away: the sheet keeps the focus, and with it its keys.
      const sheet = event.currentTarget.closest<HTMLElement>('section');
      onArrival(student.id, event.currentTarget.value);
      sheet?.focus();
    }
  };
  return (
    <li
      className={`flex flex-wrap items-center gap-3 px-5 py-2.5 ${entry.changed ? 'bg-orange-50 dark:bg-orange-900/10' : ''} ${current ? 'ring-2 ring-orange-300 ring-inset dark:ring-orange-700' : ''}`}
      aria-current={current || undefined}
      data-testid={`roll-row-${student.id}`}
      data-status={entry.status}
      aria-label={student.name}
    >
      <span className="w-6 text-right text-sm text-gray-400">{index + 1}</span>
      {student.photoUrl ? (
        <img src={student.photoUrl} alt="" className="h-9 w-9 rounded-full object-cover" />
      ) : (
        <span className="flex h-9 w-9 items-center justify-center rounded-full bg-gray-200 text-sm font-semibold text-gray-600 dark:bg-gray-700 dark:text-gray-300">
          {initial}
        </span>
      )}
      <div className="min-w-0 flex-1">
        <p className="truncate font-medium text-gray-900 dark:text-white">{student.name}</p>
        <p className="text-xs text-gray-500 dark:text-gray-400">{student.matricule}</p>
      </div>
      <div className="w-28 text-sm">
        {timeFieldOpen && !readOnly ? (
          <input
            type="time"
            aria-label={`Heure d'arrivée de ${student.name}`}
            autoFocus
            defaultValue={entry.arrivalTime ?? ''}
            onBlur={(event) => onArrival(student.id, event.currentTarget.value)}
            onKeyDown={onTimeKey}
            className="w-full rounded-md border border-yellow-400 px-2 py-1 text-sm dark:bg-gray-900 dark:text-white"
          />
        ) : (
          entry.status === 'LATE' &&
          entry.arrivalTime && (
            <span className="text-yellow-700 dark:text-yellow-300">Arrivé à {entry.arrivalTime}</span>
          )
        )}
      </div>
      <div className="flex items-center gap-1">
        {ROLL_CALL_STATUSES.map((status) => {
          const config = ATTENDANCE_STATUS_CONFIG[status];
          const Icon = ATTENDANCE_STATUS_ICONS[status];
          const selected = entry.status === status;
          return (
            <button
              key={status}
              type="button"
              title={config.label}
              aria-label={config.label}
              aria-pressed={selected}
              disabled={readOnly}
              onClick={() => onStatus(index, student.id, status)}
              className={`rounded-lg p-1.5 transition-colors disabled:cursor-not-allowed disabled:opacity-40 ${
                selected
                  ? `${config.bg} ring-2 ${STATUS_RING[config.color]}`
                  : 'text-gray-400 hover:bg-gray-100 dark:hover:bg-gray-700'
              }`}
            >
              <Icon className="h-4 w-4" aria-hidden="true" />
            </button>
          );
        })}
        {!readOnly && (
          <button
            type="button"
            title="Cycle statut (Espace)"
            aria-label="Cycle statut (Espace)"
            onClick={() => onCycle(student.id)}
            className="rounded-lg p-1.5 text-gray-400 hover:bg-gray-100 dark:hover:bg-gray-700"
          >
            <RefreshCw className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
        {!isRollCallStatus(entry.status) && (
          <span className="sr-only">
            {isAttendanceStatus(entry.status) ? ATTENDANCE_STATUS_CONFIG[entry.status].label : entry.status}
          </span>
        )}
      </div>
      <span className="w-2">
        {entry.changed && <span title="Modifié" className="block h-2 w-2 rounded-full bg-orange-500" />}
      </span>
    </li>
  );
});
