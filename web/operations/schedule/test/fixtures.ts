import type { ScheduleConflict, ScheduleSlot } from '../types/schedule';

/** A course slot with every field set; tests override what they look at. */
export function makeSlot(fields: Partial<ScheduleSlot> & { id: string }): ScheduleSlot {
  return {
    scheduleId: 'sched-1',
    day: 'LUNDI',
    slotNumber: 1,
    startTime: '07:30',
    endTime: '08:20',
    type: 'COURS',
    status: 'ACTIF',
    classId: 'c1',
    className: '7EB A',
    subjectId: 's-math',
    subjectName: 'Mathématiques',
    subjectCode: 'MATH',
    teacherId: 't1',
    teacherName: 'Kabila Jean',
    roomId: 'r1',
    roomName: 'Salle 101',
    weekType: 'BOTH',
    isLocked: false,
    color: null,
    notes: null,
    createdBy: null,
    createdAt: null,
    updatedAt: '2025-09-01T08:00:00.000Z',
    ...fields,
  };
}

export function makeConflict(fields: Partial<ScheduleConflict> & { id: string }): ScheduleConflict {
  return {
    scheduleId: 'sched-1',
    type: 'TEACHER_OVERLAP',
    severity: 'CRITICAL',
    slot1Id: 'a',
    slot2Id: null,
    message: 'Conflit',
    details: null,
    teacherId: null,
    teacherName: null,
    roomId: null,
    roomName: null,
    classId: null,
    className: null,
    isResolved: false,
    suggestions: [],
    detectedAt: null,
    ...fields,
  };
}
