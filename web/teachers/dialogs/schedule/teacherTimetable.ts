// From the school's timetable (as the service gives it) to one teacher's week as the view draws it.
import type { TeacherTimetableConflict, TeacherTimetableSlot } from '../../api/teacherScheduleOperations';
import type { TeacherRecord } from '../../model/teacher';
import type { TeacherSchedule, TeacherScheduleConflict, TeacherScheduleSlot } from './scheduleModel';

const DAY_KEYS = ['LUNDI', 'MARDI', 'MERCREDI', 'JEUDI', 'VENDREDI', 'SAMEDI'] as const;

// What a slot without a subject is called when it carries no note.
const TYPE_TITLES: Record<string, string> = {
  COURS: 'Cours',
  EXAMEN: 'Examen',
  REUNION: 'Réunion',
  PERMANENCE: 'Permanence',
  EVENEMENT: 'Événement',
  PAUSE: 'Pause',
  DEJEUNER: 'Déjeuner',
};

/** 0 for LUNDI … 5 for SAMEDI; null for any other day (the week has no column for it). */
export function dayIndexOf(day: string | null | undefined): number | null {
  const index = DAY_KEYS.indexOf(
    String(day ?? '')
      .trim()
      .toUpperCase() as (typeof DAY_KEYS)[number],
  );
  return index >= 0 ? index : null;
}

/** "7:30", "07:30" or "07:30:00" → "07:30"; null when it is no time of day. */
export function toHHMM(text: string | null | undefined): string | null {
  const match = /^\s*(\d{1,2}):(\d{2})(?::\d{2})?\s*$/.exec(text ?? '');
  if (!match) return null;
  const [hours, minutes] = [Number(match[1]), Number(match[2])];
  if (hours > 23 || minutes > 59) return null;
  return `${String(hours).padStart(2, '0')}:${match[2]}`;
}

const text = (value: string | null | undefined) => (value && value.trim() ? value.trim() : null);

/**
 * A slot of the week, or null when the view cannot place it (unknown day, unreadable
 * times) or the teacher does not hold it (cancelled).
 */
export function toTeacherScheduleSlot(slot: TeacherTimetableSlot): TeacherScheduleSlot | null {
  if (slot.status === 'ANNULE') return null;
  const dayOfWeek = dayIndexOf(slot.day);
  const startTime = toHHMM(slot.startTime);
  const endTime = toHHMM(slot.endTime);
  if (dayOfWeek === null || !startTime || !endTime) return null;
  const subjectName = text(slot.subjectName);
  const notes = text(slot.notes);
  const title = subjectName ? null : (notes ?? TYPE_TITLES[slot.type] ?? slot.type);
  return {
    id: slot.id,
    dayOfWeek,
    startTime,
    endTime,
    type: slot.type,
    subjectName,
    title,
    className: text(slot.className),
    description: notes && notes !== title ? notes : null,
    salleName: text(slot.roomName),
  };
}

/**
 * Unresolved conflicts that concern the teacher: named after them, or raised by one
 * of their slots (a room or a class booked twice during their lesson).
 */
export function conflictsOfTeacher(
  conflicts: readonly TeacherTimetableConflict[],
  teacherId: string,
  teacherSlotIds: ReadonlySet<string>,
): TeacherScheduleConflict[] {
  return conflicts
    .filter(
      (c) =>
        c.isResolved !== true &&
        (c.teacherId === teacherId ||
          (c.slot1Id != null && teacherSlotIds.has(c.slot1Id)) ||
          (c.slot2Id != null && teacherSlotIds.has(c.slot2Id))),
    )
    .map((c) => ({
      id: c.id,
      // The view tells "ERROR" from everything else; the service's word for it is CRITICAL.
      severity: c.severity === 'CRITICAL' ? 'ERROR' : c.severity,
      description: text(c.message) ?? text(c.details) ?? '',
    }));
}

/** The week as the teacher record alone tells it: its hours, no slots, no conflicts. */
export function scheduleFromRecord(teacher: TeacherRecord, now: Date = new Date()): TeacherSchedule {
  return {
    teacherId: teacher.id,
    academicYearId: 'current',
    weekStart: now,
    weekEnd: now,
    slots: [],
    totalHoursPerWeek: teacher.currentHoursPerWeek,
    maxHoursContractual: teacher.maxHoursPerWeek,
    hoursRemaining: teacher.maxHoursPerWeek - teacher.currentHoursPerWeek,
    conflicts: [],
  };
}

export interface TeacherTimetableAnswer {
  academicYearId: string;
  slots: readonly TeacherTimetableSlot[];
  conflicts: readonly TeacherTimetableConflict[];
}

/** The teacher's week from the timetable's answer, or from the record alone without one. */
export function buildTeacherSchedule(
  teacher: TeacherRecord,
  timetable: TeacherTimetableAnswer | null,
  now: Date = new Date(),
): TeacherSchedule {
  const base = scheduleFromRecord(teacher, now);
  if (!timetable) return base;
  // The service filters by teacher already; a slot of someone else never belongs here.
  const own = timetable.slots.filter((s) => s.teacherId === teacher.id);
  // The hours stay the record's, the load the service keeps for the teacher.
  const slots = own.flatMap((s) => {
    const slot = toTeacherScheduleSlot(s);
    return slot ? [slot] : [];
  });
  return {
    ...base,
    academicYearId: timetable.academicYearId,
    slots,
    conflicts: conflictsOfTeacher(timetable.conflicts, teacher.id, new Set(own.map((s) => s.id))),
  };
}
