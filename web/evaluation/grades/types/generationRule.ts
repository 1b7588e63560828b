import type { BulletinLevel, GradeBulletin, GradeValidationGridEntry } from '../api/gradesOperations';
import type { GradingPeriod } from './gradingPeriod';

type PeriodFields = Pick<GradingPeriod, 'id' | 'name' | 'termId' | 'semesterId' | 'academicYearId'>;

/**
 * The periods whose marks a report card of the level covers, as the service reads them:
 * the period alone, every period of its term or semester, or every period of its year.
 * The selected period comes first.
 */
export function coveredPeriods<P extends PeriodFields>(
  level: BulletinLevel,
  period: P,
  periods: readonly P[],
): P[] {
  if (level === 'PERIOD') return [period];
  const others = periods.filter((p) => p.id !== period.id && p.academicYearId === period.academicYearId);
  if (level === 'YEAR') return [period, ...others];
  if (period.termId) return [period, ...others.filter((p) => p.termId === period.termId)];
  if (period.semesterId) return [period, ...others.filter((p) => p.semesterId === period.semesterId)];
  return [];
}

/** A class's grid entries by period id. */
export type GridsByPeriod = Readonly<Record<string, readonly GradeValidationGridEntry[] | undefined>>;

export interface GenerationPlan {
  /** Whether the service's rule can hold: every subject validated in every period covered. */
  ready: boolean;
  /** Why "Générer" is not offered, when it is not. */
  reason: string | null;
  /** Pupils that would get a report card: those with a mark, less those whose card is published. */
  pupils: number;
  /** Pupils the service skips for want of any mark in the periods covered. */
  unmarked: number;
  /** Pupils the service skips because their report card is already published. */
  published: number;
}

export const NOT_ALL_VALIDATED = 'Toutes les matières doivent être validées';
export const NO_PUPIL = 'Aucun élève dans cette classe';
const NO_TERM = "Cette période n'appartient à aucun trimestre ni semestre";

export const isAllValidated = (entries: readonly GradeValidationGridEntry[] | undefined) =>
  !!entries && entries.length > 0 && entries.every((e) => e.status === 'VALIDE');

/**
 * What a generation for one class would do, read from its validation grids. The grids count
 * marks per subject, not per pupil: the pupils with a mark are taken as the most marked subject
 * of any period covered, which is exact while every pupil is marked in some subject alongside
 * the others (validation needs every pupil marked, so only pupils enrolled later fall short).
 */
export function generationPlan(
  covered: readonly PeriodFields[],
  grids: GridsByPeriod,
  classPupils: number,
  publishedCards: readonly Pick<GradeBulletin, 'studentId' | 'status'>[],
): GenerationPlan {
  const entries = covered.flatMap((p) => grids[p.id] ?? []);
  const enrolled = classPupils;
  const marked = Math.min(enrolled, Math.max(0, ...entries.map((e) => e.studentsWithScores)));
  const published = new Set(publishedCards.filter((b) => b.status === 'PUBLIE').map((b) => b.studentId)).size;
  const counts = {
    pupils: Math.max(0, marked - published),
    unmarked: enrolled - marked,
    published: Math.min(published, marked),
  };
  let reason: string | null = null;
  if (enrolled === 0) reason = NO_PUPIL;
  else if (covered.length === 0) reason = NO_TERM;
  else if (!isAllValidated(grids[covered[0].id])) reason = NOT_ALL_VALIDATED;
  else {
    const late = covered.filter((p) => !isAllValidated(grids[p.id])).map((p) => p.name);
    if (late.length > 0) reason = `${NOT_ALL_VALIDATED}, aussi en ${late.join(', ')}`;
  }
  return { ready: reason === null, reason, ...counts };
}
