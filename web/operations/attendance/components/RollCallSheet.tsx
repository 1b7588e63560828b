import {
  CircleCheck,
  Clock,
  FileText,
  Keyboard,
  Lock,
  RefreshCw,
  RotateCcw,
  Save,
  TriangleAlert,
  UserCheck,
  Users,
  UserX,
  type LucideIcon,
} from 'lucide-react';
import { memo, useCallback, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { formatWeekdayDayMonth } from '../dates';
import { computeRollCallCounts, percentOf, rollCallRateTone } from '../attendanceMath';
import {
  ATTENDANCE_STATUS_CONFIG,
  ATTENDANCE_STATUS_ICONS,
  ROLL_CALL_STATUSES,
  isAttendanceStatus,
  type ExistingMark,
  type RollCallStatus,
} from '../types/attendance';
import {
  ROLL_CALL_MODES,
  buildEntries,
  changedEntries,
  marksKey,
  mergeMarks,
  settleSent,
  studentsKey,
  unrecordedEntries,
  updateEntry,
  isRollCallStatus,
  nextRollCallStatus,
  withStatus,
  type RollCallChange,
  type RollCallEntry,
  type RollCallMode,
  type RollCallStudent,
} from './rollCallModel';

export interface RollCallSheetProps {
  classId: string;
  className: string;
  /** The day of the roll call, yyyy-MM-dd. */
  date: string;
  students: readonly RollCallStudent[];
  existingMarks?: readonly ExistingMark[] | null;
  initialMode?: RollCallMode;
  readOnly?: boolean;
  /** Rejects with the reason to show when nothing was saved. */
  onSave: (changes: RollCallChange[]) => Promise<void>;
  /** Given the students the day's roll call does not hold yet, as the sheet shows them. */
  onFinish?: (unrecorded: RollCallChange[]) => Promise<void>;
  onLock?: (unrecorded: RollCallChange[]) => Promise<void>;
}

// Ring colours of the selected status button, written out for the style sheet build.
const STATUS_RING: Record<string, string> = {
  green: 'ring-green-500 text-green-700 dark:text-green-300',
  red: 'ring-red-500 text-red-700 dark:text-red-300',
  yellow: 'ring-yellow-500 text-yellow-700 dark:text-yellow-300',
  blue: 'ring-blue-500 text-blue-700 dark:text-blue-300',
  indigo: 'ring-indigo-500 text-indigo-700 dark:text-indigo-300',
};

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

interface BuiltFrom {
  classId: string;
  students: string;
  marks: string;
}

const STATUS_KEYS: Record<string, RollCallStatus> = {
  p: 'PRESENT',
  a: 'ABSENT',
  r: 'LATE',
  e: 'EXCUSED',
};

function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

const failureText = (failure: unknown) =>
  failure instanceof Error && failure.message ? failure.message : "L'appel n'a pas pu être enregistré.";

export function RollCallSheet({
  classId,
  className,
  date,
  students,
  existingMarks,
  initialMode = 'MANUAL_LIST',
  readOnly = false,
  onSave,
  onFinish,
  onLock,
}: RollCallSheetProps) {
  const [entries, setEntries] = useState<RollCallEntry[]>(() => buildEntries(students, existingMarks));
  const built: BuiltFrom = { classId, students: studentsKey(students), marks: marksKey(existingMarks) };
  const [builtFrom, setBuiltFrom] = useState<BuiltFrom>(built);
  const [mode, setMode] = useState<RollCallMode>(initialMode);
  const [timeFieldFor, setTimeFieldFor] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [unsaved, setUnsaved] = useState(false);
  const [showShortcuts, setShowShortcuts] = useState(false);
  const [closing, setClosing] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [current, setCurrent] = useState(0);

  // A new class rebuilds the sheet. New marks from the service (a save's own
  // answer, another user's save) update what the user has not changed and
  // keep every mark not saved yet; the same marks read again change nothing.
  if (builtFrom.classId !== built.classId || builtFrom.students !== built.students) {
    setBuiltFrom(built);
    setEntries(buildEntries(students, existingMarks));
    setUnsaved(false);
    setTimeFieldFor(null);
    setFailure(null);
  } else if (builtFrom.marks !== built.marks) {
    setBuiltFrom(built);
    setEntries(mergeMarks(entries, students, existingMarks));
  }

  const counts = computeRollCallCounts(entries);
  const entryById = new Map(entries.map((entry) => [entry.studentId, entry]));

  // The row handlers keep their identity, so that a mark draws again only the rows it changes.
  const chooseStatus = useCallback(
    (studentId: string, status: RollCallStatus) => {
      if (readOnly) return;
      setEntries((current) => updateEntry(current, studentId, (entry) => withStatus(entry, status)));
      setUnsaved(true);
      setTimeFieldFor(status === 'LATE' ? studentId : (open) => (open === studentId ? null : open));
    },
    [readOnly],
  );

  const cycle = useCallback(
    (studentId: string) => {
      if (readOnly) return;
      setEntries((current) =>
        updateEntry(current, studentId, (entry) => withStatus(entry, nextRollCallStatus(entry.status))),
      );
      setUnsaved(true);
      setTimeFieldFor((open) => (open === studentId ? null : open));
    },
    [readOnly],
  );

  const storeArrival = useCallback((studentId: string, time: string) => {
    setEntries((current) =>
      updateEntry(current, studentId, (entry) => ({ ...entry, arrivalTime: time, changed: true })),
    );
    setTimeFieldFor(null);
  }, []);

  const markRow = useCallback(
    (index: number, studentId: string, status: RollCallStatus) => {
      setCurrent(index);
      chooseStatus(studentId, status);
    },
    [chooseStatus],
  );

  const allPresent = () => {
    if (readOnly) return;
    setEntries((current) => current.map((entry) => withStatus(entry, 'PRESENT')));
    setUnsaved(true);
    setTimeFieldFor(null);
  };

  const reset = () => {
    setEntries(buildEntries(students, existingMarks));
    setUnsaved(false);
    setTimeFieldFor(null);
  };

  // The entries as last drawn, for a save that reads them after its request.
  const latest = useRef(entries);
  useEffect(() => {
    latest.current = entries;
  });
  const savingNow = useRef(false);

  // Marks made while a save runs stay unsaved and go in a save of their own
  // right after it, so that none is shown as saved without being sent.
  const save = async () => {
    if (savingNow.current) return;
    savingNow.current = true;
    setSaving(true);
    setFailure(null);
    try {
      let changes = changedEntries(latest.current);
      while (changes.length > 0) {
        try {
          await onSave(changes);
        } catch (error) {
          // The marks stay unsaved and can be saved again.
          setFailure(failureText(error));
          return;
        }
        const sent = changes;
        const settled = settleSent(latest.current, sent);
        latest.current = settled;
        setEntries((current) => settleSent(current, sent));
        changes = changedEntries(settled);
        setUnsaved(changes.length > 0);
      }
    } finally {
      savingNow.current = false;
      setSaving(false);
    }
  };

  const runAction = (action: ((unrecorded: RollCallChange[]) => Promise<void>) | undefined) => () => {
    if (!action || closing) return;
    setClosing(true);
    setFailure(null);
    action(unrecordedEntries(entries, existingMarks))
      .catch((error: unknown) => setFailure(failureText(error)))
      .finally(() => setClosing(false));
  };

  const canSave = unsaved && !saving && !readOnly && !closing;
  const canClose = !unsaved && !readOnly && !saving && !closing;

  // The keys of the shortcut panel, while no field has the focus.
  const keyHandler = useRef<(event: globalThis.KeyboardEvent) => boolean>(() => false);
  const handleKey = (event: globalThis.KeyboardEvent): boolean => {
    if (isTypingTarget(event.target) || event.altKey) return false;
    const key = event.key.toLowerCase();
    if (event.ctrlKey || event.metaKey) {
      if (key === 's') {
        if (canSave) void save();
        return true;
      }
      if (key === 'p' && mode === 'QUICK_CALL') {
        allPresent();
        return true;
      }
      return false;
    }
    const student = students[Math.min(current, students.length - 1)];
    if (key === 'arrowdown' || key === 'arrowup') {
      const step = key === 'arrowdown' ? 1 : -1;
      const next = Math.max(0, Math.min(students.length - 1, current + step));
      setCurrent(next);
      // The row moved to is scrolled into view.
      const target = students[next];
      if (target)
        list.current
          ?.querySelector(`[data-testid="roll-row-${CSS.escape(target.id)}"]`)
          ?.scrollIntoView?.({ block: 'nearest' });
      return true;
    }
    if (!student) return false;
    if (STATUS_KEYS[key]) {
      chooseStatus(student.id, STATUS_KEYS[key]);
      return true;
    }
    if (key === ' ') {
      cycle(student.id);
      return true;
    }
    return false;
  };
  useEffect(() => {
    keyHandler.current = handleKey;
  });
  // The keys act only while the sheet has the focus, never on the rest of the page.
  const panel = useRef<HTMLElement>(null);
  useEffect(() => {
    const node = panel.current;
    if (!node) return;
    let swallowSpaceUp = false;
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (!keyHandler.current(event)) return;
      event.preventDefault();
      swallowSpaceUp = event.key === ' ';
    };
    // A focused button would take the space as a click once the key is released.
    const onKeyUp = (event: globalThis.KeyboardEvent) => {
      if (event.key !== ' ' || !swallowSpaceUp) return;
      swallowSpaceUp = false;
      event.preventDefault();
    };
    node.addEventListener('keydown', onKeyDown);
    node.addEventListener('keyup', onKeyUp);
    return () => {
      node.removeEventListener('keydown', onKeyDown);
      node.removeEventListener('keyup', onKeyUp);
    };
  }, []);
  const list = useRef<HTMLOListElement>(null);
  const tone = rollCallRateTone(counts.rate);
  const dayText = formatWeekdayDayMonth(date);

  return (
    // A one-pixel edge: a blurred shadow of the whole sheet is painted again with every mark.
    <section
      ref={panel}
      tabIndex={-1}
      className="overflow-hidden rounded-2xl outline-none border border-gray-200 bg-white shadow-[0_1px_0_0_rgb(0_0_0/0.06)] dark:border-gray-700 dark:bg-gray-800"
      aria-label="Feuille d'appel"
    >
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
            onChange={(event) => setMode(event.target.value as RollCallMode)}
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
            onClick={allPresent}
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

      <ol
        ref={list}
        className="premium-scrollbar max-h-[500px] divide-y divide-gray-100 overflow-y-auto dark:divide-gray-700"
      >
        {students.map((student, index) => {
          const entry = entryById.get(student.id);
          if (!entry) return null;
          return (
            <StudentRow
              key={student.id}
              index={index}
              student={student}
              entry={entry}
              readOnly={readOnly}
              timeFieldOpen={timeFieldFor === student.id}
              current={index === current}
              onStatus={markRow}
              onCycle={cycle}
              onArrival={storeArrival}
            />
          );
        })}
      </ol>

      <footer className="flex flex-wrap items-center justify-between gap-3 border-t border-gray-200 px-5 py-3 dark:border-gray-700">
        <div className="flex flex-col gap-1 text-sm text-orange-600 dark:text-orange-400">
          {unsaved && (
            <span className="inline-flex items-center gap-1.5">
              <TriangleAlert className="h-4 w-4" aria-hidden="true" />
              {counts.modified} modification(s) non sauvegardée(s)
            </span>
          )}
          {failure && (
            <span role="alert" className="text-red-600 dark:text-red-400">
              {failure}
            </span>
          )}
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <FooterButton onClick={reset} disabled={!unsaved || readOnly} icon={RotateCcw}>
            Réinitialiser
          </FooterButton>
          <FooterButton
            onClick={() => void save()}
            disabled={!canSave}
            icon={saving ? RefreshCw : Save}
            spin={saving}
            tone="primary"
          >
            Sauvegarder
          </FooterButton>
          {onFinish && (
            <FooterButton
              onClick={runAction(onFinish)}
              disabled={!canClose}
              icon={CircleCheck}
              tone="success"
            >
              Terminer l'appel
            </FooterButton>
          )}
          {onLock && (
            <FooterButton
              onClick={runAction(onLock)}
              disabled={!canClose}
              icon={Lock}
              title="Verrouiller (empêche les modifications)"
            >
              Verrouiller
            </FooterButton>
          )}
        </div>
      </footer>

      {counts.absent > 0 && !readOnly && (
        <div
          role="status"
          className="flex flex-wrap items-center gap-3 border-t border-red-200 bg-red-50 px-5 py-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-900/20 dark:text-red-300"
        >
          <TriangleAlert className="h-4 w-4" aria-hidden="true" />
          <span className="font-semibold">{counts.absent} élève(s) absent(s)</span>
          <span>Les parents seront notifiés via Nolka après sauvegarde</span>
          <button
            type="button"
            className="ml-auto rounded-lg border border-red-300 px-3 py-1 text-xs font-medium hover:bg-red-100 dark:border-red-800 dark:hover:bg-red-900/40"
          >
            Notifier maintenant
          </button>
        </div>
      )}
    </section>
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

const FOOTER_TONE = {
  neutral:
    'border border-gray-300 text-gray-700 hover:bg-gray-100 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-700',
  primary: 'bg-orange-600 text-white hover:bg-orange-700',
  success: 'bg-green-600 text-white hover:bg-green-700',
};

function FooterButton({
  children,
  onClick,
  disabled,
  icon: Icon,
  spin = false,
  tone = 'neutral',
  title,
}: {
  children: string;
  onClick: () => void;
  disabled: boolean;
  icon: LucideIcon;
  spin?: boolean;
  tone?: keyof typeof FOOTER_TONE;
  title?: string;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      title={title}
      className={`inline-flex items-center gap-1.5 rounded-lg px-3 py-2 text-sm font-medium transition-colors disabled:cursor-not-allowed disabled:opacity-50 ${FOOTER_TONE[tone]}`}
    >
      <Icon
        className={`h-4 w-4 ${spin ? 'animate-spin' : ''}`}
        aria-hidden="true"
        data-testid={spin ? 'saving-icon' : undefined}
      />
      {children}
    </button>
  );
}

const StudentRow = memo(function StudentRow({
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
