import type {
  BulletinLevel,
  BulletinPeriodReference,
  GradeBulletin,
  GradeValidationGridEntry,
} from '../api/gradesOperations';
import type { GradingPeriod } from './gradingPeriod';

export type PublicationLevel = 'PERIOD' | 'TRIMESTER' | 'END_OF_YEAR';

export const PUBLICATION_LEVELS: ReadonlyArray<{
  level: PublicationLevel;
  label: string;
  description: string;
}> = [
  { level: 'PERIOD', label: 'Période', description: 'Notes + % + rang' },
  {
    level: 'TRIMESTER',
    label: 'Trimestre/Semestre',
    description: 'Périodes + examen + TOT + % + rang + mention',
  },
  { level: 'END_OF_YEAR', label: "Fin d'année", description: 'T.G. + % + rang + mention + décision' },
];

const SENT: Record<PublicationLevel, BulletinLevel> = {
  PERIOD: 'PERIOD',
  TRIMESTER: 'TERM',
  END_OF_YEAR: 'YEAR',
};

export const toBulletinLevel = (level: PublicationLevel): BulletinLevel => SENT[level];

/** The ids of the period that a level's report cards belong to; nothing else is sent. */
export function periodReference(
  level: BulletinLevel,
  period: Pick<GradingPeriod, 'id' | 'termId' | 'semesterId' | 'academicYearId'>,
): BulletinPeriodReference {
  if (level === 'PERIOD') return { periodId: period.id };
  if (level === 'YEAR') return { academicYearId: period.academicYearId };
  const ref: BulletinPeriodReference = {};
  if (period.termId) ref.termId = period.termId;
  if (period.semesterId) ref.semesterId = period.semesterId;
  return ref;
}

export type BulletinState = 'NOT_READY' | 'DRAFT' | 'PREVIEW' | 'PUBLISHED';

export const BULLETIN_STATUS_CONFIG: Record<BulletinState, { label: string; chip: string }> = {
  NOT_READY: { label: 'Non prêt', chip: 'bg-gray-100 text-gray-700 dark:bg-gray-700 dark:text-gray-200' },
  DRAFT: {
    label: 'Brouillon',
    chip: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-200',
  },
  PREVIEW: { label: 'À vérifier', chip: 'bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-200' },
  PUBLISHED: {
    label: 'Publié',
    chip: 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-200',
  },
};

export interface ClassBulletinStatus {
  classId: string;
  totalSubjects: number;
  validatedCount: number;
  allValidated: boolean;
  generated: number;
  published: number;
  appreciationsDone: boolean;
  decisionsDone: boolean;
  bulletinStatus: BulletinState;
}

export function classBulletinStatus(
  classId: string,
  entries: readonly Pick<GradeValidationGridEntry, 'status'>[] | undefined,
  bulletins: readonly Pick<GradeBulletin, 'status'>[] | undefined,
): ClassBulletinStatus {
  const totalSubjects = entries?.length ?? 0;
  const validatedCount = (entries ?? []).filter((e) => e.status === 'VALIDE').length;
  const allValidated = totalSubjects > 0 && totalSubjects === validatedCount;
  const generated = bulletins?.length ?? 0;
  const published = (bulletins ?? []).filter((b) => b.status === 'PUBLIE').length;
  let bulletinStatus: BulletinState = 'NOT_READY';
  if (allValidated) {
    if (published > 0 && published >= generated) bulletinStatus = 'PUBLISHED';
    else if (generated > 0 && published > 0) bulletinStatus = 'PREVIEW';
    else if (generated > 0) bulletinStatus = 'DRAFT';
  }
  return {
    classId,
    totalSubjects,
    validatedCount,
    allValidated,
    generated,
    published,
    appreciationsDone: allValidated && generated > 0,
    decisionsDone: false,
    bulletinStatus,
  };
}

type ReferencedBulletin = Pick<GradeBulletin, 'periodId' | 'termId' | 'semesterId' | 'academicYearId'>;

/**
 * The report cards that belong to the reference a generation or publication would send:
 * the class's list holds those of every period of the level.
 */
export function bulletinsOfReference<B extends ReferencedBulletin>(
  bulletins: readonly B[] | undefined,
  reference: BulletinPeriodReference,
): B[] {
  const keys = (Object.keys(reference) as (keyof BulletinPeriodReference)[]).filter(
    (key) => reference[key] !== undefined,
  );
  if (keys.length === 0) return [];
  // A term report card carries its term or its semester, whichever the period belongs to.
  return (bulletins ?? []).filter((b) => keys.some((key) => b[key] === reference[key]));
}
