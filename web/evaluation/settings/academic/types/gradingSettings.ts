export interface EvaluationTypeConfig {
  id: string;
  name: string;
  shortName: string;
  category: string;
  defaultWeight: number;
  defaultScale: number;
  isRequired: boolean;
  countInAverage: boolean;
  order: number;
}

/** The school's grading and report-card rules as the settings page holds them. */
export interface GradingSettings {
  evaluationTypesConfig: EvaluationTypeConfig[];
  minEvaluationsPerSubject: number;
  bulletinShowClassAverage: boolean;
  bulletinShowRank: boolean;
  bulletinShowAppreciations: boolean;
  bulletinShowEvolution: boolean;
  bulletinShowAbsences: boolean;
  bulletinAutoSignatures: boolean;
  bulletinQrCodeEnabled: boolean;
  bulletinFormat: string;
  bulletinOrientation: string;
  bulletinCustomHeader: string;
  bulletinGroupByCategory: boolean;
  bulletinShowCoefficients: boolean;
  bulletinShowMaxGrades: boolean;
  preValidationEnabled: boolean;
  gradeEntryDeadlineDays: number;
  preValidationDeadlineDays: number;
  finalValidationDeadlineDays: number;
  autoLockAfterValidation: boolean;
  reminderNotificationDays: number[];
  absenceNotJustifiedTreatment: string;
  absenceJustifiedTreatment: string;
  dispenseTreatment: string;
  fraudTreatment: string;
  retakeEnabled: boolean;
  retakeMaxDelayDays: number;
  anomalyDetectionEnabled: boolean;
  anomalyHighGradeEnabled: boolean;
  anomalyLowGradeThreshold: number;
  anomalyIdenticalGrades: boolean;
  anomalySuddenChangeThreshold: number;
  anomalyHighFailRateThreshold: number;
  anomalyMissingGradesHours: number;
}

export const EVALUATION_CATEGORIES = [
  { value: 'EXAMEN', label: 'Examen' },
  { value: 'CONTROLE', label: 'Contrôle' },
  { value: 'INTERROGATION', label: 'Interrogation' },
  { value: 'DEVOIR_MAISON', label: 'Devoir Maison' },
  { value: 'TP', label: 'Travail Pratique' },
  { value: 'PROJET', label: 'Projet' },
  { value: 'PARTICIPATION', label: 'Participation' },
  { value: 'AUTRE', label: 'Autre' },
] as const;

export function categoryLabel(category: string): string {
  return EVALUATION_CATEGORIES.find((c) => c.value === category)?.label ?? category;
}

export const DEFAULT_EVALUATION_TYPES: EvaluationTypeConfig[] = [
  {
    id: 'exam',
    name: 'Examen',
    shortName: 'EX',
    category: 'EXAMEN',
    defaultWeight: 40,
    defaultScale: 100,
    isRequired: true,
    countInAverage: true,
    order: 1,
  },
  {
    id: 'control',
    name: 'Contrôle',
    shortName: 'CT',
    category: 'CONTROLE',
    defaultWeight: 30,
    defaultScale: 20,
    isRequired: true,
    countInAverage: true,
    order: 2,
  },
  {
    id: 'interro',
    name: 'Interrogation',
    shortName: 'INT',
    category: 'INTERROGATION',
    defaultWeight: 15,
    defaultScale: 10,
    isRequired: false,
    countInAverage: true,
    order: 3,
  },
  {
    id: 'tp',
    name: 'Travail Pratique',
    shortName: 'TP',
    category: 'TP',
    defaultWeight: 10,
    defaultScale: 20,
    isRequired: false,
    countInAverage: true,
    order: 4,
  },
  {
    id: 'devoir',
    name: 'Devoir Maison',
    shortName: 'DM',
    category: 'DEVOIR_MAISON',
    defaultWeight: 5,
    defaultScale: 20,
    isRequired: false,
    countInAverage: true,
    order: 5,
  },
];

