// Attendance records as the service answers them and as the views hold them,
// with the status vocabularies and their French labels.
import { Check, Clock, FileText, Timer, TriangleAlert, UserX, X, type LucideIcon } from 'lucide-react';

export type AttendanceStatus =
  'PRESENT' | 'ABSENT' | 'LATE' | 'EXCUSED' | 'INFIRMARY' | 'AUTHORIZED_OUT' | 'EARLY_DEPARTURE';

export type JustificationStatus = 'PENDING' | 'JUSTIFIED' | 'UNJUSTIFIED' | 'REJECTED';

/** The decisions a review can take. */
export type ReviewDecision = Exclude<JustificationStatus, 'PENDING'>;

export type AbsenceReason =
  'ILLNESS' | 'MEDICAL_APPOINTMENT' | 'FAMILY_EVENT' | 'AUTHORIZED_LEAVE' | 'SCHOOL_ACTIVITY' | 'OTHER';

export interface AttendanceSession {
  id: string;
  schoolId: string;
  classId: string;
  teacherId: string | null;
  date: string;
  scheduleSlotId: string | null;
  classSubjectId: string | null;
  mode: string | null;
  status: string | null;
  totalStudents: number | null;
  presentCount: number | null;
  absentCount: number | null;
  lateCount: number | null;
  excusedCount: number | null;
  startedAt: string | null;
  completedAt: string | null;
  lockedAt: string | null;
  lockedById: string | null;
  createdAt: string | null;
  updatedAt: string | null;
}

export interface StudentAttendance {
  id: string;
  schoolId: string;
  classId: string;
  studentId: string;
  sessionId: string;
  date: string;
  status: AttendanceStatus | (string & {});
  arrivalTime: string | null;
  departureTime: string | null;
  justificationStatus: JustificationStatus | (string & {}) | null;
  recordedById: string | null;
  recordedAt: string | null;
  modifiedById: string | null;
  modifiedAt: string | null;
  notificationSent: boolean | null;
  notificationSentAt: string | null;
}

export interface AttendanceSessionWithMarks extends AttendanceSession {
  studentAttendances: StudentAttendance[];
}

export interface AbsenceJustification {
  id: string;
  attendanceId: string | null;
  schoolId: string;
  classId: string;
  studentId: string;
  absenceDate: string;
  reason: AbsenceReason | (string & {});
  description: string | null;
  documentUrl: string | null;
  documentName: string | null;
  status: JustificationStatus | (string & {});
  submittedById: string | null;
  submittedAt: string | null;
  reviewedById: string | null;
  reviewedAt: string | null;
  reviewNote: string | null;
}

export interface ClassAttendanceStats {
  classId: string;
  totalSessions: number;
  presentCount: number;
  absentCount: number;
  lateCount: number;
  attendanceRate: number;
}

export interface AbsentStudentStats {
  studentId: string;
  absentCount: number;
  lateCount: number;
  totalSessions: number;
}

export interface TeacherAttendanceStats {
  teacherId: string;
  totalRecords: number;
  presentCount: number;
  absentCount: number;
  presenceRate: number;
}

export interface AttendanceStats {
  schoolId: string;
  totalSessions: number;
  totalRecords: number;
  presentCount: number;
  absentCount: number;
  lateCount: number;
  excusedCount: number;
  attendanceRate: number;
  byClass: ClassAttendanceStats[];
  topAbsentStudents: AbsentStudentStats[];
  teacherStats: TeacherAttendanceStats[];
}

export const EMPTY_ATTENDANCE_STATS: AttendanceStats = Object.freeze({
  schoolId: '',
  totalSessions: 0,
  totalRecords: 0,
  presentCount: 0,
  absentCount: 0,
  lateCount: 0,
  excusedCount: 0,
  attendanceRate: 0,
  byClass: [],
  topAbsentStudents: [],
  teacherStats: [],
}) as AttendanceStats;

export interface HeatmapDay {
  date: string;
  totalStudents: number;
  presentCount: number;
  absentCount: number;
  attendanceRate: number;
}

/** The mark of one student in the day's roll call, as the sheet starts from. */
export interface ExistingMark {
  studentId: string;
  status: AttendanceStatus | (string & {});
  arrivalTime: string | null;
}

