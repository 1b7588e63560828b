import type { EvaluationTypeConfig } from '../types/gradingSettings';

const renumber = (types: EvaluationTypeConfig[]) => types.map((t, i) => ({ ...t, order: i + 1 }));

/** Sum of the default weights of every listed type, counted in the average or not. */
export function totalWeight(types: readonly EvaluationTypeConfig[]): number {
  return types.reduce((sum, t) => sum + t.defaultWeight, 0);
}

/** Swaps the type with its neighbour (-1 up, +1 down), then numbers every type by its place. */
export function moveType(
  types: EvaluationTypeConfig[],
  index: number,
  direction: -1 | 1,
): EvaluationTypeConfig[] {
  const other = index + direction;
  if (index < 0 || other < 0 || other >= types.length) return types;
  const next = [...types];
  [next[index], next[other]] = [next[other], next[index]];
  return renumber(next);
}

export function removeType(types: EvaluationTypeConfig[], index: number): EvaluationTypeConfig[] {
  return renumber(types.filter((_, i) => i !== index));
}

/** Replaces the type with the same id, or appends it; then orders by `order`, ties keeping their places. */
export function upsertType(
  types: EvaluationTypeConfig[],
  saved: EvaluationTypeConfig,
): EvaluationTypeConfig[] {
  const found = types.some((t) => t.id === saved.id);
  const next = found ? types.map((t) => (t.id === saved.id ? saved : t)) : [...types, saved];
  return next
    .map((t, i) => ({ t, i }))
    .sort((a, b) => a.t.order - b.t.order || a.i - b.i)
    .map(({ t }) => t);
}
