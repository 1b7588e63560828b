import type { ClassNode } from '../../../app/graphql/operations/classes';
import type { GradeValidationGridEntry } from '../api/gradesOperations';

export type ValidationStatus = 'INCOMPLETE' | 'PENDING' | 'PRE_VALIDATED' | 'RETURNED' | 'VALIDATED';

export const VALIDATION_STATUS_CONFIG: Record<
  ValidationStatus,
  { label: string; color: string; icon: string }
> = {
  INCOMPLETE: { label: 'Incomplet', color: '#EF4444', icon: '🔴' },
  PENDING: { label: 'En attente', color: '#F59E0B', icon: '🟡' },
  PRE_VALIDATED: { label: 'Pré-validé', color: '#3B82F6', icon: '🔵' },
  RETURNED: { label: 'Renvoyé', color: '#F97316', icon: '🟠' },
  VALIDATED: { label: 'Validé', color: '#10B981', icon: '🟢' },
};

export const VALIDATION_STATUS_ORDER: readonly ValidationStatus[] = [
  'INCOMPLETE',
  'PENDING',
  'PRE_VALIDATED',
  'RETURNED',
  'VALIDATED',
];

const FROM_SERVICE: Record<string, ValidationStatus> = {
  INCOMPLET: 'INCOMPLETE',
  EN_ATTENTE: 'PENDING',
  PRE_VALIDE: 'PRE_VALIDATED',
  RENVOYE: 'RETURNED',
  VALIDE: 'VALIDATED',
};

/** A status the page does not know (or none) reads as incomplete. */
export function toValidationStatus(serviceStatus: string | null | undefined): ValidationStatus {
  return serviceStatus != null && Object.prototype.hasOwnProperty.call(FROM_SERVICE, serviceStatus)
    ? FROM_SERVICE[serviceStatus]
    : 'INCOMPLETE';
}

/** Class list entries as the grades tabs read them. */
export type GradesClass = Pick<ClassNode, 'id' | 'name'> & {
  niveau?: string | null;
  _count?: { students?: number | null } | null;
  students?: readonly unknown[] | null;
  titulaire?: { firstName: string; lastName: string; postName?: string | null } | null;
};

export type ValidationGrids = Record<string, GradeValidationGridEntry[]>;

export function classStudentCount(klass: GradesClass): number {
  return klass._count?.students ?? klass.students?.length ?? 0;
}

export function titulaireName(klass: GradesClass): string {
  const t = klass.titulaire;
  if (!t) return 'Non assigné';
  return `${t.lastName} ${t.firstName}${t.postName ? ` ${t.postName}` : ''}`;
}

export function shortSubjectCode(name: string): string {
  return name.length <= 4 ? name : name.slice(0, 4).toUpperCase();
}

export function isAllPreValidated(entries: readonly GradeValidationGridEntry[] | undefined): boolean {
  return !!entries && entries.length > 0 && entries.every((e) => e.status === 'PRE_VALIDE');
}

export interface ValidationFilters {
  status: ValidationStatus | 'ALL';
  classId: string;
  subject: string;
}

export const NO_FILTERS: ValidationFilters = { status: 'ALL', classId: 'ALL', subject: 'ALL' };

export const hasActiveFilter = (f: ValidationFilters) =>
  f.status !== 'ALL' || f.classId !== 'ALL' || f.subject !== 'ALL';

const matches = (entry: GradeValidationGridEntry, f: ValidationFilters) =>
  (f.subject === 'ALL' || entry.subjectName === f.subject) &&
  (f.status === 'ALL' || toValidationStatus(entry.status) === f.status);

/** A class's cells under the status and subject filters, in the service's order. */
export function visibleCells(entries: readonly GradeValidationGridEntry[] | undefined, f: ValidationFilters) {
  return (entries ?? []).filter((e) => matches(e, f));
}

export function visibleClasses<C extends GradesClass>(
  classes: readonly C[],
  grids: ValidationGrids,
  f: ValidationFilters,
): C[] {
  return classes.filter((c) => {
    if (f.classId !== 'ALL' && c.id !== f.classId) return false;
    if (f.status === 'ALL' && f.subject === 'ALL') return true;
    return visibleCells(grids[c.id], f).length > 0;
  });
}

/** Distinct subject names, ordered by UTF-16 code units (not by locale). */
export function subjectOptions(grids: ValidationGrids): string[] {
  const names = new Set<string>();
  for (const entries of Object.values(grids)) for (const e of entries) names.add(e.subjectName);
  return [...names].sort();
}

export type StatusCounts = Record<ValidationStatus, number>;

export function countStatuses(grids: ValidationGrids): StatusCounts {
  const counts: StatusCounts = { INCOMPLETE: 0, PENDING: 0, PRE_VALIDATED: 0, RETURNED: 0, VALIDATED: 0 };
  for (const entries of Object.values(grids))
    for (const e of entries) counts[toValidationStatus(e.status)] += 1;
  return counts;
}

export function entryPercentage(graded: number, total: number): number {
  return total > 0 ? Math.floor((graded / total) * 100 + 0.5) : 0;
}

export function entryBarColor(percentage: number): string {
  return percentage >= 100 ? '#10B981' : percentage >= 50 ? '#F59E0B' : '#EF4444';
}

export function findEntry(
  grids: ValidationGrids,
  classSubjectId: string,
): GradeValidationGridEntry | undefined {
  for (const entries of Object.values(grids)) {
    const hit = entries.find((e) => e.classSubjectId === classSubjectId);
    if (hit) return hit;
  }
  return undefined;
}
