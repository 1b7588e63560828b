// The reports area's part of the schema.
export const sdl = `
extend type Query {
  reportCardTemplates: ReportCardTemplateList!
  defaultEducationSystem: EducationSystem
  "The terms of one academic year of the school; without a year, those of the current year."
  terms(academicYearId: String): [Term!]!
  generatedDocuments(input: GetGeneratedDocumentsInput!): GeneratedDocumentPage!
  documentStats: DocumentStats
}

extend type Mutation {
  createReportCardTemplate(input: CreateReportCardTemplateInput!): ReportCardTemplateType!
  "Every key is optional; isDefault true makes the template the school's only default."
  updateReportCardTemplate(id: ID!, input: UpdateReportCardTemplateInput!): ReportCardTemplateType!
  "Deactivates the template; the default template cannot be deleted."
  deleteReportCardTemplate(id: ID!): ReportCardTemplateType!
  markDocumentAsSent(id: ID!): GeneratedDocumentType!
  markDocumentAsPrinted(id: ID!): GeneratedDocumentType!
  refreshDocumentStats: DocumentStats!
  generateReportCards(input: GenerateReportCardsInput!): GenerateBulkResult!
  generateCertificate(input: GenerateCertificateInput!): GeneratedDocumentType!
}

type ReportCardTemplateType {
  id: ID!
  schoolId: String!
  name: String!
  description: String
  format: String!
  design: String
  isDefault: Boolean!
  appliedToAll: Boolean!
  classIds: [String!]
  headerLayout: String
  showLogo: Boolean
  logoPosition: String
  logoSize: Int
  showSchoolName: Boolean
  showSchoolMotto: Boolean
  showSchoolAddress: Boolean
  showMinistryLogo: Boolean
  primaryColor: String!
  secondaryColor: String!
  accentColor: String!
  textColor: String
  borderColor: String
  fontFamily: String!
  titleFontSize: Int
  bodyFontSize: Int
  tableStyle: String
  showSubjectCoef: Boolean
  showClassAvg: Boolean
  showRank: Boolean
  showAppreciation: Boolean
  showEvolution: Boolean
  showMaxGrades: Boolean
  groupByCategory: Boolean
  showAbsences: Boolean
  customHeaderText: String
  showDecision: Boolean
  showSignatures: Boolean
  signatureFields: JSONObject
  showQRCode: Boolean
  showPrintDate: Boolean
  footerText: String
  pageSize: String
  orientation: String
  margins: JSONObject
  isActive: Boolean!
  version: Int!
  createdBy: String
  createdAt: DateTime
  updatedAt: DateTime
}

type ReportCardTemplateList {
  templates: [ReportCardTemplateType!]!
  total: Int!
}

input CreateReportCardTemplateInput {
  name: String!
  description: String
  format: String
  design: String
  primaryColor: String
  secondaryColor: String
  accentColor: String
  fontFamily: String
  showLogo: Boolean
  showQRCode: Boolean
  showRank: Boolean
  showClassAvg: Boolean
  showSubjectCoef: Boolean
  showAppreciation: Boolean
  showSignatures: Boolean
  showEvolution: Boolean
  showMaxGrades: Boolean
  groupByCategory: Boolean
  showAbsences: Boolean
  customHeaderText: String
  appliedToAll: Boolean
  classIds: [String!]
}

input UpdateReportCardTemplateInput {
  name: String
  description: String
  format: String
  design: String
  primaryColor: String
  secondaryColor: String
  accentColor: String
  fontFamily: String
  showLogo: Boolean
  showQRCode: Boolean
  showRank: Boolean
  showClassAvg: Boolean
  showSubjectCoef: Boolean
  showAppreciation: Boolean
  showSignatures: Boolean
  showEvolution: Boolean
  showMaxGrades: Boolean
  groupByCategory: Boolean
  showAbsences: Boolean
  customHeaderText: String
  appliedToAll: Boolean
  classIds: [String!]
  isDefault: Boolean
}

type EducationSystem {
  id: ID!
  name: String!
  countryCode: String!
  countryName: String!
  language: String!
}

type GeneratedDocumentType {
  id: ID!
  schoolId: String!
  reportCardTemplateId: String
  documentTemplateId: String
  type: String!
  documentNumber: String!
  studentId: String
  studentName: String
  className: String
  termId: String
  termName: String
  academicYear: String
  title: String
  pdfUrl: String
  pdfSize: Int
  qrCodeData: String
  verificationUrl: String
  status: String!
  sentViaNolka: Boolean!
  sentAt: DateTime
  printedAt: DateTime
  generatedBy: String
  version: Int!
  previousVersionId: String
  correctionReason: String
  createdAt: DateTime!
  updatedAt: DateTime
}

"page counts from 1; limit is 1 to 100 (20 when absent); sortBy createdAt, updatedAt, documentNumber or studentName; sortOrder asc or desc."
input GetGeneratedDocumentsInput {
  page: Int
  limit: Int
  type: String
  status: String
  search: String
  sortBy: String
  sortOrder: String
}

type GeneratedDocumentPage {
  documents: [GeneratedDocumentType!]!
  total: Int!
  page: Int!
  limit: Int!
  totalPages: Int!
}

type DocumentStats {
  id: ID!
  schoolId: String!
  totalReportCards: Int!
  totalCertificates: Int!
  totalLetters: Int!
  totalReceipts: Int!
  monthlyGenerated: Int!
  monthlySent: Int!
  monthlyPrinted: Int!
  currentMonth: Int!
  currentYear: Int!
  lastUpdated: DateTime
}

input GenerateReportCardsInput {
  classId: String!
  termId: String!
  "Absent: the school's default template."
  templateId: String
  studentIds: [String!]!
}

type GenerateBulkResult {
  generated: Int!
  failed: Int!
  errors: [String!]!
  message: String
}

input GenerateCertificateInput {
  "CERTIFICATE_ENROLLMENT, CERTIFICATE_ATTENDANCE, CERTIFICATE_SUCCESS or CERTIFICATE_CONDUCT"
  type: String!
  studentId: String!
}
`;
