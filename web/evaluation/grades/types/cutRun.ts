import type { GradeBulletin } from '../api/gradesOperations';

type Card = Pick<GradeBulletin, 'id' | 'updatedAt'>;

/**
 * Whether the class's report cards show a generation since `before` was read: a card that was
 * not there, or one the service wrote again (its own clock, never this computer's).
 */
export function generatedSince(before: readonly Card[], after: readonly Card[]): boolean {
  const held = new Map(before.map((card) => [card.id, card.updatedAt]));
  return after.some((card) => !held.has(card.id) || held.get(card.id) !== card.updatedAt);
}

/** A run whose request got no answer: what was done, what was not, and what is not known. */
export interface CutRun<C extends { id: string }> {
  /** The level and period the run was for: it is shown and resumed for those alone. */
  key: string;
  reason: string;
  /** Classes the service answered as generated before the link dropped. */
  answered: C[];
  /** Classes it refused (their reasons are under them). */
  refused: C[];
  /** The class whose answer was lost, its report cards as held before it was sent. */
  lost: C;
  before: Card[];
  /** The classes not sent. */
  unsent: C[];
  /** From the state read again; null until it could be read. */
  verdict: { generated: C[]; notGenerated: C[] } | null;
}

/** The run's verdict once the lost class's report cards could be read again. */
export function settleCutRun<C extends { id: string }>(run: CutRun<C>, after: readonly Card[]): CutRun<C> {
  const lostDone = generatedSince(run.before, after);
  return {
    ...run,
    verdict: {
      generated: lostDone ? [...run.answered, run.lost] : run.answered,
      notGenerated: lostDone ? run.unsent : [run.lost, ...run.unsent],
    },
  };
}