export const DEFAULT_GRADING_SETTINGS: GradingSettings = {
  evaluationTypesConfig: DEFAULT_EVALUATION_TYPES,
  minEvaluationsPerSubject: 3,
  bulletinShowClassAverage: true,
  bulletinShowRank: true,
  bulletinShowAppreciations: true,
  bulletinShowEvolution: false,
  bulletinShowAbsences: true,
  bulletinAutoSignatures: true,
  bulletinQrCodeEnabled: false,
  bulletinFormat: 'classic',
  bulletinOrientation: 'portrait',
  bulletinCustomHeader: '',
  bulletinGroupByCategory: true,
  bulletinShowCoefficients: true,
  bulletinShowMaxGrades: false,
  preValidationEnabled: true,
  gradeEntryDeadlineDays: 7,
  preValidationDeadlineDays: 3,
  finalValidationDeadlineDays: 2,
  autoLockAfterValidation: true,
  reminderNotificationDays: [3, 1],
  absenceNotJustifiedTreatment: 'zero',
  absenceJustifiedTreatment: 'exclude',
  dispenseTreatment: 'exclude',
  fraudTreatment: 'zero_incident',
  retakeEnabled: true,
  retakeMaxDelayDays: 14,
  anomalyDetectionEnabled: true,
  anomalyHighGradeEnabled: true,
  anomalyLowGradeThreshold: 20,
  anomalyIdenticalGrades: true,
  anomalySuddenChangeThreshold: 30,
  anomalyHighFailRateThreshold: 50,
  anomalyMissingGradesHours: 24,
};

/** The 34 fields, in the order they are read and sent. */
export const GRADING_FIELDS = Object.keys(DEFAULT_GRADING_SETTINGS) as (keyof GradingSettings)[];

/** A list taken as is, or read from JSON text; anything else (invalid JSON included) gives the default. */
function listField<T>(value: unknown, fallback: T[]): T[] {
  if (Array.isArray(value)) return value as T[];
  if (typeof value === 'string' && value !== '') {
    try {
      const parsed: unknown = JSON.parse(value);
      if (Array.isArray(parsed)) return parsed as T[];
    } catch {
      // not JSON: the default stands
    }
  }
  return fallback;
}

/** A whole settings object from the service's answer; a missing or null field takes its default. */
export function buildGradingSettings(answer: Record<string, unknown>): GradingSettings {
  const out: Record<string, unknown> = {};
  for (const key of GRADING_FIELDS) {
    const value = answer[key];
    out[key] = value === undefined || value === null ? DEFAULT_GRADING_SETTINGS[key] : value;
  }
  out.evaluationTypesConfig = listField(
    answer.evaluationTypesConfig,
    DEFAULT_GRADING_SETTINGS.evaluationTypesConfig,
  );
  out.reminderNotificationDays = listField(
    answer.reminderNotificationDays,
    DEFAULT_GRADING_SETTINGS.reminderNotificationDays,
  );
  return out as unknown as GradingSettings;
}

/** The save's input: the 34 fields in their order. */
export function gradingSettingsInput(settings: GradingSettings): Record<string, unknown> {
  const input: Record<string, unknown> = {};
  for (const key of GRADING_FIELDS) input[key] = settings[key];
  return input;
}

type NumberKey = {
  [K in keyof GradingSettings]: GradingSettings[K] extends number ? K : never;
}[keyof GradingSettings];

/** The number fields of the tab with the bounds their inputs show. */
export const GRADING_NUMBER_RANGES: ReadonlyArray<{
  key: NumberKey;
  label: string;
  min: number;
  max: number;
}> = [
  { key: 'minEvaluationsPerSubject', label: 'Évaluations min. par matière', min: 1, max: 10 },
  { key: 'gradeEntryDeadlineDays', label: 'Délai saisie des notes', min: 1, max: 30 },
  { key: 'preValidationDeadlineDays', label: 'Délai pré-validation', min: 1, max: 14 },
  { key: 'finalValidationDeadlineDays', label: 'Délai validation finale', min: 1, max: 14 },
  { key: 'retakeMaxDelayDays', label: 'Délai max. rattrapage', min: 1, max: 30 },
  { key: 'anomalyLowGradeThreshold', label: 'Note très basse', min: 0, max: 50 },
  { key: 'anomalySuddenChangeThreshold', label: 'Écart brutal', min: 10, max: 100 },
  { key: 'anomalyHighFailRateThreshold', label: "Taux d'échec élevé", min: 10, max: 100 },
  { key: 'anomalyMissingGradesHours', label: 'Notes manquantes', min: 1, max: 72 },
];

/** Why the settings cannot be sent as they stand: the first number outside its field's bounds. */
export function gradingRangeRefusal(settings: GradingSettings): string | null {
  for (const { key, label, min, max } of GRADING_NUMBER_RANGES) {
    const value = settings[key];
    if (!Number.isFinite(value) || value < min || value > max) {
      return `« ${label} » doit être compris entre ${min} et ${max} (saisi : ${value}).`;
    }
  }
  return null;
}
