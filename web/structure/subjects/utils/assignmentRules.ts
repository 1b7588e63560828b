import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import type { SchoolClass, Subject, TeachingAssignment } from '../../types/classes';

export interface AssignableTeacher {
  id: string;
  firstName?: string | null;
  lastName?: string | null;
  user?: { firstName?: string | null; lastName?: string | null } | null;
  specializations?: string[] | null;
  currentHours?: number | null;
  maxHoursPerWeek?: number | null;
}

export interface AssignmentRow {
  classId: string;
  className: string;
  teacherId: string;
  teacherName: string;
  hoursPerWeek: number;
  isNew: boolean;
  existingId?: string;
}

export interface AssignmentEntry {
  classId: string;
  teacherId: string;
  subjectId: string;
  hoursPerWeek: number;
}

/** A teacher of the shared teacher list, as the service answers it. */
export interface ListedTeacher {
  id: string;
  firstName: string;
  lastName: string;
  teacherSubjects?: { subjectId: string }[] | null;
  [field: string]: unknown;
}

/**
 * The school's teachers as the assignment dialog reads them. A teacher's
 * competences are the subjects it teaches; one without any may teach all.
 */
export function assignableTeachers(listed: ListedTeacher[], subject: Subject): AssignableTeacher[] {
  return listed.map((t) => {
    const taught = t.teacherSubjects ?? [];
    return {
      id: t.id,
      firstName: t.firstName,
      lastName: t.lastName,
      specializations:
        taught.length === 0 ? [] : taught.some((s) => s.subjectId === subject.id) ? [subject.code] : ['-'],
      // The list carries the hours already taught as currentHoursPerWeek.
      currentHours: typeof t.currentHoursPerWeek === 'number' ? t.currentHoursPerWeek : 0,
      maxHoursPerWeek: typeof t.maxHoursPerWeek === 'number' ? t.maxHoursPerWeek : 24,
    };
  });
}

export function teacherFullName(t: AssignableTeacher): string {
  const first = t.firstName ?? t.user?.firstName ?? '';
  const last = t.lastName ?? t.user?.lastName ?? '';
  return `${first} ${last}`;
}

/** Empty, zero or unreadable counts as 1; below half an hour becomes 0.5. */
export function readHours(text: string): number {
  const value = parseFloat(text);
  if (!Number.isFinite(value) || value === 0) return 1;
  return value < 0.5 ? 0.5 : value;
}

export function assignmentRows(subjectId: string, assignments: TeachingAssignment[]): AssignmentRow[] {
  return assignments
    .filter((a) => a.subjectId === subjectId)
    .map((a) => {
      const klass = a.class as SchoolClass | undefined;
      const user = (a.teacher as { user?: { firstName?: string; lastName?: string } } | undefined)?.user;
      return {
        classId: a.classId,
        className: klass ? formatClassDisplay(klass) : 'Classe inconnue',
        teacherId: a.teacherId,
        teacherName: user ? `${user.firstName ?? ''} ${user.lastName ?? ''}` : 'Enseignant inconnu',
        hoursPerWeek: a.hoursPerWeek,
        isNew: false,
        existingId: a.id,
      };
    });
}

export function classCandidates(
  classes: SchoolClass[],
  subject: Subject,
  rows: AssignmentRow[],
  search: string,
): SchoolClass[] {
  const needle = search.toLowerCase();
  const taken = new Set(rows.map((r) => r.classId));
  return classes
    .filter(
      (c) =>
        formatClassDisplay(c).toLowerCase().includes(needle) &&
        subject.cycles.includes(c.cycle) &&
        (subject.niveaux.length === 0 || subject.niveaux.includes(c.niveau)) &&
        !taken.has(c.id),
    )
    .slice(0, 5);
}

export function teacherCandidates(
  teachers: AssignableTeacher[],
  subject: Subject,
  search: string,
): AssignableTeacher[] {
  const needle = search.toLowerCase();
  return teachers
    .filter((t) => {
      const specs = t.specializations ?? [];
      return (
        teacherFullName(t).toLowerCase().includes(needle) &&
        (specs.length === 0 || specs.includes(subject.code))
      );
    })
    .slice(0, 5);
}

/**
 * The rows after the subject's assignments came in again (first answer, refetch), keeping
 * what the user did meanwhile: rows added stay, rows removed stay removed, edited hours stay.
 * `previous` are the rows seeded from the last answer, `current` the rows on screen.
 */
export function mergeAssignmentRows(
  fresh: readonly AssignmentRow[],
  previous: readonly AssignmentRow[],
  current: readonly AssignmentRow[],
): AssignmentRow[] {
  const onScreen = new Map(current.map((r) => [r.classId, r]));
  const seeded = new Map(previous.map((r) => [r.classId, r]));
  const removed = new Set(previous.filter((r) => !onScreen.has(r.classId)).map((r) => r.classId));
  const untouched = (mine: AssignmentRow) => {
    const before = seeded.get(mine.classId);
    return (
      !!before &&
      before.teacherId === mine.teacherId &&
      before.hoursPerWeek === mine.hoursPerWeek &&
      before.isNew === mine.isNew
    );
  };
  const merged: AssignmentRow[] = [];
  for (const row of fresh) {
    if (removed.has(row.classId)) continue;
    const mine = onScreen.get(row.classId);
    merged.push(!mine || untouched(mine) ? row : { ...mine, isNew: false, existingId: row.existingId });
  }
  const freshIds = new Set(fresh.map((r) => r.classId));
  for (const row of current) if (row.isNew && !freshIds.has(row.classId)) merged.push(row);
  return merged;
}
