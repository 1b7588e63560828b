// The settings area's part of the schema.
export const sdl = `
extend type Query {
  checkCycleUsage(schoolId: String!, cycleId: String!): CycleUsage!
  checkSectionUsage(schoolId: String!, sectionId: String!): SectionUsage!
  cyclePromotionThresholds(schoolId: String!): CyclePromotionThresholds
}

extend type Mutation {
  updateSchoolBranding(schoolId: String!, input: UpdateSchoolBrandingInput!): School!
  updateSchoolAcademicSettings(schoolId: String!, input: UpdateSchoolAcademicSettingsInput!): School!
  "Stores the whole thresholds object and answers it as stored."
  updateCyclePromotionThresholds(schoolId: String!, thresholds: JSONObject!): JSONObject!
  updateSchoolGradingSettings(schoolId: String!, input: UpdateSchoolGradingSettingsInput!): School!
}

extend type School {
  "Per-cycle thresholds: MATERNELLE, PRIMAIRE, CTEB numbers; HUMANITES an object of section thresholds."
  cyclePromotionThresholds: JSONObject
}

type CycleUsage {
  cycleId: String!
  canDisable: Boolean!
  classesCount: Int!
  subjectsCount: Int!
  classNames: [String!]!
  errorMessage: String
}

type SectionUsage {
  sectionId: String!
  canDisable: Boolean!
  classesCount: Int!
  subjectsCount: Int!
  classNames: [String!]!
  errorMessage: String
}

type CyclePromotionThresholds {
  globalThreshold: Float
  mode: String
  cycleThresholds: JSONObject!
  enabledSections: [String!]!
}

"Every field is optional: an absent one stays as stored. logo and seal take null to clear them; the one-line address is rebuilt from its parts."
input UpdateSchoolBrandingInput {
  name: String
  streetNumber: String
  streetName: String
  quartier: String
  commune: String
  city: String
  phone: String
  email: String
  motto: String
  epstCode: String
  primaryColor: String
  secondaryColor: String
  accentColor: String
  watermarkEnabled: Boolean
  watermarkOpacity: Int
  logo: String
  seal: String
}

"Every field is optional: an absent or null one stays as stored."
input UpdateSchoolAcademicSettingsInput {
  enabledCycles: [String!]
  gradingSystem: String
  showPercentageOnReport: Boolean
  roundingMode: String
  decimalPlaces: Int
  mentionsEnabled: Boolean
  mentionThresholds: JSONObject
  defaultMaxima: Int
  minMaxima: Int
  maxMaxima: Int
  promotionMode: String
  promotionThresholdMode: String
  globalPromotionThreshold: Float
  classPromotionThresholds: JSONObject
  failedSubjectsLimitEnabled: Boolean
  maxFailedSubjects: Int
  repechageEnabled: Boolean
  maxStudentsPerClass: Int
  minStudentsPerClass: Int
  secondaryTracks: [String!]
  enabledSections: [String!]
  customFilieres: [String!]
  enabledTechnicalSections: [String!]
  customTechnicalFilieres: [String!]
}

"Every field is optional: an absent or null one stays as stored (an empty custom header clears it)."
input UpdateSchoolGradingSettingsInput {
  evaluationTypesConfig: JSONObject
  minEvaluationsPerSubject: Int
  bulletinShowClassAverage: Boolean
  bulletinShowRank: Boolean
  bulletinShowAppreciations: Boolean
  bulletinShowEvolution: Boolean
  bulletinShowAbsences: Boolean
  bulletinAutoSignatures: Boolean
  bulletinQrCodeEnabled: Boolean
  bulletinFormat: String
  bulletinOrientation: String
  bulletinCustomHeader: String
  bulletinGroupByCategory: Boolean
  bulletinShowCoefficients: Boolean
  bulletinShowMaxGrades: Boolean
  preValidationEnabled: Boolean
  gradeEntryDeadlineDays: Int
  preValidationDeadlineDays: Int
  finalValidationDeadlineDays: Int
  autoLockAfterValidation: Boolean
  reminderNotificationDays: JSONObject
  absenceNotJustifiedTreatment: String
  absenceJustifiedTreatment: String
  dispenseTreatment: String
  fraudTreatment: String
  retakeEnabled: Boolean
  retakeMaxDelayDays: Int
  anomalyDetectionEnabled: Boolean
  anomalyHighGradeEnabled: Boolean
  anomalyLowGradeThreshold: Float
  anomalyIdenticalGrades: Boolean
  anomalySuddenChangeThreshold: Float
  anomalyHighFailRateThreshold: Float
  anomalyMissingGradesHours: Int
}
`;
