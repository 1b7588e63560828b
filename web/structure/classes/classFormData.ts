import { educationSystemRegistry } from '../../app/domain/education-system.registry';
import type { ClassFormData, ClassSubjectEntry, SchoolClass } from '../types/classes';
import { countOf } from '../components/classFormParts';

type FieldKey = 'name' | 'code' | 'cycle' | 'niveau' | 'division' | 'section' | 'effectifMax' | 'titulaireId';
export type ClassFormField = FieldKey;
export type ClassFormErrors = Partial<Record<FieldKey | 'subjects', string>>;

const FIRST_LEVEL_FALLBACK = '1ERE_PRIMAIRE';
const DEFAULT_CYCLE = 'PRIMAIRE';

export function levelsOf(cycle: string): string[] {
  return educationSystemRegistry.getLevelOptions(cycle).map((o) => o.value);
}

/** The level stays when the cycle has it; otherwise the cycle's first level, and no section. */
export function fitLevel(
  cycle: string,
  niveau: string,
  section?: string,
): { niveau: string; section?: string } {
  const levels = levelsOf(cycle);
  if (levels.includes(niveau)) return { niveau, section };
  return { niveau: levels[0] ?? FIRST_LEVEL_FALLBACK, section: undefined };
}

function entriesOf(c: SchoolClass): ClassSubjectEntry[] {
  return (c.subjects ?? []).map((link) => {
    const entry: ClassSubjectEntry = {
      id: link.id,
      subjectId: link.subjectId ?? '',
      subjectName:
        link.subjectName ?? (link.subject && 'name' in link.subject ? (link.subject.name ?? '') : ''),
      maxima: link.maxima ?? link.coefficient ?? 20,
    };
    if (link.teacherId) entry.teacherId = link.teacherId;
    if (link.teacherFirstName && link.teacherLastName)
      entry.teacherName = `${link.teacherFirstName} ${link.teacherLastName}`;
    else if (link.teacher?.firstName && link.teacher?.lastName)
      entry.teacherName = `${link.teacher.firstName} ${link.teacher.lastName}`;
    return entry;
  });
}

export function initialData(c?: SchoolClass | null): ClassFormData {
  if (!c) {
    return {
      name: '',
      code: '',
      cycle: DEFAULT_CYCLE,
      niveau: FIRST_LEVEL_FALLBACK,
      division: 'A',
      effectifMax: 40,
      subjects: [],
    };
  }
  // A cycle the registry no longer has (the older SECONDAIRE) opens as the cycle that holds the
  // level now; fitting against its empty level list would turn the class into 1ère Primaire on save.
  const cycle =
    levelsOf(c.cycle).length === 0
      ? (educationSystemRegistry.getCycleByLevel(c.niveau)?.id ?? c.cycle)
      : c.cycle;
  // The level is fitted only when the cycle differs from the form's default one, as a cycle change
  // would: an unknown level of a primary class is kept rather than silently replaced on save.
  const fitted =
    cycle === DEFAULT_CYCLE || levelsOf(cycle).length === 0
      ? { niveau: c.niveau, section: c.section ?? undefined }
      : fitLevel(cycle, c.niveau, c.section ?? undefined);
  const data: ClassFormData = {
    name: c.name,
    code: c.code,
    cycle,
    niveau: fitted.niveau,
    // A class stored without a division opens without one, and is saved without one.
    division: c.division ?? '',
    effectifMax: c.effectifMax || 40,
    subjects: entriesOf(c),
  };
  if (fitted.section) data.section = fitted.section;
  if (c.titulaireId) data.titulaireId = c.titulaireId;
  return data;
}

export interface ClassFormCheck {
  editing: boolean;
  /** The division letters chosen, when several divisions are created at once. */
  letters: string[] | null;
  name: string;
  storedDivision: string | null | undefined;
  sectionRequired: boolean;
  sectionKnown: boolean;
}

/** Every rule the form breaks, and the subjects left without a teacher. */
export function checkClassForm(
  data: ClassFormData,
  c: ClassFormCheck,
): { errors: ClassFormErrors; noTeacher: Set<string> } {
  const next: ClassFormErrors = {};
  const noTeacher = new Set<string>();
  const inMulti = c.letters !== null;
  if (!inMulti && c.name.trim() === '') next.name = 'Le nom de la classe est requis';
  const divisionOptional = c.editing && !c.storedDivision;
  if (inMulti ? c.letters!.length === 0 : data.division.trim() === '' && !divisionOptional)
    next.division = inMulti ? 'Sélectionnez au moins une division' : 'La division (A, B, C...) est requise';
  if (!Number.isInteger(data.effectifMax) || data.effectifMax < 1 || data.effectifMax > 100)
    next.effectifMax = "L'effectif maximum doit être compris entre 1 et 100";
  if (c.sectionRequired) {
    if (!data.section) next.section = 'La section est requise pour ce niveau';
    else if (!c.sectionKnown)
      next.section = "La section sélectionnée n'est plus disponible. Veuillez en choisir une autre.";
  }
  if (!c.editing) {
    if (data.subjects.length === 0) next.subjects = 'Ajoutez au moins une matière';
    else {
      for (const s of data.subjects)
        if (!s.teacherId || s.teacherId.trim() === '') noTeacher.add(s.subjectId);
      if (noTeacher.size > 0)
        next.subjects = countOf(noTeacher.size, 'matière sans enseignant', 'matières sans enseignant');
    }
  }
  return { errors: next, noTeacher };
}
