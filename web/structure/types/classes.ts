/** Records of the classes and subjects store, and the shapes the class dialogs hand to the flows. */

export interface ClassTeacher {
  id: string;
  firstName: string;
  lastName: string;
  postName?: string | null;
  photoUrl?: string | null;
  phone?: string | null;
  email?: string | null;
}

export interface ClassCount {
  students: number;
  classSubjects: number;
}

export interface Salle {
  id: string;
  name?: string;
  type?: string;
  capacite?: number;
  [field: string]: unknown;
}

/** A class-subject link as the dialogs read it. */
export interface ClassSubjectLink {
  id: string;
  subjectId?: string;
  subjectName?: string | null;
  subjectCode?: string | null;
  maxima?: number | null;
  coefficient?: number | null;
  hoursPerWeek?: number | null;
  teacherId?: string | null;
  teacherFirstName?: string | null;
  teacherLastName?: string | null;
  teacher?: { id: string; firstName?: string; lastName?: string } | null;
  subject?: Subject | { id: string; name?: string } | null;
}

export interface ClassStudent {
  id: string;
  firstName: string;
  lastName: string;
  postName?: string | null;
  gender?: string | null;
  entryDate?: string | null;
}

export interface SchoolClass {
  id: string;
  schoolId: string;
  name: string;
  code: string;
  cycle: string;
  niveau: string;
  division?: string | null;
  section?: string | null;
  filiere?: string | null;
  option?: string | null;
  effectifMax: number;
  effectifActuel: number;
  salleId?: string | null;
  salle?: Salle | null;
  titulaireId?: string | null;
  titulaire?: ClassTeacher | null;
  students?: ClassStudent[];
  subjects?: ClassSubjectLink[];
  assignments?: TeachingAssignment[];
  _count?: ClassCount | null;
  isActive: boolean;
  academicYearId: string;
  createdAt: string;
  updatedAt: string;
}

export type SubjectType = 'OBLIGATOIRE' | 'OPTIONNELLE' | 'FACULTATIVE';

export interface Subject {
  id: string;
  name: string;
  code: string;
  schoolId?: string;
  type?: SubjectType | string;
  category?: string | null;
  cycles: string[];
  niveaux: string[];
  filieres?: string[];
  description?: string | null;
  isActive: boolean;
  isEPSTStandard?: boolean;
  createdAt?: string;
  updatedAt?: string;
  /** The subjects page adds fields of its own, which the store carries. */
  [field: string]: unknown;
}

export interface TeachingAssignment {
  id: string;
  teacherId: string;
  classId: string;
  subjectId: string;
  hoursPerWeek: number;
  teacher?: unknown;
  class?: unknown;
  subject?: unknown;
  startDate?: string;
  isActive: boolean;
  createdAt?: string;
  updatedAt?: string;
}

export interface ClassFilters {
  search: string;
  cycle?: string;
  niveau?: string;
  filiere?: string;
  option?: string;
  titulaireId?: string;
  salleId?: string;
  isActive?: boolean;
  hasStudents?: boolean;
  minEffectif?: number;
  maxEffectif?: number;
}

export interface SubjectFilters {
  search: string;
  cycle?: string;
  niveau?: string;
  type?: string;
  category?: string;
  isEPSTStandard?: boolean;
  isActive?: boolean;
}

export type ClassViewMode = 'grid' | 'list' | 'tree';

export const STAT_CYCLES = ['MATERNELLE', 'PRIMAIRE', 'CTEB', 'HUMANITES'] as const;
export type StatCycle = (typeof STAT_CYCLES)[number];

export interface ClassStats {
  total: number;
  byCycle: Record<StatCycle, number>;
  byNiveau: Record<string, number>;
  totalStudents: number;
  avgStudentsPerClass: number;
  totalSubjects: number;
  avgSubjectsPerClass: number;
  classesWithTitulaire: number;
  classesWithoutTitulaire: number;
}

export interface SubjectStats {
  total: number;
  byType: Record<SubjectType, number>;
  byCategory: Record<string, number>;
  epstCompliant: number;
  customSubjects: number;
}

export interface SchoolTreeNode {
  id: string;
  name: string;
  type: 'cycle' | 'niveau' | 'class';
  data: { effectif: number; subjects?: number; titulaire?: string };
  children?: SchoolTreeNode[];
}

// ---- What the class dialogs hand to the flows ----

export interface ClassSubjectEntry {
  /** The existing class-subject link; only for subjects the class had when its edit form opened. */
  id?: string;
  subjectId: string;
  subjectName: string;
  maxima: number;
  coefficient?: number;
  hoursPerWeek?: number;
  teacherId?: string | null;
  teacherName?: string | null;
}

export interface ClassFormData {
  name: string;
  code: string;
  cycle: string;
  niveau: string;
  division: string;
  section?: string;
  effectifMax: number;
  titulaireId?: string;
  subjects: ClassSubjectEntry[];
}

export interface MultiDivisionRequest {
  cycle: string;
  niveau: string;
  divisions: string[];
  section?: string;
  effectifMax: number;
  divisionTitulaires: Record<string, string | null>;
  subjects?: ClassSubjectEntry[];
}

export interface BatchRow {
  id: string;
  cycle: string;
  niveau: string;
  divisions: string[];
  section?: string;
}

export interface BatchCreationRequest {
  rows: BatchRow[];
  effectifMax: number;
  subjects: ClassSubjectEntry[];
}

export interface SubjectTeacher {
  id: string;
  firstName: string;
  lastName: string;
}

export interface SubjectOption {
  id: string;
  name: string;
  code: string;
  category?: string | null;
  assignedTeachers: SubjectTeacher[];
  niveaux?: string[];
}

/** A class as the dialogs see it when they mark divisions that already exist. */
export interface ExistingClass {
  id: string;
  niveau: string;
  division: string;
  section?: string;
}

export interface TeacherChoice {
  id: string;
  firstName: string;
  lastName: string;
  [field: string]: unknown;
}
