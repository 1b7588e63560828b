import { gql } from '@apollo/client';
import type {
  CreateScheduleInput,
  CreateSlotInput,
  GenerationOptionsInput,
  GenerationResultData,
  ListedScheduleConflict,
  MoveSlotInput,
  RoomNode,
  Schedule,
  ScheduleConflict,
  ScheduleSlot,
  TimeConfig,
  UpdateSlotInput,
} from '../types/schedule';

/**
 * The school's classes as the timetable keeps them. The shared `GetClasses`
 * document also carries every class's pupils and subjects, which the timetable
 * never shows and which make up nearly all of its answer on a large school.
 */
export const GET_SCHEDULE_CLASSES = gql`
  query GetClasses($schoolId: String) {
    classes(schoolId: $schoolId) {
      id
      name
      niveau
      division
      section
    }
  }
`;

export interface ScheduleClassNode {
  id: string;
  name: string;
  niveau: string | null;
  division: string | null;
  section: string | null;
}

export interface GetScheduleClassesData {
  classes: ScheduleClassNode[];
}

export const SCHEDULE_SLOT_FIELDS = gql`
  fragment ScheduleSlotFields on ScheduleSlotModel {
    id
    scheduleId
    day
    slotNumber
    startTime
    endTime
    type
    status
    classId
    className
    subjectId
    subjectName
    subjectCode
    teacherId
    teacherName
    roomId
    roomName
    weekType
    isLocked
    color
    notes
    createdBy
    createdAt
    updatedAt
  }
`;

export const SCHEDULE_CONFLICT_FIELDS = gql`
  fragment ScheduleConflictFields on ScheduleConflictModel {
    id
    scheduleId
    type
    severity
    slot1Id
    slot2Id
    message
    details
    teacherId
    teacherName
    roomId
    roomName
    classId
    className
    isResolved
    suggestions
    detectedAt
  }
`;

const SCHEDULE_SELECTION = `
  id
  schoolId
  name
  academicYearId
  periodId
  type
  classId
  teacherId
  roomId
  status
  version
  validFrom
  validUntil
  qualityScore
  conflictsCount
  createdBy
  publishedAt
  createdAt
  updatedAt
`;

export const GET_TIME_CONFIG = gql`
  query GetTimeConfig {
    timeConfig {
      id
      schoolId
      startTime
      endTime
      courseDuration
      breakBetweenCourses
      morningBreak
      lunchBreak
      afternoonBreak
      schoolDays
      hasAlternatingWeeks
      currentWeekType
      slotsPerDay
      cycleConfigs
      createdAt
      updatedAt
    }
  }
`;

export interface GetTimeConfigData {
  timeConfig: TimeConfig | null;
}

export const GET_SCHEDULES = gql`
  query GetSchedules($academicYearId: String) {
    schedules(academicYearId: $academicYearId) {
      ${SCHEDULE_SELECTION}
    }
  }
`;

export interface GetSchedulesData {
  schedules: Schedule[];
}

export const GET_SCHEDULE_SLOTS = gql`
  query GetScheduleSlots($scheduleId: String!, $filter: ScheduleFilterInput) {
    scheduleSlots(scheduleId: $scheduleId, filter: $filter) {
      ...ScheduleSlotFields
    }
  }
  ${SCHEDULE_SLOT_FIELDS}
`;

export interface GetScheduleSlotsData {
  scheduleSlots: ScheduleSlot[];
}

export interface GetScheduleSlotsVariables {
  scheduleId: string;
}

export const GET_SCHEDULE_CONFLICTS = gql`
  query GetScheduleConflicts($scheduleId: String!, $isResolved: Boolean, $severity: String) {
    scheduleConflicts(scheduleId: $scheduleId, isResolved: $isResolved, severity: $severity) {
      ...ScheduleConflictFields
      resolvedAt
      resolvedBy
      resolutionNote
    }
  }
  ${SCHEDULE_CONFLICT_FIELDS}
`;

export interface GetScheduleConflictsData {
  scheduleConflicts: ListedScheduleConflict[];
}

export interface GetScheduleConflictsVariables {
  scheduleId: string;
  isResolved?: boolean;
}

export const GET_ROOMS = gql`
  query GetRooms {
    rooms {
      id
      schoolId
      name
      code
      building
      floor
      type
      capacity
      hasProjector
      hasComputers
      hasWhiteboard
      hasAirConditioning
      isActive
      isAvailable
      createdAt
      updatedAt
    }
  }
`;

export interface GetRoomsData {
  rooms: RoomNode[];
}

export const CREATE_SCHEDULE = gql`
  mutation CreateSchedule($input: CreateScheduleInput!) {
    createSchedule(input: $input) {
      ${SCHEDULE_SELECTION}
    }
  }
`;

export interface CreateScheduleData {
  createSchedule: Schedule | null;
}

