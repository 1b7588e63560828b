// The types, inputs and fields the timetable area adds to the schema.

export const sdl = `
extend type Query {
  timeConfig: TimeConfigModel
  rooms: [RoomModel!]!
  schedules(academicYearId: String): [ScheduleModel!]!
  scheduleSlots(scheduleId: String!, filter: ScheduleFilterInput): [ScheduleSlotModel!]!
  scheduleConflicts(scheduleId: String!, isResolved: Boolean, severity: String): [ScheduleConflictModel!]!
}

extend type Mutation {
  createSchedule(input: CreateScheduleInput!): ScheduleModel!
  createSlot(scheduleId: String!, input: CreateSlotInput!): SlotOperationResult!
  updateSlot(id: String!, input: UpdateSlotInput!): SlotOperationResult!
  moveSlot(id: String!, input: MoveSlotInput!): SlotOperationResult!
  deleteSlot(id: String!): Boolean!
  lockSlot(id: String!, isLocked: Boolean!): ScheduleSlotModel!
  detectAllConflicts(scheduleId: String!): [ScheduleConflictModel!]!
  resolveConflict(id: String!, resolutionNote: String): ScheduleConflictModel!
  generateSchedule(scheduleId: String!, options: GenerationOptionsInput!): ScheduleGenerationResult!
}

type TimeConfigModel {
  id: ID!
  schoolId: String!
  startTime: String!
  endTime: String!
  courseDuration: Int!
  breakBetweenCourses: Int!
  "A break is {start, end} as HH:MM texts."
  morningBreak: JSONObject
  lunchBreak: JSONObject
  afternoonBreak: JSONObject
  schoolDays: [String!]!
  hasAlternatingWeeks: Boolean!
  currentWeekType: String
  slotsPerDay: Int!
  cycleConfigs: JSONObject
  createdAt: DateTime
  updatedAt: DateTime
}

type RoomModel {
  id: ID!
  schoolId: String!
  name: String!
  code: String
  building: String
  floor: Int
  type: String
  capacity: Int
  hasProjector: Boolean!
  hasComputers: Boolean!
  hasWhiteboard: Boolean!
  hasAirConditioning: Boolean!
  isActive: Boolean!
  isAvailable: Boolean!
  createdAt: DateTime
  updatedAt: DateTime
}

type ScheduleModel {
  id: ID!
  schoolId: String!
  name: String!
  academicYearId: String
  periodId: String
  type: String!
  classId: String
  teacherId: String
  roomId: String
  status: String!
  version: Int!
  validFrom: DateTime
  validUntil: DateTime
  qualityScore: Float
  "Unresolved conflicts of the timetable."
  conflictsCount: Int!
  createdBy: String
  publishedAt: DateTime
  createdAt: DateTime!
  updatedAt: DateTime!
}

type ScheduleSlotModel {
  id: ID!
  scheduleId: String!
  day: String!
  slotNumber: Int!
  startTime: String!
  endTime: String!
  type: String!
  status: String!
  classId: String
  className: String
  subjectId: String
  subjectName: String
  subjectCode: String
  teacherId: String
  teacherName: String
  roomId: String
  roomName: String
  weekType: String!
  isLocked: Boolean!
  color: String
  notes: String
  createdBy: String
  createdAt: DateTime!
  updatedAt: DateTime!
}

type ScheduleConflictModel {
  id: ID!
  scheduleId: String!
  type: String!
  severity: String!
  slot1Id: String!
  slot2Id: String
  message: String!
  details: String
  teacherId: String
  teacherName: String
  roomId: String
  roomName: String
  classId: String
  className: String
  isResolved: Boolean!
  "A list of {id, type, description, targetSlotId, impactScore, canAutoApply, newTeacherId, newRoomId, newDay, newSlotNumber}."
  suggestions: JSONObject
  detectedAt: DateTime!
  resolvedAt: DateTime
  resolvedBy: String
  resolutionNote: String
}

type SlotOperationResult {
  slot: ScheduleSlotModel!
  "Conflicts that this write brought about."
  newConflicts: [ScheduleConflictModel!]!
}

type GenerationMessage {
  type: String!
  message: String!
}

type ScheduleGenerationResult {
  success: Boolean!
  scheduleId: String!
  slotsGenerated: Int!
  slotsSkipped: Int!
  qualityScore: Float!
  conflicts: [ScheduleConflictModel!]!
  generationTime: Int!
  iterations: Int!
  messages: [GenerationMessage!]!
  improvements: [String!]!
}

input ScheduleFilterInput {
  day: String
  classId: String
  teacherId: String
  roomId: String
  "A or B also keeps the slots of every week (BOTH)."
  weekType: String
  type: String
}

input CreateScheduleInput {
  name: String!
  academicYearId: String!
  type: String!
  periodId: String
  classId: String
  teacherId: String
  roomId: String
  validFrom: DateTime
  validUntil: DateTime
}

input CreateSlotInput {
  day: String!
  slotNumber: Int!
  type: String
  classId: String
  subjectId: String
  teacherId: String
  roomId: String
  weekType: String
  notes: String
}

"An absent field stays as stored; null (or an empty text) clears it."
input UpdateSlotInput {
  type: String
  classId: String
  subjectId: String
  teacherId: String
  roomId: String
  weekType: String
  notes: String
}

input MoveSlotInput {
  newDay: String!
  newSlotNumber: Int!
}

input GenerationOptionsInput {
  classIds: [String!]!
  mode: String
  optimizeBalance: Boolean
  lockedSlotIds: [String!]
  maxIterations: Int
}
`;
