import type { JSONObject } from '../../../../app/graphql/operations/sharedTypes';
import type { UpdateSchoolAcademicSettingsInput } from '../api/academicOperations';

export type CycleId = 'MATERNELLE' | 'PRIMAIRE' | 'CTEB' | 'HUMANITES';
export type TrackId = 'GENERAL' | 'TECHNIQUE';

export interface MentionThresholds {
  excellence: number;
  grandeDistinction: number;
  distinction: number;
  satisfaction: number;
  echec: number;
}

export type MentionKey = keyof MentionThresholds;

/** The academic rules as the settings page holds them for the academic tab. */
export interface AcademicSettings {
  enabledCycles: string[];
  gradingSystem: string;
  showPercentageOnReport: boolean;
  roundingMode: string;
  decimalPlaces: number;
  mentionsEnabled: boolean;
  mentionThresholds: MentionThresholds;
  defaultMaxima: number;
  minMaxima: number;
  maxMaxima: number;
  promotionMode: string;
  promotionThresholdMode: string;
  globalPromotionThreshold: number;
  classPromotionThresholds: JSONObject;
  cyclePromotionThresholds: JSONObject;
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

/** The five track and section lists that `ParcoursSelector` edits together. */
export type ParcoursLists = Pick<
  AcademicSettings,
  | 'secondaryTracks'
  | 'enabledSections'
  | 'customFilieres'
  | 'enabledTechnicalSections'
  | 'customTechnicalFilieres'
>;

export const ALL_CYCLES: CycleId[] = ['MATERNELLE', 'PRIMAIRE', 'CTEB', 'HUMANITES'];

export const CYCLE_LABELS: { id: CycleId; label: string }[] = [
  { id: 'MATERNELLE', label: 'Maternelle' },
  { id: 'PRIMAIRE', label: 'Primaire' },
  { id: 'CTEB', label: "CTEB (Cycle Terminal de l'Education de Base)" },
  { id: 'HUMANITES', label: 'Humanités' },
];

export const ALL_GENERAL_SECTIONS = ['SCIENTIFIQUE', 'LITTERAIRE', 'COMMERCIAL', 'PEDAGOGIQUE'];

export const MENTION_FIELDS: { key: MentionKey; label: string }[] = [
  { key: 'excellence', label: 'Excellence' },
  { key: 'grandeDistinction', label: 'Grande Distinction' },
  { key: 'distinction', label: 'Distinction' },
  { key: 'satisfaction', label: 'Satisfaction' },
  { key: 'echec', label: 'Échec (en dessous)' },
];

const DEFAULT_MENTIONS: MentionThresholds = {
  excellence: 90,
  grandeDistinction: 80,
  distinction: 70,
  satisfaction: 60,
  echec: 50,
};

/** What the page holds before the service has answered. */
export const DEFAULT_ACADEMIC_TAB_SETTINGS: AcademicSettings = {
  enabledCycles: [...ALL_CYCLES],
  gradingSystem: 'percentage',
  showPercentageOnReport: true,
  roundingMode: 'half',
  decimalPlaces: 2,
  mentionsEnabled: true,
  mentionThresholds: { ...DEFAULT_MENTIONS },
  defaultMaxima: 10,
  minMaxima: 5,
  maxMaxima: 100,
  promotionMode: 'automatic',
  promotionThresholdMode: 'global',
  globalPromotionThreshold: 50,
  classPromotionThresholds: {},
  cyclePromotionThresholds: {},
  failedSubjectsLimitEnabled: false,
  maxFailedSubjects: 3,
  repechageEnabled: true,
  maxStudentsPerClass: 45,
  minStudentsPerClass: 15,
  secondaryTracks: ['GENERAL'],
  enabledSections: [...ALL_GENERAL_SECTIONS],
  customFilieres: [],
  enabledTechnicalSections: [],
  customTechnicalFilieres: [],
};

/** The values a field takes when the loaded answer lacks it; only the three maxima differ. */
export const ACADEMIC_LOAD_FALLBACKS: AcademicSettings = {
  ...DEFAULT_ACADEMIC_TAB_SETTINGS,
  defaultMaxima: 20,
  minMaxima: 10,
  maxMaxima: 50,
};

const isObject = (v: unknown): v is JSONObject => v !== null && typeof v === 'object' && !Array.isArray(v);

function text(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

function num(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function bool(value: unknown, fallback: boolean): boolean {
  return typeof value === 'boolean' ? value : fallback;
}

function list(value: unknown, fallback: string[]): string[] {
  if (!Array.isArray(value)) return [...fallback];
  // Custom tracks are names; a record carrying a name is read as that name.
  return value.flatMap((v) => {
    if (typeof v === 'string') return [v];
    if (isObject(v) && typeof v.name === 'string') return [v.name];
    return [];
  });
}

function mentions(value: unknown): MentionThresholds {
  if (!isObject(value)) return { ...DEFAULT_MENTIONS };
  const out = { ...DEFAULT_MENTIONS };
  for (const { key } of MENTION_FIELDS) out[key] = num(value[key], DEFAULT_MENTIONS[key]);
  return out;
}

/**
 * A whole settings object from the service's answer; each field the answer lacks
 * takes its load fallback. The per-cycle thresholds are not in that answer and
 * are carried over from `cyclePromotionThresholds`.
 */
export function buildAcademicSettings(
  answer: Record<string, unknown>,
  cyclePromotionThresholds: JSONObject,
): AcademicSettings {
  const f = ACADEMIC_LOAD_FALLBACKS;
  return {
    enabledCycles: list(answer.enabledCycles, f.enabledCycles),
    gradingSystem: text(answer.gradingSystem, f.gradingSystem),
    showPercentageOnReport: bool(answer.showPercentageOnReport, f.showPercentageOnReport),
    roundingMode: text(answer.roundingMode, f.roundingMode),
    decimalPlaces: num(answer.decimalPlaces, f.decimalPlaces),
    mentionsEnabled: bool(answer.mentionsEnabled, f.mentionsEnabled),
    mentionThresholds: mentions(answer.mentionThresholds),
    defaultMaxima: num(answer.defaultMaxima, f.defaultMaxima),
    minMaxima: num(answer.minMaxima, f.minMaxima),
    maxMaxima: num(answer.maxMaxima, f.maxMaxima),
    promotionMode: text(answer.promotionMode, f.promotionMode),
    promotionThresholdMode: text(answer.promotionThresholdMode, f.promotionThresholdMode),
    globalPromotionThreshold: num(answer.globalPromotionThreshold, f.globalPromotionThreshold),
    classPromotionThresholds: isObject(answer.classPromotionThresholds)
      ? answer.classPromotionThresholds
      : {},
    cyclePromotionThresholds,
    failedSubjectsLimitEnabled: bool(answer.failedSubjectsLimitEnabled, f.failedSubjectsLimitEnabled),
    maxFailedSubjects: num(answer.maxFailedSubjects, f.maxFailedSubjects),
    repechageEnabled: bool(answer.repechageEnabled, f.repechageEnabled),
    maxStudentsPerClass: num(answer.maxStudentsPerClass, f.maxStudentsPerClass),
    minStudentsPerClass: num(answer.minStudentsPerClass, f.minStudentsPerClass),
    secondaryTracks: list(answer.secondaryTracks, f.secondaryTracks),
    enabledSections: list(answer.enabledSections, f.enabledSections),
    customFilieres: list(answer.customFilieres, f.customFilieres),
    enabledTechnicalSections: list(answer.enabledTechnicalSections, f.enabledTechnicalSections),
    customTechnicalFilieres: list(answer.customTechnicalFilieres, f.customTechnicalFilieres),
  };
}

/** The save's input: 24 fields, without the per-cycle thresholds, which their editor saves. */
export function academicSettingsInput(s: AcademicSettings): UpdateSchoolAcademicSettingsInput {
  return {
    enabledCycles: s.enabledCycles,
    gradingSystem: s.gradingSystem,
    showPercentageOnReport: s.showPercentageOnReport,
    roundingMode: s.roundingMode,
    decimalPlaces: s.decimalPlaces,
    mentionsEnabled: s.mentionsEnabled,
    mentionThresholds: { ...s.mentionThresholds },
    defaultMaxima: s.defaultMaxima,
    minMaxima: s.minMaxima,
    maxMaxima: s.maxMaxima,
    promotionMode: s.promotionMode,
    promotionThresholdMode: s.promotionThresholdMode,
    globalPromotionThreshold: s.globalPromotionThreshold,
    classPromotionThresholds: s.classPromotionThresholds,
    failedSubjectsLimitEnabled: s.failedSubjectsLimitEnabled,
    maxFailedSubjects: s.maxFailedSubjects,
    repechageEnabled: s.repechageEnabled,
    maxStudentsPerClass: s.maxStudentsPerClass,
    minStudentsPerClass: s.minStudentsPerClass,
    secondaryTracks: s.secondaryTracks,
    enabledSections: s.enabledSections,
    customFilieres: s.customFilieres,
    enabledTechnicalSections: s.enabledTechnicalSections,
    customTechnicalFilieres: s.customTechnicalFilieres,
  };
}
