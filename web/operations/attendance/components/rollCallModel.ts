// The entries of a roll-call sheet and the changes a user makes to them.
import {
  ROLL_CALL_STATUSES,
  type AttendanceStatus,
  type ExistingMark,
  type RollCallStatus,
} from '../types/attendance';

export interface RollCallStudent {
  id: string;
  name: string;
  matricule: string;
  photoUrl?: string | null;
}

export interface RollCallEntry {
  studentId: string;
  status: AttendanceStatus | (string & {});
  arrivalTime: string | null;
  changed: boolean;
}

/** What the sheet hands the save handler for each changed entry. */
export interface RollCallChange {
  studentId: string;
  status: RollCallStatus;
  arrivalTime: string | null;
}

export type RollCallMode = 'MANUAL_LIST' | 'QUICK_CALL' | 'QR_CODE' | 'DELEGATE';

export const ROLL_CALL_MODES: ReadonlyArray<{ value: RollCallMode; label: string }> = [
  { value: 'MANUAL_LIST', label: 'Manuel (liste)' },
  { value: 'QUICK_CALL', label: 'Appel rapide' },
  { value: 'QR_CODE', label: 'QR Code' },
  { value: 'DELEGATE', label: 'Par délégué' },
];

export function buildEntries(
  students: readonly RollCallStudent[],
  marks: readonly ExistingMark[] | null | undefined,
): RollCallEntry[] {
  const byStudent = new Map((marks ?? []).map((mark) => [mark.studentId, mark]));
  return students.map((student) => {
    const mark = byStudent.get(student.id);
    return {
      studentId: student.id,
      status: mark?.status ?? 'PRESENT',
      arrivalTime: mark?.arrivalTime ?? null,
      changed: false,
    };
  });
}

/** The entries with one student's entry changed; the others stay the same objects. */
export function updateEntry(
  entries: readonly RollCallEntry[],
  studentId: string,
  change: (entry: RollCallEntry) => RollCallEntry,
): RollCallEntry[] {
  return entries.map((entry) => (entry.studentId === studentId ? change(entry) : entry));
}

/** A status set by hand; the arrival time stays only for a late student. */
export function withStatus(entry: RollCallEntry, status: RollCallStatus): RollCallEntry {
  return { ...entry, status, arrivalTime: status === 'LATE' ? entry.arrivalTime : null, changed: true };
}

export function nextRollCallStatus(status: string): RollCallStatus {
  const index = (ROLL_CALL_STATUSES as readonly string[]).indexOf(status);
  return index < 0 ? 'PRESENT' : ROLL_CALL_STATUSES[(index + 1) % ROLL_CALL_STATUSES.length];
}

export function isRollCallStatus(status: string): status is RollCallStatus {
  return (ROLL_CALL_STATUSES as readonly string[]).includes(status);
}

/**
 * The changed entries as the save handler takes them. A changed entry always
 * carries a status the sheet set itself; one left with a service-only status
 * (its arrival time edited) is sent as it was not changed.
 */
export function changedEntries(entries: readonly RollCallEntry[]): RollCallChange[] {
  const changes: RollCallChange[] = [];
  for (const entry of entries) {
    if (!entry.changed || !isRollCallStatus(entry.status)) continue;
    changes.push({ studentId: entry.studentId, status: entry.status, arrivalTime: entry.arrivalTime });
  }
  return changes;
}

/** Identifies the listed students, so the same class read again does not rebuild the sheet. */
export function studentsKey(students: readonly RollCallStudent[]): string {
  return students.map((student) => student.id).join('|');
}

/** The content of the day's marks; no roll call and an empty one read the same. */
export function marksKey(marks: readonly ExistingMark[] | null | undefined): string {
  return (marks ?? [])
    .map((mark) => `${mark.studentId}:${mark.status}:${mark.arrivalTime ?? ''}`)
    .sort()
    .join('|');
}

/** The entries the day's roll call holds no mark for, as the sheet shows them. */
export function unrecordedEntries(
  entries: readonly RollCallEntry[],
  marks: readonly ExistingMark[] | null | undefined,
): RollCallChange[] {
  const recorded = new Set((marks ?? []).map((mark) => mark.studentId));
  const out: RollCallChange[] = [];
  for (const entry of entries) {
    if (recorded.has(entry.studentId) || !isRollCallStatus(entry.status)) continue;
    out.push({ studentId: entry.studentId, status: entry.status, arrivalTime: entry.arrivalTime });
  }
  return out;
}

/**
 * The sheet over new marks from the service: entries the user has not changed
 * take the new marks, changed ones stay as the user left them (a save's own
 * answer must not undo a mark made while it ran).
 */
export function mergeMarks(
  entries: readonly RollCallEntry[],
  students: readonly RollCallStudent[],
  marks: readonly ExistingMark[] | null | undefined,
): RollCallEntry[] {
  const kept = new Map(entries.filter((entry) => entry.changed).map((entry) => [entry.studentId, entry]));
  return buildEntries(students, marks).map((entry) => kept.get(entry.studentId) ?? entry);
}

/**
 * After a save: the entries still as they were sent become unchanged; one
 * changed again while the save ran stays changed, to be sent next.
 */
export function settleSent(
  entries: readonly RollCallEntry[],
  sent: readonly RollCallChange[],
): RollCallEntry[] {
  const byStudent = new Map(sent.map((change) => [change.studentId, change]));
  return entries.map((entry) => {
    const change = byStudent.get(entry.studentId);
    if (!entry.changed || !change) return entry;
    const same = change.status === entry.status && change.arrivalTime === entry.arrivalTime;
    return same ? { ...entry, changed: false } : entry;
  });
}
