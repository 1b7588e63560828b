import { gql } from '@apollo/client';

// The teachers area reads the school's timetable with its own, smaller documents:
// same root fields and field names as the timetable page's, only what one teacher's week needs.

export const GET_TEACHER_TIMETABLES = gql`
  query GetTeacherTimetables($academicYearId: String) {
    schedules(academicYearId: $academicYearId) {
      id
      academicYearId
    }
  }
`;

export interface TeacherTimetable {
  id: string;
  academicYearId: string | null;
}

export interface GetTeacherTimetablesData {
  schedules: TeacherTimetable[] | null;
}

export interface GetTeacherTimetablesVariables {
  academicYearId: string;
}

export const GET_TEACHER_SCHEDULE_SLOTS = gql`
  query GetTeacherScheduleSlots($scheduleId: String!, $filter: ScheduleFilterInput) {
    scheduleSlots(scheduleId: $scheduleId, filter: $filter) {
      id
      day
      startTime
      endTime
      type
      status
      weekType
      subjectName
      className
      teacherId
      roomName
      notes
    }
  }
`;

/** A timetable slot as the service gives it (day key, HH:MM times). */
export interface TeacherTimetableSlot {
  id: string;
  day: string;
  startTime: string;
  endTime: string;
  type: string;
  status: string | null;
  weekType: string | null;
  subjectName: string | null;
  className: string | null;
  teacherId: string | null;
  roomName: string | null;
  notes: string | null;
}

export interface GetTeacherScheduleSlotsData {
  scheduleSlots: TeacherTimetableSlot[] | null;
}

export interface GetTeacherScheduleSlotsVariables {
  scheduleId: string;
  filter: { teacherId: string };
}

export const GET_TEACHER_SCHEDULE_CONFLICTS = gql`
  query GetTeacherScheduleConflicts($scheduleId: String!, $isResolved: Boolean) {
    scheduleConflicts(scheduleId: $scheduleId, isResolved: $isResolved) {
      id
      severity
      slot1Id
      slot2Id
      message
      details
      teacherId
      isResolved
    }
  }
`;

export interface TeacherTimetableConflict {
  id: string;
  severity: string;
  slot1Id: string | null;
  slot2Id: string | null;
  message: string | null;
  details: string | null;
  teacherId: string | null;
  isResolved: boolean | null;
}

export interface GetTeacherScheduleConflictsData {
  scheduleConflicts: TeacherTimetableConflict[] | null;
}

export interface GetTeacherScheduleConflictsVariables {
  scheduleId: string;
  isResolved: boolean;
}
