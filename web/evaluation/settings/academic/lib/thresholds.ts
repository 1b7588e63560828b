import type { JSONObject } from '../../../../app/graphql/operations/sharedTypes';

export const THRESHOLD_CYCLES = [
  { id: 'MATERNELLE', icon: '🎒', label: 'Maternelle' },
  { id: 'PRIMAIRE', icon: '📚', label: 'Primaire' },
  { id: 'CTEB', icon: '📖', label: 'Tronc Commun (7ème-8ème)' },
] as const;

export interface ThresholdSection {
  id: string;
  label: string;
  color: string;
}

export const THRESHOLD_GENERAL_SECTIONS: ThresholdSection[] = [
  { id: 'SCIENTIFIQUE', label: 'Scientifique', color: 'blue' },
  { id: 'LITTERAIRE', label: 'Littéraire', color: 'purple' },
  { id: 'COMMERCIAL', label: 'Commercial', color: 'green' },
  { id: 'PEDAGOGIQUE', label: 'Pédagogique', color: 'pink' },
];

export const THRESHOLD_TECHNICAL_SECTIONS: ThresholdSection[] = [
  { id: 'ELECTRICITE', label: 'Électricité', color: 'amber' },
  { id: 'MECANIQUE', label: 'Mécanique', color: 'slate' },
  { id: 'CONSTRUCTION', label: 'Construction', color: 'orange' },
  { id: 'COUPE_COUTURE', label: 'Coupe & Couture', color: 'rose' },
  { id: 'HOTELLERIE', label: 'Hôtellerie', color: 'cyan' },
  { id: 'INFORMATIQUE', label: 'Informatique', color: 'indigo' },
];

const COLOR_HEX: Record<string, string> = {
  blue: '#3B82F6',
  purple: '#8B5CF6',
  green: '#10B981',
  pink: '#EC4899',
  amber: '#F59E0B',
  slate: '#64748B',
  orange: '#F97316',
  rose: '#F43F5E',
  cyan: '#06B6D4',
  indigo: '#6366F1',
};

export function sectionColorHex(color: string): string {
  return COLOR_HEX[color] ?? '#6B7280';
}

export const CUSTOM_GENERAL_COLOR = '#3B82F6';
export const CUSTOM_TECHNICAL_COLOR = '#F97316';

export function toTitleCase(name: string): string {
  return name
    .toLowerCase()
    .split(' ')
    .map((word) => (word ? word.charAt(0).toUpperCase() + word.slice(1) : word))
    .join(' ');
}

export interface ThresholdStructure {
  secondaryTracks: string[];
  enabledSections: string[];
  customFilieres: string[];
  enabledTechnicalSections: string[];
  customTechnicalFilieres: string[];
  enabledCycles: string[];
}

export function structureKey(s: ThresholdStructure): string {
  return JSON.stringify([
    s.secondaryTracks,
    s.enabledSections,
    s.customFilieres,
    s.enabledTechnicalSections,
    s.customTechnicalFilieres,
    s.enabledCycles,
  ]);
}

/** The value a new row starts from when nothing is stored for it (in percent). */
export function fallbackThreshold(globalThreshold: number | null | undefined): number {
  return globalThreshold ? globalThreshold : 50;
}

const isObject = (v: unknown): v is JSONObject => v !== null && typeof v === 'object' && !Array.isArray(v);
const isNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export function humanitesOf(thresholds: JSONObject): JSONObject {
  return isObject(thresholds.HUMANITES) ? thresholds.HUMANITES : {};
}

/**
 * Gives every enabled cycle and section without a value its stored value, else
 * the fallback; keeps every value already there, enabled or not.
 */
export function fillThresholds(
  current: JSONObject,
  initial: JSONObject,
  structure: ThresholdStructure,
  fallback: number,
): JSONObject {
  const next: JSONObject = { ...current };
  for (const { id } of THRESHOLD_CYCLES) {
    if (!structure.enabledCycles.includes(id) || isNumber(next[id])) continue;
    next[id] = isNumber(initial[id]) ? initial[id] : fallback;
  }
  if (structure.enabledCycles.includes('HUMANITES')) {
    const humanites: JSONObject = { ...humanitesOf(current) };
    const stored = humanitesOf(initial);
    const keys = [
      ...(structure.secondaryTracks.includes('GENERAL')
        ? [...structure.enabledSections, ...structure.customFilieres]
        : []),
      ...(structure.secondaryTracks.includes('TECHNIQUE')
        ? [...structure.enabledTechnicalSections, ...structure.customTechnicalFilieres]
        : []),
    ];
    for (const key of keys) {
      if (isNumber(humanites[key])) continue;
      humanites[key] = isNumber(stored[key]) ? stored[key] : fallback;
    }
    next.HUMANITES = humanites;
  }
  return next;
}

/** The stored value of a row, if any: a cycle's own key, a section's key inside HUMANITES. */
export function thresholdValue(
  thresholds: JSONObject,
  key: string,
  inHumanites: boolean,
): number | undefined {
  const value = inHumanites ? humanitesOf(thresholds)[key] : thresholds[key];
  return isNumber(value) ? value : undefined;
}

export function withThreshold(
  thresholds: JSONObject,
  key: string,
  inHumanites: boolean,
  value: number,
): JSONObject {
  if (!inHumanites) return { ...thresholds, [key]: value };
  return { ...thresholds, HUMANITES: { ...humanitesOf(thresholds), [key]: value } };
}