export interface CreateScheduleVariables {
  input: CreateScheduleInput;
}

/** The answer of the slot writes: the slot and the conflicts the write raised. */
export interface SlotWriteResult {
  slot: ScheduleSlot | null;
  newConflicts: ScheduleConflict[];
}

export const MOVE_SLOT = gql`
  mutation MoveSlot($id: String!, $input: MoveSlotInput!) {
    moveSlot(id: $id, input: $input) {
      slot {
        ...ScheduleSlotFields
      }
      newConflicts {
        ...ScheduleConflictFields
      }
    }
  }
  ${SCHEDULE_SLOT_FIELDS}
  ${SCHEDULE_CONFLICT_FIELDS}
`;

export interface MoveSlotData {
  moveSlot: SlotWriteResult | null;
}

export interface MoveSlotVariables {
  id: string;
  input: MoveSlotInput;
}

export const CREATE_SLOT = gql`
  mutation CreateSlot($scheduleId: String!, $input: CreateSlotInput!) {
    createSlot(scheduleId: $scheduleId, input: $input) {
      slot {
        ...ScheduleSlotFields
      }
      newConflicts {
        ...ScheduleConflictFields
      }
    }
  }
  ${SCHEDULE_SLOT_FIELDS}
  ${SCHEDULE_CONFLICT_FIELDS}
`;

export interface CreateSlotData {
  createSlot: SlotWriteResult | null;
}

export interface CreateSlotVariables {
  scheduleId: string;
  input: CreateSlotInput;
}

export const UPDATE_SLOT = gql`
  mutation UpdateSlot($id: String!, $input: UpdateSlotInput!) {
    updateSlot(id: $id, input: $input) {
      slot {
        ...ScheduleSlotFields
      }
      newConflicts {
        ...ScheduleConflictFields
      }
    }
  }
  ${SCHEDULE_SLOT_FIELDS}
  ${SCHEDULE_CONFLICT_FIELDS}
`;

export interface UpdateSlotData {
  updateSlot: SlotWriteResult | null;
}

export interface UpdateSlotVariables {
  id: string;
  input: UpdateSlotInput;
}

export const DELETE_SLOT = gql`
  mutation DeleteSlot($id: String!) {
    deleteSlot(id: $id)
  }
`;

export interface DeleteSlotData {
  deleteSlot: boolean | null;
}

export interface DeleteSlotVariables {
  id: string;
}

export const LOCK_SLOT = gql`
  mutation LockSlot($id: String!, $isLocked: Boolean!) {
    lockSlot(id: $id, isLocked: $isLocked) {
      id
      isLocked
      updatedAt
    }
  }
`;

export interface LockSlotData {
  lockSlot: Pick<ScheduleSlot, 'id' | 'isLocked' | 'updatedAt'> | null;
}

export interface LockSlotVariables {
  id: string;
  isLocked: boolean;
}

export const DETECT_ALL_CONFLICTS = gql`
  mutation DetectAllConflicts($scheduleId: String!) {
    detectAllConflicts(scheduleId: $scheduleId) {
      ...ScheduleConflictFields
    }
  }
  ${SCHEDULE_CONFLICT_FIELDS}
`;

export interface DetectAllConflictsData {
  detectAllConflicts: ScheduleConflict[];
}

export interface DetectAllConflictsVariables {
  scheduleId: string;
}

export const RESOLVE_CONFLICT = gql`
  mutation ResolveConflict($id: String!, $resolutionNote: String) {
    resolveConflict(id: $id, resolutionNote: $resolutionNote) {
      id
      scheduleId
      type
      severity
      message
      isResolved
      resolvedAt
      resolvedBy
      resolutionNote
    }
  }
`;

export interface ResolveConflictData {
  resolveConflict: Pick<
    ListedScheduleConflict,
    | 'id'
    | 'scheduleId'
    | 'type'
    | 'severity'
    | 'message'
    | 'isResolved'
    | 'resolvedAt'
    | 'resolvedBy'
    | 'resolutionNote'
  > | null;
}

export interface ResolveConflictVariables {
  id: string;
  resolutionNote?: string | null;
}

export const GENERATE_SCHEDULE = gql`
  mutation GenerateSchedule($scheduleId: String!, $options: GenerationOptionsInput!) {
    generateSchedule(scheduleId: $scheduleId, options: $options) {
      success
      scheduleId
      slotsGenerated
      slotsSkipped
      qualityScore
      conflicts {
        ...ScheduleConflictFields
      }
      generationTime
      iterations
      messages {
        type
        message
      }
      improvements
    }
  }
  ${SCHEDULE_CONFLICT_FIELDS}
`;

export interface GenerateScheduleData {
  generateSchedule: GenerationResultData | null;
}

export interface GenerateScheduleVariables {
  scheduleId: string;
  options: GenerationOptionsInput;
}
