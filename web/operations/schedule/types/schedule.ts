import type { DateTime, JSONObject } from '../../../app/graphql/operations/sharedTypes';

/** A value of the service's that the page may not know: kept open rather than narrowed away. */
type Open<T extends string> = T | (string & {});

export type DayKey = 'LUNDI' | 'MARDI' | 'MERCREDI' | 'JEUDI' | 'VENDREDI' | 'SAMEDI';
export type SlotType = 'COURS' | 'EXAMEN' | 'REUNION' | 'PERMANENCE' | 'EVENEMENT' | 'PAUSE' | 'DEJEUNER';
export type SlotStatus = 'ACTIF' | 'ANNULE' | 'REMPLACE' | 'REPORTE';
export type WeekType = 'BOTH' | 'A' | 'B';
export type ViewType = 'CLASS' | 'TEACHER' | 'ROOM' | 'MASTER';
export type ConflictSeverity = 'CRITICAL' | 'WARNING';
export type ConflictType =
  | 'TEACHER_OVERLAP'
  | 'ROOM_OVERLAP'
  | 'CLASS_OVERLAP'
  | 'TEACHER_OVERLOAD'
  | 'ROOM_CAPACITY'
  | 'CONSTRAINT_VIOLATION';
export type SuggestionType = 'MOVE_SLOT' | 'CHANGE_TEACHER' | 'CHANGE_ROOM';

/** A timetable record (items of `schedules`, answer of `createSchedule`). */
export interface Schedule {
  id: string;
  schoolId: string | null;
  name: string | null;
  academicYearId: string | null;
  periodId: string | null;
  type: string | null;
  classId: string | null;
  teacherId: string | null;
  roomId: string | null;
  status: string | null;
  version: number | null;
  validFrom: DateTime | null;
  validUntil: DateTime | null;
  qualityScore: number | null;
  conflictsCount: number | null;
  createdBy: string | null;
  publishedAt: DateTime | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
}

/** A break of the time configuration, HH:MM texts. */
export interface TimeBreak {
  start: string;
  end: string;
}

export interface TimeConfig {
  id: string;
  schoolId: string | null;
  startTime: string;
  endTime: string | null;
  courseDuration: number;
  breakBetweenCourses: number;
  morningBreak: TimeBreak | JSONObject | null;
  lunchBreak: TimeBreak | JSONObject | null;
  afternoonBreak: TimeBreak | JSONObject | null;
  schoolDays: string[] | null;
  hasAlternatingWeeks: boolean | null;
  currentWeekType: string | null;
  slotsPerDay: number;
  cycleConfigs: JSONObject | unknown[] | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
}

export interface RoomNode {
  id: string;
  schoolId: string | null;
  name: string;
  code: string | null;
  building: string | null;
  floor: string | number | null;
  type: string | null;
  capacity: number | null;
  hasProjector: boolean | null;
  hasComputers: boolean | null;
  hasWhiteboard: boolean | null;
  hasAirConditioning: boolean | null;
  isActive: boolean | null;
  isAvailable: boolean | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
}

/** `ScheduleSlotModel`. */
export interface ScheduleSlot {
  id: string;
  scheduleId: string;
  day: Open<DayKey>;
  slotNumber: number;
  startTime: string;
  endTime: string;
  type: Open<SlotType>;
  status: Open<SlotStatus> | null;
  classId: string | null;
  className: string | null;
  subjectId: string | null;
  subjectName: string | null;
  subjectCode: string | null;
  teacherId: string | null;
  teacherName: string | null;
  roomId: string | null;
  roomName: string | null;
  weekType: Open<WeekType> | null;
  isLocked: boolean | null;
  color: string | null;
  notes: string | null;
  createdBy: string | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
}

/** One suggestion of a conflict's `suggestions` list; every key may be missing. */
export interface ConflictSuggestion {
  id?: string | null;
  type?: Open<SuggestionType> | null;
  description?: string | null;
  targetSlotId?: string | null;
  impactScore?: number | null;
  canAutoApply?: boolean | null;
  newTeacherId?: string | null;
  newRoomId?: string | null;
  newDay?: string | null;
  newSlotNumber?: number | null;
}

/** `ScheduleConflictModel`. */
export interface ScheduleConflict {
  id: string;
  scheduleId: string;
  type: Open<ConflictType>;
  severity: Open<ConflictSeverity>;
  slot1Id: string;
  slot2Id: string | null;
  message: string;
  details: string | null;
  teacherId: string | null;
  teacherName: string | null;
  roomId: string | null;
  roomName: string | null;
  classId: string | null;
  className: string | null;
  isResolved: boolean;
  suggestions: ConflictSuggestion[] | null;
  detectedAt: DateTime | null;
}

/** A conflict as `GetScheduleConflicts` lists it. */
export interface ListedScheduleConflict extends ScheduleConflict {
  resolvedAt: DateTime | null;
  resolvedBy: string | null;
  resolutionNote: string | null;
}

/** The filters of the page; an absent id or week means none. */
export interface ScheduleFilters {
  viewType: ViewType;
  classId?: string;
  teacherId?: string;
  roomId?: string;
  weekType?: 'A' | 'B';
  showEmptySlots: boolean;
  showConflicts: boolean;
  showBreaks: boolean;
  compactView: boolean;
}

/** A line of the week grid. */
export interface TimeSlotRow {
  slotNumber: number;
  startTime: string;
  endTime: string;
  label: string;
}

export interface SlotColors {
  bg: string;
  text: string;
  border: string;
  accent: string;
  dot: string;
}

// ---- Lists the page derives and hands to its components ------------------

export interface ScheduleClassOption {
  id: string;
  name: string;
  niveau: string | null;
  division: string | null;
  section: string | null;
}

export interface ScheduleSubjectOption {
  id: string;
  name: string;
  code: string | null;
}

export interface ScheduleTeacherOption {
  id: string;
  /** Last name, a space, first name. */
  name: string;
  subjectIds: string[];
}

export interface ScheduleRoomOption {
  id: string;
  name: string;
  type: string | null;
  capacity: number | null;
}

// ---- Inputs --------------------------------------------------------------

export interface CreateScheduleInput {
  name: string;
  academicYearId: string;
  type: string;
  validFrom: DateTime;
}

export interface MoveSlotInput {
  newDay: string;
  newSlotNumber: number;
}

export interface UpdateSlotInput {
  type?: string;
  classId?: string | null;
  subjectId?: string | null;
  teacherId?: string | null;
  roomId?: string | null;
  weekType?: string;
  notes?: string | null;
}

export interface CreateSlotInput {
  day: string;
  slotNumber: number;
  type: string;
  classId: string | null;
  subjectId: string | null;
  teacherId: string | null;
  roomId: string | null;
  weekType: string;
  notes: string | null;
}

export interface GenerationOptionsInput {
  classIds: string[];
  mode: 'AUTO';
  optimizeBalance: boolean;
  lockedSlotIds: string[];
  maxIterations: number;
}

export interface GenerationMessage {
  type: Open<'info' | 'warning' | 'error'>;
  message: string;
}

export interface GenerationResultData {
  success: boolean;
  scheduleId: string | null;
  slotsGenerated: number;
  slotsSkipped: number;
  qualityScore: number;
  conflicts: ScheduleConflict[];
  generationTime: number | null;
  iterations: number | null;
  messages: GenerationMessage[];
  improvements: string[];
}
