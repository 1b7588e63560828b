// The school's academic settings as the service stores them, and the fixed
// defaults that stand in for a missing answer.

export interface MentionThresholds {
  excellence: number;
  grandeDistinction: number;
  distinction: number;
  satisfaction: number;
  echec: number;
}

export interface AcademicSettings {
  id: string;
  gradingSystem: string;
  showPercentageOnReport: boolean;
  roundingMode: string;
  decimalPlaces: number;
  mentionsEnabled: boolean;
  mentionThresholds: MentionThresholds;
  defaultMaxima: number;
  minMaxima: number;
  maxMaxima: number;
  coefficientsMode: string;
  defaultCoefficient: number;
  maxCoefficient: number;
  promotionMode: string;
  promotionThresholdMode: string;
  globalPromotionThreshold: number;
  classPromotionThresholds: Record<string, unknown>;
  failedSubjectsLimitEnabled: boolean;
  maxFailedSubjects: number;
  repechageEnabled: boolean;
  maxStudentsPerClass: number;
  minStudentsPerClass: number;
  enabledCycles: string[];
  enabledSections: string[];
  customFilieres: Record<string, unknown>[];
  secondaryTracks?: string[] | null;
  enabledTechnicalSections?: string[] | null;
  customTechnicalFilieres?: Record<string, unknown>[] | null;
  createdAt?: string | null;
  updatedAt?: string | null;
}

/** The `currentSchool` of GetCurrentSchoolAcademicSettings; any field may be null. */
export type AcademicSettingsAnswer = { [K in keyof AcademicSettings]?: AcademicSettings[K] | null } & {
  __typename?: string;
};

export const DEFAULT_MENTION_THRESHOLDS: MentionThresholds = {
  excellence: 90,
  grandeDistinction: 80,
  distinction: 70,
  satisfaction: 60,
  echec: 50,
};

export const DEFAULT_ACADEMIC_SETTINGS: AcademicSettings = {
  id: '',
  gradingSystem: 'percentage',
  showPercentageOnReport: true,
  roundingMode: 'half_up',
  decimalPlaces: 2,
  mentionsEnabled: true,
  mentionThresholds: DEFAULT_MENTION_THRESHOLDS,
  defaultMaxima: 20,
  minMaxima: 10,
  maxMaxima: 50,
  coefficientsMode: 'by_subject',
  defaultCoefficient: 1,
  maxCoefficient: 5,
  promotionMode: 'automatic',
  promotionThresholdMode: 'global',
  globalPromotionThreshold: 50,
  classPromotionThresholds: {},
  failedSubjectsLimitEnabled: false,
  maxFailedSubjects: 3,
  repechageEnabled: false,
  maxStudentsPerClass: 50,
  minStudentsPerClass: 10,
  enabledCycles: ['MATERNELLE', 'PRIMAIRE', 'CTEB', 'HUMANITES'],
  enabledSections: ['SCIENTIFIQUE', 'LITTERAIRE', 'COMMERCIAL', 'PEDAGOGIQUE'],
  customFilieres: [],
};

// The forms expect lists here; a null answer keeps the default list.
const FIELDS_KEEPING_DEFAULT_WHEN_NULL = [
  'mentionThresholds',
  'enabledCycles',
  'enabledSections',
  'customFilieres',
] as const;

/** The defaults overlaid field by field with the answer. */
export function mergeAcademicSettings(answer: AcademicSettingsAnswer | null | undefined): AcademicSettings {
  if (!answer) return DEFAULT_ACADEMIC_SETTINGS;
  const { __typename: _typename, ...fields } = answer;
  const merged = { ...DEFAULT_ACADEMIC_SETTINGS, ...fields } as AcademicSettings;
  for (const key of FIELDS_KEEPING_DEFAULT_WHEN_NULL) {
    if (fields[key] == null)
      (merged as unknown as Record<string, unknown>)[key] = DEFAULT_ACADEMIC_SETTINGS[key];
  }
  return merged;
}
