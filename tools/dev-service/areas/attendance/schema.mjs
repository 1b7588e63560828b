// The types, inputs and fields the attendance and discipline area adds to the schema.
export const sdl = `
extend type Query {
  attendanceSessions(filters: AttendanceSessionFiltersInput!): [AttendanceSession!]!
  attendanceSession(id: String!): AttendanceSession
  absenceJustifications(filters: AbsenceJustificationFiltersInput!): [AbsenceJustification!]!
  attendanceStats(input: AttendanceStatsInput!): AttendanceStats!
  attendanceHeatmap(input: AttendanceHeatmapInput!): [AttendanceHeatmapDay!]!
  disciplineIncidents(filters: DisciplineIncidentFiltersInput!): [DisciplineIncident!]!
  disciplineIncident(id: String!): DisciplineIncident
}

extend type Mutation {
  createAttendanceSession(input: CreateAttendanceSessionInput!): AttendanceSession!
  saveStudentAttendances(input: SaveStudentAttendancesInput!): AttendanceSession!
  lockAttendanceSession(id: String!): AttendanceSession!
  reviewJustification(id: String!, input: ReviewJustificationInput!): AbsenceJustification!
  createDisciplineIncident(input: CreateDisciplineIncidentInput!): DisciplineIncident!
  validateIncident(id: String!, input: ValidateIncidentInput!): DisciplineIncident!
  approveIncident(id: String!, input: ApproveIncidentInput!): DisciplineIncident!
  closeIncident(id: String!, input: CloseIncidentInput!): DisciplineIncident!
  notifyParent(id: String!, input: NotifyParentInput!): DisciplineIncident!
  issueSanction(input: IssueSanctionInput!): DisciplineSanction!
  updateSanctionStatus(id: String!, input: UpdateSanctionStatusInput!): DisciplineSanction!
  scheduleDisciplineCouncil(input: ScheduleDisciplineCouncilInput!): DisciplineCouncil!
  updateCouncilStatus(id: String!, input: UpdateCouncilStatusInput!): DisciplineCouncil!
  recordCouncilDecision(id: String!, input: RecordCouncilDecisionInput!): DisciplineCouncil!
}

"One roll call of one class on one day (yyyy-MM-dd)."
type AttendanceSession {
  id: ID!
  schoolId: String!
  classId: String!
  teacherId: String
  date: String!
  scheduleSlotId: String
  classSubjectId: String
  "MANUAL_LIST"
  mode: String!
  "IN_PROGRESS while open, COMPLETED once locked"
  status: String!
  totalStudents: Int!
  presentCount: Int!
  absentCount: Int!
  lateCount: Int!
  excusedCount: Int!
  startedAt: DateTime
  completedAt: DateTime
  lockedAt: DateTime
  lockedById: String
  createdAt: DateTime!
  updatedAt: DateTime!
  studentAttendances: [StudentAttendance!]!
}

type StudentAttendance {
  id: ID!
  schoolId: String!
  classId: String!
  studentId: String!
  sessionId: String!
  date: String!
  status: String!
  arrivalTime: String
  departureTime: String
  justificationStatus: String
  recordedById: String
  recordedAt: DateTime
  modifiedById: String
  modifiedAt: DateTime
  notificationSent: Boolean!
  notificationSentAt: DateTime
}

type AbsenceJustification {
  id: ID!
  attendanceId: String!
  schoolId: String!
  classId: String!
  studentId: String!
  absenceDate: String!
  reason: String!
  description: String
  documentUrl: String
  documentName: String
  status: String!
  submittedById: String
  submittedAt: DateTime!
  reviewedById: String
  reviewedAt: DateTime
  reviewNote: String
}

type AttendanceStats {
  schoolId: String!
  totalSessions: Int!
  totalRecords: Int!
  presentCount: Int!
  absentCount: Int!
  lateCount: Int!
  excusedCount: Int!
  attendanceRate: Float!
  byClass: [ClassAttendanceStats!]!
  topAbsentStudents: [StudentAbsenceStats!]!
  teacherStats: [TeacherPresenceStats!]!
}

type ClassAttendanceStats {
  classId: String!
  totalSessions: Int!
  presentCount: Int!
  absentCount: Int!
  lateCount: Int!
  attendanceRate: Float!
}

type StudentAbsenceStats {
  studentId: String!
  absentCount: Int!
  lateCount: Int!
  totalSessions: Int!
}

type TeacherPresenceStats {
  teacherId: String!
  totalRecords: Int!
  presentCount: Int!
  absentCount: Int!
  presenceRate: Float!
}

"One school day of the calendar; presentCount counts late students as present."
type AttendanceHeatmapDay {
  date: String!
  totalStudents: Int!
  presentCount: Int!
  absentCount: Int!
  attendanceRate: Float!
}

input AttendanceSessionFiltersInput {
  schoolId: String!
  classId: String
  date: String
}

input CreateAttendanceSessionInput {
  schoolId: String!
  classId: String!
  date: String!
}

input SaveStudentAttendancesInput {
  sessionId: String!
  attendances: [StudentAttendanceInput!]!
}

input StudentAttendanceInput {
  studentId: String!
  status: String!
  arrivalTime: String
  departureTime: String
}

input AbsenceJustificationFiltersInput {
  schoolId: String!
  status: String
  classId: String
  studentId: String
}

input ReviewJustificationInput {
  status: String!
  reviewNote: String
}

input AttendanceStatsInput {
  schoolId: String!
}

input AttendanceHeatmapInput {
  schoolId: String!
  month: Int!
  year: Int!
  classId: String
}

type DisciplineIncident {
  id: ID!
  schoolId: String!
  studentId: String!
  classId: String!
  "yyyy-MM-dd"
  date: String!
  time: String
  location: String
  reportedById: String!
  incidentType: String!
  severity: Int!
  description: String!
  witnesses: [String!]!
  evidenceUrls: [String!]!
  workflowStatus: String!
  reviewedById: String
  reviewedAt: DateTime
  reviewNote: String
  directorApproval: Boolean
  directorId: String
  directorApprovalDate: DateTime
  directorNote: String
  parentNotified: Boolean!
  parentNotifiedAt: DateTime
  parentNotifiedVia: String
  createdAt: DateTime!
  updatedAt: DateTime!
  closedAt: DateTime
  closedById: String
  closureNote: String
  "The incident's current sanction (the latest one not cancelled)"
  sanction: DisciplineSanction
  "The incident's latest council"
  council: DisciplineCouncil
}

type DisciplineSanction {
  id: ID!
  schoolId: String!
  classId: String!
  studentId: String!
  incidentId: String!
  sanctionType: String!
  severity: Int!
  description: String!
  startDate: DateTime
  endDate: DateTime
  duration: Int
  "yyyy-MM-dd"
  detentionDate: String
  detentionTime: String
  detentionLocation: String
  reparationDescription: String
  issuedById: String!
  issuedAt: DateTime!
  status: String!
  appealNote: String
  appealDate: DateTime
  documentGenerated: Boolean!
  documentUrl: String
  documentType: String
  parentNotified: Boolean!
  parentNotifiedAt: DateTime
}

type DisciplineCouncil {
  id: ID!
  schoolId: String!
  classId: String!
  studentId: String!
  incidentId: String!
  scheduledDate: DateTime!
  scheduledTime: String!
  location: String!
  status: String!
  participants: [DisciplineCouncilParticipant!]!
  deliberationStartedAt: DateTime
  deliberationEndedAt: DateTime
  decision: String
  decisionNote: String
  minutesUrl: String
  minutesGeneratedAt: DateTime
  appealDeadline: DateTime
  appealFiled: Boolean!
  appealDate: DateTime
  appealOutcome: String
  createdAt: DateTime!
  updatedAt: DateTime!
}

type DisciplineCouncilParticipant {
  id: String!
  name: String!
  role: String!
  confirmed: Boolean!
  present: Boolean
}

input DisciplineIncidentFiltersInput {
  schoolId: String!
  studentId: String
  classId: String
  workflowStatus: String
}

input CreateDisciplineIncidentInput {
  schoolId: String!
  studentId: String!
  classId: String!
  date: String!
  time: String
  location: String
  incidentType: String!
  severity: Int!
  description: String!
  witnesses: [String!]
  evidenceUrls: [String!]
}

input ValidateIncidentInput {
  reviewNote: String
}

input ApproveIncidentInput {
  approved: Boolean!
  directorNote: String
}

input CloseIncidentInput {
  closureNote: String
}

input NotifyParentInput {
  "NOLKA, the school's messaging channel"
  channel: String!
}

input IssueSanctionInput {
  incidentId: String!
  sanctionType: String!
  severity: Int
  description: String!
  startDate: String
  endDate: String
  duration: Int
  detentionDate: String
  detentionTime: String
  detentionLocation: String
  reparationDescription: String
}

input UpdateSanctionStatusInput {
  status: String!
  appealNote: String
}

input ScheduleDisciplineCouncilInput {
  schoolId: String!
  classId: String!
  studentId: String!
  incidentId: String!
  scheduledDate: String!
  scheduledTime: String!
  location: String!
  participants: [DisciplineCouncilParticipantInput!]!
}

input DisciplineCouncilParticipantInput {
  id: String!
  name: String!
  role: String!
  confirmed: Boolean
}

input UpdateCouncilStatusInput {
  status: String!
}

input RecordCouncilDecisionInput {
  decision: String!
  decisionNote: String
}
`;
