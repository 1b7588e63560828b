import type {
  CreateSlotInput,
  DayKey,
  ScheduleConflict,
  ScheduleSlot,
  ScheduleTeacherOption,
  UpdateSlotInput,
} from './types/schedule';

export interface SlotFormValues {
  day: string;
  slotNumber: number;
  type: string;
  classId: string;
  subjectId: string;
  teacherId: string;
  roomId: string;
  weekType: string;
  isLocked: boolean;
  notes: string;
}

export type SlotFormErrors = Partial<Record<'classId' | 'subjectId' | 'teacherId', string>>;

export function initialSlotForm(
  slot: ScheduleSlot | null | undefined,
  preset: { day?: DayKey | null; slotNumber?: number | null; classId?: string | null },
): SlotFormValues {
  if (slot)
    return {
      day: slot.day,
      slotNumber: slot.slotNumber,
      type: slot.type,
      classId: slot.classId ?? '',
      subjectId: slot.subjectId ?? '',
      teacherId: slot.teacherId ?? '',
      roomId: slot.roomId ?? '',
      weekType: slot.weekType ?? 'BOTH',
      isLocked: Boolean(slot.isLocked),
      notes: slot.notes ?? '',
    };
  return {
    day: preset.day ?? 'LUNDI',
    slotNumber: preset.slotNumber ?? 1,
    type: 'COURS',
    classId: preset.classId ?? '',
    subjectId: '',
    teacherId: '',
    roomId: '',
    weekType: 'BOTH',
    isLocked: false,
    notes: '',
  };
}

/** A field change; a new class empties subject and teacher, a new subject empties the teacher. */
export function changeSlotField<K extends keyof SlotFormValues>(
  form: SlotFormValues,
  field: K,
  value: SlotFormValues[K],
): SlotFormValues {
  const next = { ...form, [field]: value };
  if (field === 'classId') {
    next.subjectId = '';
    next.teacherId = '';
  }
  if (field === 'subjectId') next.teacherId = '';
  return next;
}

/** Only courses need a class, a subject and a teacher. */
export function validateSlotForm(form: SlotFormValues): SlotFormErrors {
  if (form.type !== 'COURS') return {};
  const errors: SlotFormErrors = {};
  if (!form.classId) errors.classId = 'La classe est requise';
  if (!form.subjectId) errors.subjectId = 'La matière est requise';
  if (!form.teacherId) errors.teacherId = "L'enseignant est requis";
  return errors;
}

/** The teachers of the chosen subject; none before a subject is chosen. */
export function teachersForSubject(
  teachers: readonly ScheduleTeacherOption[],
  subjectId: string,
): ScheduleTeacherOption[] {
  if (!subjectId) return [];
  return teachers.filter((teacher) => teacher.subjectIds.includes(subjectId));
}

const orNull = (text: string) => (text ? text : null);

// What a creation and an edit both send.
function slotFields(form: SlotFormValues) {
  return {
    type: form.type,
    classId: orNull(form.classId),
    subjectId: orNull(form.subjectId),
    teacherId: orNull(form.teacherId),
    roomId: orNull(form.roomId),
    weekType: form.weekType,
    notes: orNull(form.notes),
  };
}

/** What an update sends: never the day, the row, the status or the lock. */
export function toUpdateSlotInput(form: SlotFormValues): UpdateSlotInput {
  return slotFields(form);
}

export function toCreateSlotInput(form: SlotFormValues): CreateSlotInput {
  return { day: form.day, slotNumber: form.slotNumber, ...slotFields(form) };
}

/** The unresolved conflicts that name a slot. */
export function conflictsOfSlot<T extends Pick<ScheduleConflict, 'slot1Id' | 'slot2Id'>>(
  conflicts: readonly T[],
  slotId: string,
): T[] {
  return conflicts.filter((c) => c.slot1Id === slotId || c.slot2Id === slotId);
}
