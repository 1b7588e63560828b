import type { GenerationMessage, GenerationOptionsInput } from './types/schedule';

export interface GenerationSettings {
  selectedClassIds: string[];
  optimizeBalance: boolean;
  preserveLocked: boolean;
  maxIterations: number;
}

export const MIN_ITERATIONS = 100;
export const MAX_ITERATIONS = 10_000;
export const ITERATION_STEP = 100;

export function initialGenerationSettings(classIds: readonly string[]): GenerationSettings {
  return {
    selectedClassIds: [...classIds],
    optimizeBalance: true,
    preserveLocked: true,
    maxIterations: 1000,
  };
}

export function buildGenerationOptions(
  settings: GenerationSettings,
  lockedSlotIds: readonly string[],
): GenerationOptionsInput {
  return {
    classIds: [...settings.selectedClassIds],
    mode: 'AUTO',
    optimizeBalance: settings.optimizeBalance,
    lockedSlotIds: settings.preserveLocked ? [...lockedSlotIds] : [],
    maxIterations: settings.maxIterations,
  };
}

export type QualityBand = 'emerald' | 'amber' | 'red';

/** Chosen from the unrounded score. */
export function qualityBand(score: number): QualityBand {
  return score >= 80 ? 'emerald' : score >= 50 ? 'amber' : 'red';
}

// Rounded on tenths of a second first: 850 ms is 0.9 s, which toFixed alone gets wrong.
const tenths = (ms: number) => (Math.round(ms / 100) / 10).toFixed(1);

export function formatTileTime(ms: number): string {
  return ms < 1000 ? `${ms} ms` : `${tenths(ms)} s`;
}

/** The footer's time: seconds with one decimal, empty without a time. */
export function formatFooterTime(ms: number | null | undefined): string {
  return ms ? `${tenths(ms)}s` : '';
}

/** "3/5 classes sélectionnées", "1/5 classe sélectionnée". */
export function selectedClassesText(selected: number, total: number): string {
  const s = selected === 1 ? '' : 's';
  return `${selected}/${total} classe${s} sélectionnée${s}`;
}

export function skippedText(skipped: number): string {
  return `${skipped} non placé${skipped > 1 ? 's' : ''}`;
}

/** Errors, then warnings, then information; other types are not shown. */
export function orderedMessages(messages: readonly GenerationMessage[]): GenerationMessage[] {
  const rank: Record<string, number> = { error: 0, warning: 1, info: 2 };
  return messages
    .filter((m) => Object.prototype.hasOwnProperty.call(rank, m.type))
    .map((m, i) => ({ m, i }))
    .sort((a, b) => rank[a.m.type] - rank[b.m.type] || a.i - b.i)
    .map(({ m }) => m);
}
