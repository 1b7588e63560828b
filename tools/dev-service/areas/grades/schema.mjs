// The grades area's part of the schema.
export const sdl = `
extend type Query {
  gradeDashboardStats(input: DashboardInput!): GradeDashboardStats!
  gradeSubjectPerformance(input: DashboardInput!): [GradeSubjectPerformance!]!
  gradeClassPerformance(input: DashboardInput!): [GradeClassPerformance!]!
  gradeTopStudents(input: DashboardStudentsInput!): [GradeTopStudent!]!
  gradeAtRiskStudents(input: DashboardStudentsInput!): [GradeAtRiskStudent!]!
  gradeAnomalies(input: DashboardInput!): [GradeAnomaly!]!
  gradeSchoolValidationSummary(input: DashboardInput!): GradeValidationSummary!
  gradeMentionDistribution(input: DashboardInput!): [GradeMentionDistribution!]!
  gradeValidationGrid(classId: String!, periodId: String!): [GradeValidationGridEntry!]!
  gradeClassBulletins(classId: String!, level: BulletinLevel): [GradeBulletin!]!
}

extend type Mutation {
  gradeValidate(input: ValidateInput!): GradeValidationStatus!
  gradeValidateAll(input: ValidateAllInput!): [GradeValidationStatus!]!
  gradeReject(input: RejectValidationInput!): GradeValidationStatus!
  gradeGenerateBulletins(input: GenerateBulletinsInput!): GradeGenerateBulletinsResult!
  gradePublishClassBulletins(input: PublishClassBulletinsInput!): [GradeBulletin!]!
}

enum BulletinLevel {
  PERIOD
  TERM
  YEAR
}

input DashboardInput {
  schoolId: String!
  periodId: String!
}

input DashboardStudentsInput {
  schoolId: String!
  periodId: String!
  limit: Int
}

input ValidateInput {
  validationStatusId: String!
}

input ValidateAllInput {
  classId: String!
  periodId: String!
}

input RejectValidationInput {
  validationStatusId: String!
  comment: String!
}

input GenerateBulletinsInput {
  classId: String!
  level: BulletinLevel!
  periodId: String
  termId: String
  semesterId: String
  academicYearId: String
}

input PublishClassBulletinsInput {
  classId: String!
  periodId: String
  termId: String
  semesterId: String
  academicYearId: String
}

type GradeDashboardStats {
  completionRate: Float!
  totalStudents: Int!
  gradedStudents: Int!
  averageGrade: Float!
  passRate: Float!
  anomaliesCount: Int!
  daysUntilDeadline: Int!
}

type GradeSubjectPerformance {
  subjectId: String!
  name: String!
  passRate: Float!
  average: Float!
  classBreakdown: [GradeSubjectClassBreakdown!]!
}

type GradeSubjectClassBreakdown {
  classId: String!
  className: String!
  passRate: Float!
  average: Float!
}

type GradeClassPerformance {
  classId: String!
  name: String!
  passRate: Float!
  average: Float!
  subjectBreakdown: [GradeClassSubjectBreakdown!]!
}

type GradeClassSubjectBreakdown {
  subjectId: String!
  subjectName: String!
  passRate: Float!
  average: Float!
}

type GradeTopStudent {
  studentId: String!
  name: String!
  className: String!
  percentage: Float!
  rank: Int!
  mentionCode: String
  mentionLabel: String
}

type GradeAtRiskStudent {
  studentId: String!
  name: String!
  className: String!
  percentage: Float!
  trend: String
  alerts: [String!]!
}

type GradeAnomaly {
  type: String!
  message: String!
  severity: String!
  classId: String
  className: String
  subjectName: String
}

type GradeValidationSummary {
  total: Int!
  incomplete: Int!
  pending: Int!
  preValidated: Int!
  validated: Int!
  returned: Int!
}

type GradeMentionDistribution {
  label: String!
  code: String!
  count: Int!
  percentage: Float!
}

type GradeValidationGridEntry {
  classSubjectId: String!
  subjectName: String!
  teacherName: String
  status: String!
  validationStatusId: String
  totalStudents: Int!
  studentsWithScores: Int!
  comment: String
}

type GradeValidationStatus {
  id: ID!
  classSubjectId: String!
  classId: String!
  periodId: String!
  status: String!
  comment: String
  preValidatedBy: String
  preValidatedAt: DateTime
  validatedBy: String
  validatedAt: DateTime
  returnedBy: String
  returnedAt: DateTime
  updatedAt: DateTime
}

type GradeBulletin {
  id: ID!
  studentId: String!
  studentName: String!
  classId: String!
  periodId: String
  termId: String
  semesterId: String
  academicYearId: String
  level: BulletinLevel!
  status: String!
  pdfUrl: String
  publishedAt: DateTime
  publishedBy: String
  createdAt: DateTime
  updatedAt: DateTime
}

type GradeGenerateBulletinsResult {
  success: Boolean!
  generated: Int!
  skipped: Int!
  error: String
}
`;
