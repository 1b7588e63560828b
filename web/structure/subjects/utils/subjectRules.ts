import type { FetchResult } from '@apollo/client';
import { outcomeOf, outcomeOfFailure, SERVICE_UNREACHABLE } from '../../../app/requests/outcome';
import type { Subject } from '../../types/classes';
import type { SubjectAnswer } from '../api/subjectOperations';
import type { SubjectFormValues } from '../components/SubjectFormModal';
import { plural as frenchPlural, withoutAccents } from '../../../app/lib/text';

export const MAX_BATCH_SUBJECTS = 20;

export const SUBJECT_CATEGORIES = [
  'Sciences',
  'Langues',
  'Sciences Humaines',
  'Arts',
  'Éducation Physique',
  'Technologie',
  'Religion/Morale',
  'Technique',
  'Autre',
];

export const DEFAULT_SUBJECT_CATEGORIES = SUBJECT_CATEGORIES.slice(0, 7);

/** Code from a subject name: MATH, ED-PH, SDLV. */
export function generateSubjectCode(name: string): string {
  if (!name || !name.trim()) return '';
  const words = withoutAccents(name).toUpperCase().trim().split(/\s+/);
  if (words.length === 1) return words[0].slice(0, 4);
  if (words.length === 2) return `${words[0].slice(0, 2)}-${words[1].slice(0, 2)}`;
  return words.map((w) => w.charAt(0)).join('');
}

export function formatSectionName(text: string): string {
  return text
    .replace(/_/g, ' ')
    .toLowerCase()
    .split(/[\s-]+/)
    .filter(Boolean)
    .map((piece) => piece.charAt(0).toUpperCase() + piece.slice(1))
    .join(' ');
}

export interface BatchRow {
  id: string;
  name: string;
  code: string;
  codeManuallyEdited: boolean;
  error?: string;
}

/** Each row with its new error (or none); every row's code counts as seen, whatever its outcome. */
export function validateBatchRows(rows: BatchRow[]): BatchRow[] {
  const seen = new Set<string>();
  return rows.map((row) => {
    const code = row.code.toUpperCase();
    let error: string | undefined;
    if (!row.name.trim()) error = 'Nom requis';
    else if (!row.code.trim()) error = 'Code requis';
    else if (seen.has(code)) error = 'Code en doublon';
    seen.add(code);
    return { ...row, error };
  });
}

/** Lines of a pasted list, trimmed, without blanks, at most twenty. */
export function pastedNames(text: string): string[] {
  return text
    .split('\n')
    .map((l) => l.trim())
    .filter(Boolean)
    .slice(0, MAX_BATCH_SUBJECTS);
}

const missingText = (v: unknown) => v === undefined || v === null || v === '';
// An empty list is an answer (every level emptied), not a missing one.
const missingList = (v: unknown) => !Array.isArray(v);

/** The store's record of an answered subject, completed from the record held before. */
export function toSubjectRecord(answer: SubjectAnswer, previous?: Subject): Subject {
  const pick = <T>(
    value: T | null | undefined,
    prev: unknown,
    fallback: T,
    missing: (v: unknown) => boolean,
  ): T => (!missing(value) ? (value as T) : prev !== undefined && !missing(prev) ? (prev as T) : fallback);
  const nullish = (v: unknown) => v === undefined || v === null;
  return {
    id: answer.id,
    schoolId: answer.schoolId ?? undefined,
    name: answer.name,
    code: pick(answer.code, previous?.code, generateSubjectCode(answer.name), missingText),
    type: pick(answer.type, previous?.type, 'OBLIGATOIRE', missingText),
    category: pick(answer.category, previous?.category, 'GENERALE', missingText),
    cycles: pick(answer.cycles, previous?.cycles, [], missingList),
    niveaux: pick(answer.niveaux, previous?.niveaux, [], missingList),
    filieres: pick(answer.filieres, previous?.filieres, [], missingList),
    parentSubjectId: answer.parentSubjectId ?? undefined,
    description: answer.description ?? undefined,
    defaultCoefficient: pick(undefined, previous?.defaultCoefficient, 1, nullish),
    defaultHoursPerWeek: pick(undefined, previous?.defaultHoursPerWeek, 2, nullish),
    isEPSTStandard: pick(undefined, previous?.isEPSTStandard, false, nullish),
    isActive: pick(answer.isActive, previous?.isActive, true, nullish),
    createdAt: answer.createdAt ?? undefined,
    updatedAt: answer.updatedAt ?? answer.createdAt ?? undefined,
  };
}

/** The fields every subject input shares; an empty category is left out. */
export function subjectSharedFields(v: Omit<SubjectFormValues, 'name' | 'code'>) {
  return {
    type: v.type,
    ...(v.category ? { category: v.category } : {}),
    cycles: v.cycles,
    niveaux: v.niveaux,
    filieres: v.filieres,
  };
}

/**
 * `UpdateSubjectInput` of the edit form. An emptied category goes as null,
 * as an emptied parent does: left out, the service would keep the old one.
 */
export function subjectUpdateInput(v: SubjectFormValues) {
  return {
    name: v.name,
    code: v.code || generateSubjectCode(v.name),
    ...subjectSharedFields(v),
    category: v.category || null,
    parentSubjectId: v.parentSubjectId ?? null,
    isActive: true,
  };
}

/** The message shown for a failed request or an answer with errors. */
export function failureMessage(error: unknown, fallback: string): string {
  if (error && typeof error === 'object') {
    const e = error as { errors?: unknown; message?: string };
    const fromService =
      outcomeOfFailure(error).message ?? outcomeOf({ errors: e.errors as FetchResult['errors'] }).message;
    if (fromService) return fromService;
    // Never reached the service: the engine's own words ("Failed to fetch") are not for users.
    if ('networkError' in e || e instanceof TypeError) return SERVICE_UNREACHABLE;
    if (e.message) return e.message;
  }
  return fallback;
}

export function plural(n: number): string {
  return frenchPlural(n, '', 's');
}

/** "{total} matière(s)" or "{filtered} sur {total} matière(s)". */
export function countLine(total: number, filtered: number): string {
  return total === filtered
    ? `${total} matière${plural(total)}`
    : `${filtered} sur ${total} matière${plural(total)}`;
}
