import { useCallback, useRef, useState } from 'react';
import { formatWeekdayDayMonth } from '../dates';
import { computeRollCallCounts } from '../attendanceMath';
import type { ExistingMark, RollCallStatus } from '../types/attendance';
import { RollCallFooter } from './RollCallFooter';
import { RollCallHeader } from './RollCallHeader';
import { RollCallRow } from './RollCallRow';
import {
  buildEntries,
  marksKey,
  mergeMarks,
  studentsKey,
  unrecordedEntries,
  updateEntry,
  nextRollCallStatus,
  withStatus,
  type RollCallChange,
  type RollCallEntry,
  type RollCallMode,
  type RollCallStudent,
} from './rollCallModel';
import { useRollCallKeys } from './useRollCallKeys';
import { rollCallFailureText, useRollCallSaveQueue } from './useRollCallSaveQueue';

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

interface BuiltFrom {
  classId: string;
  students: string;
  marks: string;
}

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
  const [unsaved, setUnsaved] = useState(false);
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

  const { saving, save } = useRollCallSaveQueue({ entries, setEntries, setUnsaved, setFailure, onSave });

  const runAction = (action: ((unrecorded: RollCallChange[]) => Promise<void>) | undefined) => () => {
    if (!action || closing) return;
    setClosing(true);
    setFailure(null);
    action(unrecordedEntries(entries, existingMarks))
      .catch((error: unknown) => setFailure(rollCallFailureText(error)))
      .finally(() => setClosing(false));
  };

  const canSave = unsaved && !saving && !readOnly && !closing;
  const canClose = !unsaved && !readOnly && !saving && !closing;

  const list = useRef<HTMLOListElement>(null);
  const panel = useRollCallKeys({
    students,
    current,
    setCurrent,
    list,
    canSave,
    save: () => void save(),
    allPresent: mode === 'QUICK_CALL' ? allPresent : null,
    chooseStatus,
    cycle,
  });

  return (
    // A one-pixel edge: a blurred shadow of the whole sheet is painted again with every mark.
    <section
      ref={panel}
      tabIndex={-1}
      className="overflow-hidden rounded-2xl outline-none border border-gray-200 bg-white shadow-[0_1px_0_0_rgb(0_0_0/0.06)] dark:border-gray-700 dark:bg-gray-800"
      aria-label="Feuille d'appel"
    >
      <RollCallHeader
        className={className}
        dayText={formatWeekdayDayMonth(date)}
        mode={mode}
        onMode={setMode}
        readOnly={readOnly}
        counts={counts}
        onAllPresent={allPresent}
      />
      <ol
        ref={list}
        className="premium-scrollbar max-h-[500px] divide-y divide-gray-100 overflow-y-auto dark:divide-gray-700"
      >
        {students.map((student, index) => {
          const entry = entryById.get(student.id);
          if (!entry) return null;
          return (
            <RollCallRow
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

      <RollCallFooter
        unsaved={unsaved}
        modified={counts.modified}
        absent={counts.absent}
        failure={failure}
        readOnly={readOnly}
        saving={saving}
        canSave={canSave}
        canClose={canClose}
        onReset={reset}
        onSave={() => void save()}
        onFinish={onFinish && runAction(onFinish)}
        onLock={onLock && runAction(onLock)}
      />
    </section>
  );
}
