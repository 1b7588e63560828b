import type {
  FullClassAnswer,
  ListedClassAnswer,
  SubjectAnswer,
  TeacherAnswer,
} from '../api/classOperations';
import type { ClassSubjectLink, ExistingClass, SchoolClass, SubjectOption } from '../types/classes';
import { DEFAULT_EFFECTIF_MAX } from './classInputs';

/** The cycle of a class the service gave none for, guessed from its level id. */
export function cycleFromLevel(niveau?: string | null): string {
  if (!niveau) return 'PRIMAIRE';
  const id = niveau.toLowerCase();
  if (id.includes('section') || id.includes('maternelle')) return 'MATERNELLE';
  if (id.includes('primaire')) return 'PRIMAIRE';
  return 'SECONDAIRE';
}

/** The answer's code; else the first four characters of the name in upper case; else "N/A". */
export function classCodeOf(code?: string | null, name?: string | null): string {
  if (code) return code;
  if (name) return name.slice(0, 4).toUpperCase();
  return 'N/A';
}

/** One store record per answer class, in the answer's order. */
export function toSchoolClass(
  c: ListedClassAnswer,
  schoolId: string,
  now = new Date().toISOString(),
): SchoolClass {
  const record: SchoolClass = {
    id: c.id,
    name: c.name,
    division: c.division ?? null,
    section: c.section ?? null,
    titulaireId: c.titulaireId ?? null,
    titulaire: c.titulaire ?? null,
    _count: c._count ?? null,
    schoolId: c.schoolId || schoolId,
    code: classCodeOf(c.code, c.name),
    cycle: c.cycle || cycleFromLevel(c.niveau),
    niveau: c.niveau || '1ERE_PRIMAIRE',
    filiere: c.section ?? null,
    effectifMax: c.effectifMax && c.effectifMax > 0 ? c.effectifMax : DEFAULT_EFFECTIF_MAX,
    effectifActuel: c._count?.students ?? 0,
    isActive: c.isActive !== false,
    academicYearId: '',
    createdAt: c.createdAt || now,
    updatedAt: c.updatedAt || now,
  };
  return record;
}

const NEVER_ABSENT = new Set(['name', 'code', 'cycle', 'niveau', 'effectifMax', 'schoolId', 'isActive']);

/**
 * The known record overlaid with the full class; its subjects are the class's
 * links. `withTeacherRef`: the details dialog also reads a `teacher` holding the id.
 */
export function mergeFullClass(
  known: SchoolClass,
  full: FullClassAnswer,
  withTeacherRef: boolean,
): SchoolClass {
  const { classSubjects, ...fields } = full;
  // Fields that are never absent on a record keep the known value when the answer has none.
  const overlay = Object.fromEntries(
    Object.entries(fields).filter(([k, v]) => v !== undefined && !(v === null && NEVER_ABSENT.has(k))),
  );
  const subjects: ClassSubjectLink[] = (classSubjects ?? []).map((cs) => {
    const link: ClassSubjectLink = {
      id: cs.id,
      subjectId: cs.subjectId,
      subjectName: cs.subjectName,
      subjectCode: cs.subjectCode,
      maxima: cs.maxima,
      coefficient: cs.coefficient,
      hoursPerWeek: cs.hoursPerWeek,
      teacherId: cs.teacherId,
      teacherFirstName: cs.teacherFirstName,
      teacherLastName: cs.teacherLastName,
    };
    if (withTeacherRef && cs.teacherId) link.teacher = { id: cs.teacherId };
    return link;
  });
  return { ...known, ...(overlay as Partial<SchoolClass>), subjects };
}

export function toExistingClasses(
  classes: Pick<SchoolClass, 'id' | 'niveau' | 'division' | 'section' | 'isActive'>[],
): ExistingClass[] {
  return classes
    .filter((c) => c.isActive)
    .map((c) => {
      const entry: ExistingClass = { id: c.id, niveau: c.niveau, division: c.division ?? '' };
      if (c.section) entry.section = c.section;
      return entry;
    });
}

/** The subject options of the dialogs: each subject with the teachers who teach it. */
export function toSubjectOptions(
  subjects: SubjectAnswer[],
  teachers: TeacherAnswer[],
  withNiveaux: boolean,
): SubjectOption[] {
  return subjects.map((s) => {
    const option: SubjectOption = {
      id: s.id,
      name: s.name,
      code: s.code ?? '',
      category: s.category ?? null,
      assignedTeachers: teachers
        .filter((t) => (t.teacherSubjects ?? []).some((ts) => ts.subjectId === s.id))
        .map((t) => ({ id: t.id, firstName: t.firstName, lastName: t.lastName })),
    };
    if (withNiveaux) option.niveaux = s.niveaux ?? [];
    return option;
  });
}

/** Every distinct section of the subjects, in order of first occurrence. */
export function toSectionChoices(subjects: SubjectAnswer[]): { value: string; label: string }[] {
  const seen = new Set<string>();
  for (const s of subjects) for (const f of s.filieres ?? []) seen.add(f);
  return [...seen].map((value) => ({ value, label: value }));
}
