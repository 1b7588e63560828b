import type {
  ClassFormData,
  ClassSubjectEntry,
  ClassSubjectLink,
  ExistingClass,
  MultiDivisionRequest,
} from '../types/classes';

export const DEFAULT_EFFECTIF_MAX = 40;
export const DEFAULT_HOURS_PER_WEEK = 2;
export const DEFAULT_COEFFICIENT = 1;
export const ASSIGNMENT_CHUNK_SIZE = 15;

/** Two classes with the same key are the same class. */
export function existingClassKey(niveau: string, section?: string | null, division?: string | null): string {
  return `${niveau}::${section ?? ''}::${division ?? ''}`;
}

const filled = (value: string | null | undefined): value is string =>
  typeof value === 'string' && value !== '';
const notBlank = (value: string | null | undefined): value is string =>
  typeof value === 'string' && value.trim() !== '';

const capacity = (effectifMax: number) => (effectifMax ? effectifMax : DEFAULT_EFFECTIF_MAX);

export interface CreateClassInput {
  schoolId: string;
  name: string;
  code?: string;
  cycle: string;
  niveau: string;
  division?: string;
  section?: string | null;
  effectifMax: number;
  titulaireId?: string | null;
}

/** The fields an edit changes; every field left out keeps its stored value. */
export interface UpdateClassInput {
  name?: string;
  code?: string;
  cycle?: string;
  niveau?: string;
  division?: string;
  /** null removes the section. */
  section?: string | null;
  effectifMax?: number;
  /** null removes the class teacher. */
  titulaireId?: string | null;
}

type ClassFields = Omit<CreateClassInput, 'schoolId'>;

function classFields(d: ClassFormData): ClassFields {
  const input: ClassFields = {
    name: d.name,
    cycle: d.cycle,
    niveau: d.niveau,
    effectifMax: capacity(d.effectifMax),
  };
  if (filled(d.code)) input.code = d.code;
  if (filled(d.division)) input.division = d.division;
  if (filled(d.section)) input.section = d.section;
  if (filled(d.titulaireId)) input.titulaireId = d.titulaireId;
  return input;
}

export function buildCreateClassInput(schoolId: string, d: ClassFormData): CreateClassInput {
  return { schoolId, ...classFields(d) };
}

/** The stored values of the class an edit form opened with. */
export interface EditedClassValues {
  name?: string | null;
  code?: string | null;
  cycle?: string | null;
  niveau?: string | null;
  division?: string | null;
  section?: string | null;
  effectifMax?: number | null;
  titulaireId?: string | null;
}

const TEXT_FIELDS = ['name', 'code', 'cycle', 'niveau', 'division'] as const;

/**
 * The edit of class `original`: only the fields whose value differs from the stored one.
 * A class teacher that the form emptied goes out as null (left out, the service would keep it).
 * The form offers no section for a level that needs none and hands none back, so a missing
 * section clears the stored one only when the level itself changed.
 */
export function buildUpdateClassInput(d: ClassFormData, original?: EditedClassValues): UpdateClassInput {
  const full = classFields(d);
  if (!original) return full;
  const stored = (value: string | null | undefined) => (filled(value) ? value : undefined);
  const input: UpdateClassInput = {};
  for (const key of TEXT_FIELDS) {
    const value = full[key];
    // An emptied code or division is never sent: the stored one stays.
    if (value !== undefined && value !== stored(original[key])) input[key] = value;
  }
  if (full.effectifMax !== original.effectifMax) input.effectifMax = full.effectifMax;
  if (full.section !== stored(original.section)) {
    if (full.section !== undefined) input.section = full.section;
    else if (input.niveau !== undefined) input.section = null;
  }
  if (full.titulaireId !== stored(original.titulaireId)) input.titulaireId = full.titulaireId ?? null;
  return input;
}

export interface CreateMultipleClassesInput {
  schoolId: string;
  cycle: string;
  niveau: string;
  divisions: string[];
  section?: string;
  effectifMax: number;
  divisionTitulaires?: Record<string, string | null>;
}

export function buildCreateMultipleInput(
  schoolId: string,
  request: { cycle: string; niveau: string; section?: string; effectifMax: number },
  divisions: string[],
  divisionTitulaires?: MultiDivisionRequest['divisionTitulaires'],
): CreateMultipleClassesInput {
  const input: CreateMultipleClassesInput = {
    schoolId,
    cycle: request.cycle,
    niveau: request.niveau,
    divisions,
    effectifMax: capacity(request.effectifMax),
  };
  if (filled(request.section)) input.section = request.section;
  if (divisionTitulaires) input.divisionTitulaires = divisionTitulaires;
  return input;
}

export interface AssignSubjectToClassInput {
  classId: string;
  subjectId: string;
  maxima: number;
  hoursPerWeek: number;
  coefficient?: number;
  teacherId?: string;
}

/** `withCoefficient`: the multi-division and batch flows send one; single creation and the edit do not. */
export function buildAssignInput(
  classId: string,
  entry: ClassSubjectEntry,
  withCoefficient: boolean,
): AssignSubjectToClassInput {
  const input: AssignSubjectToClassInput = {
    classId,
    subjectId: entry.subjectId,
    maxima: entry.maxima,
    hoursPerWeek: entry.hoursPerWeek || DEFAULT_HOURS_PER_WEEK,
  };
  if (withCoefficient) input.coefficient = entry.coefficient || DEFAULT_COEFFICIENT;
  if (notBlank(entry.teacherId)) input.teacherId = entry.teacherId;
  return input;
}

export interface UpdateClassSubjectInput {
  maxima?: number;
  /** null takes the teacher off the subject. */
  teacherId?: string | null;
}

/**
 * The change of a kept subject. A teacher cleared in the form goes out as
 * null: leaving the field out would keep the old teacher on the service.
 */
export function buildUpdateClassSubjectInput(
  entry: ClassSubjectEntry,
  original?: Pick<ClassSubjectLink, 'teacherId'> | null,
): UpdateClassSubjectInput {
  const input: UpdateClassSubjectInput = {};
  if (entry.maxima) input.maxima = entry.maxima;
  if (notBlank(entry.teacherId)) input.teacherId = entry.teacherId;
  else if (notBlank(original?.teacherId)) input.teacherId = null;
  return input;
}

export function isEmptyInput(input: object): boolean {
  return Object.keys(input).length === 0;
}

export function keysOf(classes: ExistingClass[]): Map<string, string> {
  const map = new Map<string, string>();
  for (const c of classes) {
    const key = existingClassKey(c.niveau, c.section, c.division);
    if (!map.has(key)) map.set(key, c.id);
  }
  return map;
}
