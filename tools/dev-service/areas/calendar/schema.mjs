// The calendar's types and operations.
export const sdl = `
extend type Query {
  academicYearStats(academicYearId: String!): AcademicYearStats
}

extend type Mutation {
  createAcademicYear(input: CreateAcademicYearInput!): AcademicYear!
  updateAcademicYear(id: String!, input: UpdateAcademicYearInput!): AcademicYear!
  deleteAcademicYear(id: String!): CalendarDeleteResult!
  setCurrentAcademicYear(id: String!): AcademicYear!
  createTerm(input: CreateTermInput!): Term!
  updateTerm(id: String!, input: UpdateTermInput!): Term!
  deleteTerm(id: String!): CalendarDeleteResult!
  createSemester(input: CreateSemesterInput!): Semester!
  updateSemester(id: String!, input: UpdateSemesterInput!): Semester!
  deleteSemester(id: String!): CalendarDeleteResult!
  updateSubPeriod(id: String!, input: UpdateSubPeriodInput!): SubPeriod!
  createHoliday(input: CreateHolidayInput!): Holiday!
  updateHoliday(id: String!, input: UpdateHolidayInput!): Holiday!
  deleteHoliday(id: String!): CalendarDeleteResult!
  createExamPeriod(input: CreateExamPeriodInput!): ExamPeriod!
  updateExamPeriod(id: String!, input: UpdateExamPeriodInput!): ExamPeriod!
  deleteExamPeriod(id: String!): CalendarDeleteResult!
}

extend type Term {
  academicYearId: String
  updatedAt: DateTime
}

extend type Semester {
  academicYearId: String
  updatedAt: DateTime
}

extend type Holiday {
  academicYearId: String
  updatedAt: DateTime
}

extend type ExamPeriod {
  academicYearId: String
  updatedAt: DateTime
}

type AcademicYearStats {
  totalDays: Int!
  daysPassed: Int!
  daysRemaining: Int!
  holidayDays: Int!
  workingDays: Int!
  progressPercent: Float!
  currentTerm: String
  currentSemester: String
  termsCount: Int!
  semestersCount: Int!
  holidaysCount: Int!
  examPeriodsCount: Int!
  examDays: Int!
  nextExamPeriod: String
  nextExamDate: DateTime
  subPeriodsCount: Int!
  subPeriodsWithDates: Int!
  currentSubPeriod: String
}

type CalendarDeleteResult {
  success: Boolean!
  message: String
}

input CreateAcademicYearInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  isCurrent: Boolean
  schoolId: String!
}

input UpdateAcademicYearInput {
  name: String
  startDate: DateTime
  endDate: DateTime
  isCurrent: Boolean
}

input CreateTermInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  academicYearId: String!
}

input UpdateTermInput {
  name: String
  startDate: DateTime
  endDate: DateTime
}

input CreateSemesterInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  academicYearId: String!
}

input UpdateSemesterInput {
  name: String
  startDate: DateTime
  endDate: DateTime
}

input UpdateSubPeriodInput {
  startDate: DateTime!
  endDate: DateTime!
}

input CreateHolidayInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  type: String!
  isRecurrent: Boolean
  description: String
  academicYearId: String!
}

input UpdateHolidayInput {
  name: String
  startDate: DateTime
  endDate: DateTime
  type: String
  isRecurrent: Boolean
  description: String
}

input CreateExamPeriodInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  type: String!
  termId: String
  semesterId: String
  nationalExamType: String
  description: String
  academicYearId: String!
}

input UpdateExamPeriodInput {
  name: String
  startDate: DateTime
  endDate: DateTime
  type: String
  termId: String
  semesterId: String
  nationalExamType: String
  description: String
}
`;