/** A justification as the list shows it, names resolved. */
export interface JustificationItem {
  id: string;
  studentName: string;
  className: string;
  absenceDate: string;
  reason: AbsenceReason | (string & {});
  description: string | null;
  documentUrl: string | null;
  documentName: string | null;
  status: JustificationStatus | (string & {});
  submittedAt: string | null;
  submittedByName: string;
  reviewedAt: string | null;
  reviewedByName: string;
  reviewNote: string | null;
}

export interface StatusConfig {
  label: string;
  shortLabel: string;
  color: string;
  /** Background classes of the status, light and dark. */
  bg: string;
}

// Class names are written out whole so that the style sheet build finds them.
export const ATTENDANCE_STATUS_CONFIG: Record<AttendanceStatus, StatusConfig> = {
  PRESENT: { label: 'Présent', shortLabel: 'P', color: 'green', bg: 'bg-green-100 dark:bg-green-900/30' },
  ABSENT: { label: 'Absent', shortLabel: 'A', color: 'red', bg: 'bg-red-100 dark:bg-red-900/30' },
  LATE: { label: 'Retard', shortLabel: 'R', color: 'yellow', bg: 'bg-yellow-100 dark:bg-yellow-900/30' },
  EXCUSED: { label: 'Excusé', shortLabel: 'E', color: 'blue', bg: 'bg-blue-100 dark:bg-blue-900/30' },
  INFIRMARY: {
    label: 'Infirmerie',
    shortLabel: 'I',
    color: 'purple',
    bg: 'bg-purple-100 dark:bg-purple-900/30',
  },
  AUTHORIZED_OUT: {
    label: 'Sortie autorisée',
    shortLabel: 'S',
    color: 'indigo',
    bg: 'bg-indigo-100 dark:bg-indigo-900/30',
  },
  EARLY_DEPARTURE: {
    label: 'Sortie anticipée',
    shortLabel: 'SA',
    color: 'orange',
    bg: 'bg-orange-100 dark:bg-orange-900/30',
  },
};

export const ATTENDANCE_STATUS_ICONS: Record<AttendanceStatus, LucideIcon> = {
  PRESENT: Check,
  ABSENT: X,
  LATE: Clock,
  EXCUSED: FileText,
  INFIRMARY: TriangleAlert,
  AUTHORIZED_OUT: UserX,
  EARLY_DEPARTURE: Timer,
};

/** The statuses a roll call can set, in cycling order. */
export const ROLL_CALL_STATUSES = ['PRESENT', 'ABSENT', 'LATE', 'EXCUSED', 'AUTHORIZED_OUT'] as const;
export type RollCallStatus = (typeof ROLL_CALL_STATUSES)[number];

export const JUSTIFICATION_STATUS_CONFIG: Record<
  JustificationStatus,
  { label: string; color: string; bg: string }
> = {
  PENDING: { label: 'En attente', color: 'yellow', bg: 'bg-yellow-100 dark:bg-yellow-900/30' },
  JUSTIFIED: { label: 'Justifiée', color: 'green', bg: 'bg-green-100 dark:bg-green-900/30' },
  UNJUSTIFIED: { label: 'Non justifiée', color: 'red', bg: 'bg-red-100 dark:bg-red-900/30' },
  REJECTED: { label: 'Rejetée', color: 'gray', bg: 'bg-gray-100 dark:bg-gray-700' },
};

export const ABSENCE_REASON_LABELS: Record<AbsenceReason, string> = {
  ILLNESS: 'Maladie',
  MEDICAL_APPOINTMENT: 'Rendez-vous médical',
  FAMILY_EVENT: 'Événement familial',
  AUTHORIZED_LEAVE: 'Permission autorisée',
  SCHOOL_ACTIVITY: 'Activité scolaire',
  OTHER: 'Autre',
};

const hasKey = <T extends object>(table: T, key: string): key is Extract<keyof T, string> =>
  Object.prototype.hasOwnProperty.call(table, key);

export function isAttendanceStatus(value: string): value is AttendanceStatus {
  return hasKey(ATTENDANCE_STATUS_CONFIG, value);
}

export function isJustificationStatus(value: string): value is JustificationStatus {
  return hasKey(JUSTIFICATION_STATUS_CONFIG, value);
}

export function absenceReasonLabel(reason: string): string {
  return hasKey(ABSENCE_REASON_LABELS, reason) ? ABSENCE_REASON_LABELS[reason] : reason;
}
