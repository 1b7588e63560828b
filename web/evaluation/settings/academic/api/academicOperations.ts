import { gql } from '@apollo/client';
import { SCHOOL_ACADEMIC_FIELDS, SCHOOL_GRADING_FIELDS } from '../../../../app/graphql/operations/fragments';
import type {
  DateTime,
  JSONObject,
  SchoolAcademic,
  SchoolGrading,
} from '../../../../app/graphql/operations/sharedTypes';

// The academic settings are read with the shared GetCurrentSchoolAcademicSettings
// (web/app); everything else the academic and grading tabs send is here.

export interface UsageRecordFields {
  canDisable: boolean;
  classesCount: number;
  subjectsCount: number;
  classNames: string[];
  errorMessage: string | null;
}

export interface CycleUsageRecord extends UsageRecordFields {
  cycleId: string;
}

export interface SectionUsageRecord extends UsageRecordFields {
  sectionId: string;
}

export const CHECK_CYCLE_USAGE = gql`
  query CheckCycleUsage($schoolId: String!, $cycleId: String!) {
    checkCycleUsage(schoolId: $schoolId, cycleId: $cycleId) {
      cycleId
      canDisable
      classesCount
      subjectsCount
      classNames
      errorMessage
    }
  }
`;

export interface CheckCycleUsageData {
  checkCycleUsage: CycleUsageRecord | null;
}

export interface CheckCycleUsageVariables {
  schoolId: string;
  cycleId: string;
}

export const CHECK_SECTION_USAGE = gql`
  query CheckSectionUsage($schoolId: String!, $sectionId: String!) {
    checkSectionUsage(schoolId: $schoolId, sectionId: $sectionId) {
      sectionId
      canDisable
      classesCount
      subjectsCount
      classNames
      errorMessage
    }
  }
`;

export interface CheckSectionUsageData {
  checkSectionUsage: SectionUsageRecord | null;
}

export interface CheckSectionUsageVariables {
  schoolId: string;
  sectionId: string;
}

/** The 24 fields the academic tab sends, in the order it sends them. */
export interface UpdateSchoolAcademicSettingsInput {
  enabledCycles: string[];
  gradingSystem: string;
  showPercentageOnReport: boolean;
  roundingMode: string;
  decimalPlaces: number;
  mentionsEnabled: boolean;
  mentionThresholds: JSONObject;
  defaultMaxima: number;
  minMaxima: number;
  maxMaxima: number;
  promotionMode: string;
  promotionThresholdMode: string;
  globalPromotionThreshold: number;
  classPromotionThresholds: JSONObject;
  failedSubjectsLimitEnabled: boolean;
  maxFailedSubjects: number;
  repechageEnabled: boolean;
  maxStudentsPerClass: number;
  minStudentsPerClass: number;
  secondaryTracks: string[];
  enabledSections: string[];
  customFilieres: string[];
  enabledTechnicalSections: string[];
  customTechnicalFilieres: string[];
}

export const UPDATE_SCHOOL_ACADEMIC_SETTINGS = gql`
  mutation UpdateSchoolAcademicSettings($schoolId: String!, $input: UpdateSchoolAcademicSettingsInput!) {
    updateSchoolAcademicSettings(schoolId: $schoolId, input: $input) {
      ...SchoolAcademicFields
    }
  }
  ${SCHOOL_ACADEMIC_FIELDS}
`;

export interface UpdateSchoolAcademicSettingsData {
  updateSchoolAcademicSettings: SchoolAcademic | null;
}

export interface UpdateSchoolAcademicSettingsVariables {
  schoolId: string;
  input: UpdateSchoolAcademicSettingsInput;
}

// The shared academic query does not select the stored per-cycle thresholds;
// the tab reads them from the school's record with this one.
export const GET_SCHOOL_CYCLE_PROMOTION_THRESHOLDS = gql`
  query GetSchoolCyclePromotionThresholds {
    currentSchool {
      id
      cyclePromotionThresholds
    }
  }
`;

export interface GetSchoolCyclePromotionThresholdsData {
  currentSchool: { id: string; cyclePromotionThresholds: JSONObject | null } | null;
}

export const UPDATE_CYCLE_PROMOTION_THRESHOLDS = gql`
  mutation UpdateCyclePromotionThresholds($schoolId: String!, $thresholds: JSONObject!) {
    updateCyclePromotionThresholds(schoolId: $schoolId, thresholds: $thresholds)
  }
`;

export interface UpdateCyclePromotionThresholdsData {
  updateCyclePromotionThresholds: unknown;
}

export interface UpdateCyclePromotionThresholdsVariables {
  schoolId: string;
  thresholds: JSONObject;
}

export const GET_CURRENT_SCHOOL_GRADING_SETTINGS = gql`
  query GetCurrentSchoolGradingSettings {
    currentSchool {
      id
      evaluationTypesConfig
      minEvaluationsPerSubject
      bulletinShowClassAverage
      bulletinShowRank
      bulletinShowAppreciations
      bulletinShowEvolution
      bulletinShowAbsences
      bulletinAutoSignatures
      bulletinQrCodeEnabled
      bulletinFormat
      bulletinOrientation
      bulletinCustomHeader
      bulletinGroupByCategory
      bulletinShowCoefficients
      bulletinShowMaxGrades
      preValidationEnabled
      gradeEntryDeadlineDays
      preValidationDeadlineDays
      finalValidationDeadlineDays
      autoLockAfterValidation
      reminderNotificationDays
      absenceNotJustifiedTreatment
      absenceJustifiedTreatment
      dispenseTreatment
      fraudTreatment
      retakeEnabled
      retakeMaxDelayDays
      anomalyDetectionEnabled
      anomalyHighGradeEnabled
      anomalyLowGradeThreshold
      anomalyIdenticalGrades
      anomalySuddenChangeThreshold
      anomalyHighFailRateThreshold
      anomalyMissingGradesHours
      createdAt
      updatedAt
    }
  }
`;

/** Any field may be missing or null; the two list fields may also come as JSON text. */
export type GradingSettingsAnswer = {
  [K in keyof SchoolGrading]?: unknown;
} & { createdAt?: DateTime | null; __typename?: string };

export interface GetCurrentSchoolGradingSettingsData {
  currentSchool: GradingSettingsAnswer | null;
}

export const UPDATE_SCHOOL_GRADING_SETTINGS = gql`
  mutation UpdateSchoolGradingSettings($schoolId: String!, $input: UpdateSchoolGradingSettingsInput!) {
    updateSchoolGradingSettings(schoolId: $schoolId, input: $input) {
      ...SchoolGradingFields
    }
  }
  ${SCHOOL_GRADING_FIELDS}
`;

export interface UpdateSchoolGradingSettingsData {
  updateSchoolGradingSettings: SchoolGrading | null;
}

export interface UpdateSchoolGradingSettingsVariables {
  schoolId: string;
  /** The 34 fields of the grading settings, in their order. */
  input: Record<string, unknown>;
}
