// The attendance operations of the attendance and discipline page. Each
// document carries the fragments it spreads ahead of its operation.
import { gql } from '@apollo/client';
import type {
  AbsenceJustification,
  AttendanceSession,
  AttendanceSessionWithMarks,
  AttendanceStats,
  HeatmapDay,
  ReviewDecision,
  RollCallStatus,
} from '../types/attendance';

export const ATTENDANCE_SESSION_FIELDS = gql`
  fragment AttendanceSessionFields on AttendanceSession {
    id
    schoolId
    classId
    teacherId
    date
    scheduleSlotId
    classSubjectId
    mode
    status
    totalStudents
    presentCount
    absentCount
    lateCount
    excusedCount
    startedAt
    completedAt
    lockedAt
    lockedById
    createdAt
    updatedAt
  }
`;

export const STUDENT_ATTENDANCE_FIELDS = gql`
  fragment StudentAttendanceFields on StudentAttendance {
    id
    schoolId
    classId
    studentId
    sessionId
    date
    status
    arrivalTime
    departureTime
    justificationStatus
    recordedById
    recordedAt
    modifiedById
    modifiedAt
    notificationSent
    notificationSentAt
  }
`;

export const ABSENCE_JUSTIFICATION_FIELDS = gql`
  fragment AbsenceJustificationFields on AbsenceJustification {
    id
    attendanceId
    schoolId
    classId
    studentId
    absenceDate
    reason
    description
    documentUrl
    documentName
    status
    submittedById
    submittedAt
    reviewedById
    reviewedAt
    reviewNote
  }
`;

export const GET_ATTENDANCE_SESSIONS = gql`
  ${ATTENDANCE_SESSION_FIELDS}
  query GetAttendanceSessions($filters: AttendanceSessionFiltersInput!) {
    attendanceSessions(filters: $filters) {
      ...AttendanceSessionFields
    }
  }
`;

export const GET_ATTENDANCE_SESSION = gql`
  ${ATTENDANCE_SESSION_FIELDS}
  ${STUDENT_ATTENDANCE_FIELDS}
  query GetAttendanceSession($id: String!) {
    attendanceSession(id: $id) {
      ...AttendanceSessionFields
      studentAttendances {
        ...StudentAttendanceFields
      }
    }
  }
`;

export const CREATE_ATTENDANCE_SESSION = gql`
  ${ATTENDANCE_SESSION_FIELDS}
  mutation CreateAttendanceSession($input: CreateAttendanceSessionInput!) {
    createAttendanceSession(input: $input) {
      ...AttendanceSessionFields
    }
  }
`;

export const SAVE_STUDENT_ATTENDANCES = gql`
  ${ATTENDANCE_SESSION_FIELDS}
  ${STUDENT_ATTENDANCE_FIELDS}
  mutation SaveStudentAttendances($input: SaveStudentAttendancesInput!) {
    saveStudentAttendances(input: $input) {
      ...AttendanceSessionFields
      studentAttendances {
        ...StudentAttendanceFields
      }
    }
  }
`;

export const LOCK_ATTENDANCE_SESSION = gql`
  ${ATTENDANCE_SESSION_FIELDS}
  mutation LockAttendanceSession($id: String!) {
    lockAttendanceSession(id: $id) {
      ...AttendanceSessionFields
    }
  }
`;

export const GET_ABSENCE_JUSTIFICATIONS = gql`
  ${ABSENCE_JUSTIFICATION_FIELDS}
  query GetAbsenceJustifications($filters: AbsenceJustificationFiltersInput!) {
    absenceJustifications(filters: $filters) {
      ...AbsenceJustificationFields
    }
  }
`;

export const REVIEW_JUSTIFICATION = gql`
  ${ABSENCE_JUSTIFICATION_FIELDS}
  mutation ReviewJustification($id: String!, $input: ReviewJustificationInput!) {
    reviewJustification(id: $id, input: $input) {
      ...AbsenceJustificationFields
    }
  }
`;

export const GET_ATTENDANCE_STATS = gql`
  query GetAttendanceStats($input: AttendanceStatsInput!) {
    attendanceStats(input: $input) {
      schoolId
      totalSessions
      totalRecords
      presentCount
      absentCount
      lateCount
      excusedCount
      attendanceRate
      byClass {
        classId
        totalSessions
        presentCount
        absentCount
        lateCount
        attendanceRate
      }
      topAbsentStudents {
        studentId
        absentCount
        lateCount
        totalSessions
      }
      teacherStats {
        teacherId
        totalRecords
        presentCount
        absentCount
        presenceRate
      }
    }
  }
`;

export const GET_ATTENDANCE_HEATMAP = gql`
  query GetAttendanceHeatmap($input: AttendanceHeatmapInput!) {
    attendanceHeatmap(input: $input) {
      date
      totalStudents
      presentCount
      absentCount
      attendanceRate
    }
  }
`;

// Variables and answers.

export interface AttendanceSessionFiltersInput {
  schoolId: string;
  classId: string;
  date: string;
}

export type CreateAttendanceSessionInput = AttendanceSessionFiltersInput;

/** One changed mark; fields without a value are left out. */
export interface StudentAttendanceEntryInput {
  studentId: string;
  status: RollCallStatus;
  arrivalTime?: string;
  departureTime?: string;
}

export interface SaveStudentAttendancesInput {
  sessionId: string;
  attendances: StudentAttendanceEntryInput[];
}

export interface ReviewJustificationInput {
  status: ReviewDecision;
  reviewNote: string;
}

export interface AttendanceHeatmapInput {
  schoolId: string;
  month: number;
  year: number;
  classId?: string;
}

export interface GetAttendanceSessionsData {
  attendanceSessions: AttendanceSession[] | null;
}
export interface GetAttendanceSessionsVariables {
  filters: AttendanceSessionFiltersInput;
}

export interface GetAttendanceSessionData {
  attendanceSession: AttendanceSessionWithMarks | null;
}
export interface IdVariables {
  id: string;
}

export interface CreateAttendanceSessionData {
  createAttendanceSession: AttendanceSession | null;
}
export interface CreateAttendanceSessionVariables {
  input: CreateAttendanceSessionInput;
}

export interface SaveStudentAttendancesData {
  saveStudentAttendances: AttendanceSessionWithMarks | null;
}
export interface SaveStudentAttendancesVariables {
  input: SaveStudentAttendancesInput;
}

export interface LockAttendanceSessionData {
  lockAttendanceSession: AttendanceSession | null;
}

export interface GetAbsenceJustificationsData {
  absenceJustifications: AbsenceJustification[] | null;
}
export interface GetAbsenceJustificationsVariables {
  filters: { schoolId: string };
}

export interface ReviewJustificationData {
  reviewJustification: AbsenceJustification | null;
}
export interface ReviewJustificationVariables {
  id: string;
  input: ReviewJustificationInput;
}

export interface GetAttendanceStatsData {
  attendanceStats: AttendanceStats | null;
}
export interface GetAttendanceStatsVariables {
  input: { schoolId: string };
}

export interface GetAttendanceHeatmapData {
  attendanceHeatmap: HeatmapDay[] | null;
}
export interface GetAttendanceHeatmapVariables {
  input: AttendanceHeatmapInput;
}
