import { LocalStorageService } from '../../../app/services/LocalStorageService';
import {
  DEFAULT_COMMUNICATION_SETTINGS,
  DEFAULT_DISCIPLINE_SETTINGS,
  DEFAULT_FINANCIAL_SETTINGS,
  type CommunicationSettings,
  type DisciplineSettings,
  type FinancialSettings,
} from './localSettings';

/** The categories that live only on this machine, saved per school. */
export interface LocalSettingsSet {
  financial: FinancialSettings;
  discipline: DisciplineSettings;
  communication: CommunicationSettings;
}
export type LocalSettingsCategory = keyof LocalSettingsSet;

const DEFAULTS: LocalSettingsSet = {
  financial: DEFAULT_FINANCIAL_SETTINGS,
  discipline: DEFAULT_DISCIPLINE_SETTINGS,
  communication: DEFAULT_COMMUNICATION_SETTINGS,
};

export const localSettingsKey = (schoolId: string) => `settings-local-${schoolId}`;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const sameKind = (value: unknown, model: unknown) =>
  Array.isArray(model)
    ? Array.isArray(value)
    : isRecord(model)
      ? isRecord(value)
      : typeof value === typeof model;

/** The stored fields that fit the defaults' shape over the defaults; anything else is ignored. */
function overDefaults<T extends object>(defaults: T, stored: unknown): T {
  if (!isRecord(stored)) return defaults;
  const result: Record<string, unknown> = { ...(defaults as Record<string, unknown>) };
  for (const [key, model] of Object.entries(defaults)) {
    if (key in stored && sameKind(stored[key], model)) result[key] = stored[key];
  }
  return result as T;
}

/** The school's saved values of the local categories, or their defaults. */
export function readLocalSettings(schoolId: string | null | undefined): LocalSettingsSet {
  const stored = schoolId ? LocalStorageService.getItem(localSettingsKey(schoolId)) : null;
  const saved = isRecord(stored) ? stored : {};
  return {
    financial: overDefaults(DEFAULTS.financial, saved.financial),
    discipline: overDefaults(DEFAULTS.discipline, saved.discipline),
    communication: overDefaults(DEFAULTS.communication, saved.communication),
  };
}

/** Saves one category for the school; false when nothing could be stored. */
export function writeLocalSettings<K extends LocalSettingsCategory>(
  schoolId: string | null | undefined,
  category: K,
  values: LocalSettingsSet[K],
): boolean {
  if (!schoolId) return false;
  const key = localSettingsKey(schoolId);
  const stored = LocalStorageService.getItem(key);
  const saved = isRecord(stored) ? stored : {};
  return LocalStorageService.setItem(key, { ...saved, [category]: values });
}
