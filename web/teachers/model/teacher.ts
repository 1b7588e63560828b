// The vocabulary of the teachers area: the teacher record, the enumerations
// with their French labels and colours, and the computations on a teacher.
import type { Teacher } from '../../app/graphql/operations/sharedTypes';
import { foldForMatch } from '../../app/lib/text';

export const TEACHER_STATUSES = [
  'ACTIF',
  'EN_CONGE',
  'SUSPENDU',
  'DEMISSIONNAIRE',
  'LICENCIE',
  'ARCHIVE',
] as const;
export type TeacherStatus = (typeof TEACHER_STATUSES)[number];

export const TEACHER_STATUS_LABELS: Record<TeacherStatus, string> = {
  ACTIF: 'Actif',
  EN_CONGE: 'En congé',
  SUSPENDU: 'Suspendu',
  DEMISSIONNAIRE: 'Démissionnaire',
  LICENCIE: 'Licencié',
  ARCHIVE: 'Archivé',
};

export interface TeacherStatusColor {
  bg: string;
  text: string;
  border: string;
}

// Written out in full so that the style sheet build finds every class.
export const TEACHER_STATUS_COLORS: Record<TeacherStatus, TeacherStatusColor> = {
  ACTIF: { bg: 'bg-green-100', text: 'text-green-700', border: 'border-green-200' },
  EN_CONGE: { bg: 'bg-yellow-100', text: 'text-yellow-700', border: 'border-yellow-200' },
  SUSPENDU: { bg: 'bg-orange-100', text: 'text-orange-700', border: 'border-orange-200' },
  DEMISSIONNAIRE: { bg: 'bg-purple-100', text: 'text-purple-700', border: 'border-purple-200' },
  LICENCIE: { bg: 'bg-red-100', text: 'text-red-700', border: 'border-red-200' },
  ARCHIVE: { bg: 'bg-gray-100', text: 'text-gray-700', border: 'border-gray-200' },
};

export const TEACHER_CATEGORIES = [
  'ENSEIGNANT_TITULAIRE',
  'ENSEIGNANT_VACATAIRE',
  'ENSEIGNANT_STAGIAIRE',
  'PERSONNEL_ADMINISTRATIF',
  'PERSONNEL_SOUTIEN',
  'PERSONNEL_TECHNIQUE',
  'PERSONNEL_SERVICE',
] as const;
export type TeacherCategory = (typeof TEACHER_CATEGORIES)[number];

export const TEACHER_CATEGORY_LABELS: Record<TeacherCategory, string> = {
  ENSEIGNANT_TITULAIRE: 'Enseignant titulaire',
  ENSEIGNANT_VACATAIRE: 'Enseignant vacataire',
  ENSEIGNANT_STAGIAIRE: 'Enseignant stagiaire',
  PERSONNEL_ADMINISTRATIF: 'Personnel administratif',
  PERSONNEL_SOUTIEN: 'Personnel de soutien',
  PERSONNEL_TECHNIQUE: 'Personnel technique',
  PERSONNEL_SERVICE: 'Personnel de service',
};

export const CONTRACT_TYPES = ['CDI', 'CDD', 'VACATAIRE', 'STAGE'] as const;
export type ContractType = (typeof CONTRACT_TYPES)[number];

export const CONTRACT_TYPE_LABELS: Record<ContractType, string> = {
  CDI: 'CDI (Contrat à Durée Indéterminée)',
  CDD: 'CDD (Contrat à Durée Déterminée)',
  VACATAIRE: 'Vacataire',
  STAGE: 'Stage',
};

export const SALARY_PAYMENT_MODES = ['CASH', 'BANK_TRANSFER', 'MOBILE_MONEY', 'CHECK'] as const;
export type SalaryPaymentMode = (typeof SALARY_PAYMENT_MODES)[number];

export const SALARY_PAYMENT_MODE_LABELS: Record<SalaryPaymentMode, string> = {
  CASH: 'Espèces',
  BANK_TRANSFER: 'Virement bancaire',
  MOBILE_MONEY: 'Mobile Money',
  CHECK: 'Chèque',
};

export const TEACHER_DOCUMENT_TYPES = [
  'PIECE_IDENTITE',
  'DIPLOME',
  'CERTIFICAT_MEDICAL',
  'CASIER_JUDICIAIRE',
  'CONTRAT',
  'CV',
  'ATTESTATION_TRAVAIL',
  'PHOTO',
  'AUTRE',
] as const;
export type TeacherDocumentType = (typeof TEACHER_DOCUMENT_TYPES)[number];

export const TEACHER_DOCUMENT_TYPE_LABELS: Record<TeacherDocumentType, string> = {
  PIECE_IDENTITE: "Pièce d'identité",
  DIPLOME: 'Diplôme',
  CERTIFICAT_MEDICAL: 'Certificat médical',
  CASIER_JUDICIAIRE: 'Casier judiciaire',
  CONTRAT: 'Contrat signé',
  CV: 'CV',
  ATTESTATION_TRAVAIL: 'Attestation de travail',
  PHOTO: "Photo d'identité",
  AUTRE: 'Autre',
};

/** A stored document of a teacher, as `TeacherDocumentFields` selects it. */
export interface TeacherDocument {
  id: string;
  teacherId: string;
  type: TeacherDocumentType;
  name: string;
  description?: string | null;
  /** The absolute address of the stored file. */
  url: string;
  /** Bytes. */
  fileSize?: number | null;
  mimeType?: string | null;
  uploadedAt?: string | null;
  expiresAt?: string | null;
  uploadedBy?: string | null;
  isVerified?: boolean | null;
  verifiedAt?: string | null;
  verifiedBy?: string | null;
  isExpired?: boolean | null;
  isExpiringSoon?: boolean | null;
  createdAt?: string | null;
  updatedAt?: string | null;
}

/** What the record needs of a document: at least its expiry. */
export type TeacherRecordDocument = Partial<TeacherDocument> & Pick<TeacherDocument, 'expiresAt'>;

export interface TeacherSpecialization {
  id: string;
  subjectId: string;
  subjectName: string;
  subjectCode: string;
  isPrimary: boolean;
  level: string;
  cycles: string[];
  niveaux: string[];
}

export interface TeacherPerformanceStats {
  /** Percentages 0-100. */
  programCompletionRate: number;
  notesSubmittedOnTimeRate: number;
  attendanceRate: number;
  /** The average mark of the teacher's students, out of 20. */
  overallAverage: number;
  /** The teacher's response time on the messaging feature, in the service's unit. */
  nolkaResponseTime: number;
}

export interface TeacherTitularClass {
  id: string;
  name: string;
  [key: string]: unknown;
}

/** One teacher as the teachers page holds it and hands it to its dialogs. */
export interface TeacherRecord {
  id: string;
  userId: string | null;
  schoolId: string | null;
  teacherCode: string | null;
  firstName: string;
  lastName: string;
  postName: string;
  gender: 'M' | 'F';
  /** yyyy-MM-dd, or empty. */
  birthDate: string;
  birthPlace: string;
  provinceOrigine?: string | null;
  phone: string | null;
  email: string;
  streetNumber: string;
  streetName: string;
  neighborhood: string;
  commune: string;
  address: string;
  photoUrl: string;
  category: TeacherCategory;
  status: TeacherStatus;
  contractType: ContractType;
  contractStartDate: string;
  contractEndDate: string;
  maxHoursPerWeek: number;
  currentHoursPerWeek: number;
  salary?: number | null;
  paymentMode?: SalaryPaymentMode | null;
  specializations: TeacherSpecialization[];
  teachableCycles: string[];
  teachableNiveaux: string[];
  documents: TeacherRecordDocument[];
  titularClasses?: TeacherTitularClass[];
  performanceStats?: TeacherPerformanceStats;
  createdAt: string | null;
  updatedAt: string | null;
}

/** The filter set of the teachers page; an absent field lets everything through. */
export interface TeacherFilters {
  search: string;
  status: TeacherStatus | 'all';
  category: TeacherCategory | 'all';
  gender: 'M' | 'F' | 'all';
  contractType: ContractType | 'all';
  subjectId?: string;
  cycle?: string;
  niveau?: string;
  hasAvailability?: boolean;
  isOverloaded?: boolean;
  minHours?: number;
  maxHours?: number;
  isTitulaire?: boolean;
  hasExpiredDocuments?: boolean;
  hasExpiringSoonDocuments?: boolean;
  contractEndingSoon?: boolean;
}

export const DEFAULT_TEACHER_FILTERS: TeacherFilters = Object.freeze({
  search: '',
  status: 'all',
  category: 'all',
  gender: 'all',
  contractType: 'all',
}) as TeacherFilters;

const DAY_MS = 86_400_000;
const CONTRACT_ENDING_WINDOW_MS = 2160 * 60 * 60 * 1000;

type NameFields = { firstName?: string | null; lastName?: string | null; postName?: string | null };

export function getTeacherFullName(teacher: NameFields): string {
  return [teacher.lastName, teacher.postName, teacher.firstName].filter((part) => !!part).join(' ');
}

type HourFields = Pick<TeacherRecord, 'maxHoursPerWeek' | 'currentHoursPerWeek'>;

export function getRemainingHours(teacher: HourFields): number {
  return Math.max(0, teacher.maxHoursPerWeek - teacher.currentHoursPerWeek);
}

export function isTeacherOverloaded(teacher: HourFields): boolean {
  return teacher.currentHoursPerWeek > teacher.maxHoursPerWeek;
}

export interface DocumentExpiryStatus {
  isExpired: boolean;
  isExpiringSoon: boolean;
  daysUntilExpiry: number | null;
}

/** A date that cannot be read is treated as no date rather than as expired. */
export function getDocumentExpiryStatus(
  expiresAt: string | Date | null | undefined,
  now: number = Date.now(),
): DocumentExpiryStatus {
  const time = expiresAt ? new Date(expiresAt).getTime() : NaN;
  if (Number.isNaN(time)) return { isExpired: false, isExpiringSoon: false, daysUntilExpiry: null };
  const ceiled = Math.ceil((time - now) / DAY_MS);
  const days = ceiled === 0 ? 0 : ceiled; // no -0 out of a past fraction of a day
  return { isExpired: days < 0, isExpiringSoon: days >= 0 && days <= 30, daysUntilExpiry: days };
}

export const PERFORMANCE_WEIGHTS = {
  programCompletion: 25,
  notesOnTime: 20,
  attendance: 25,
  studentResults: 20,
  communication: 10,
} as const;

export function teacherPerformanceScore(stats: TeacherPerformanceStats): number {
  const w = PERFORMANCE_WEIGHTS;
  const sum =
    (stats.programCompletionRate / 100) * w.programCompletion +
    (stats.notesSubmittedOnTimeRate / 100) * w.notesOnTime +
    (stats.attendanceRate / 100) * w.attendance +
    Math.min(stats.overallAverage / 20, 1) * w.studentResults +
    Math.min(1 / (stats.nolkaResponseTime + 1), 1) * w.communication;
  // Rates outside 0-100 from the service must not push the score out of its range.
  return Math.min(100, Math.max(0, Math.round(sum)));
}

export type TeacherPerformanceGrade = 'A' | 'B' | 'C' | 'D' | 'E';

export function teacherPerformanceGrade(score: number): TeacherPerformanceGrade {
  if (score >= 90) return 'A';
  if (score >= 75) return 'B';
  if (score >= 60) return 'C';
  if (score >= 45) return 'D';
  return 'E';
}

/** A teacher row of `GetTeachersPageData`, or the teacher of a creation answer. */
export type TeacherWireRow = Pick<Teacher, 'id' | 'firstName' | 'lastName'> & Partial<Teacher>;

function text(value: string | null | undefined): string {
  return value ?? '';
}

export function specializationsFromSpeciality(teacherId: string, speciality: string | null | undefined) {
  if (!speciality) return [];
  return speciality.split(',').map((piece, i): TeacherSpecialization => ({
    id: `spec-${teacherId}-${i}`,
    subjectId: '',
    subjectName: piece.trim(),
    subjectCode: '',
    isPrimary: i === 0,
    level: 'EXPERT',
    cycles: [],
    niveaux: [],
  }));
}

export function toTeacherRecord(row: TeacherWireRow): TeacherRecord {
  return {
    id: row.id,
    userId: row.userId ?? null,
    schoolId: row.schoolId ?? null,
    teacherCode: row.teacherCode ?? null,
    firstName: row.firstName,
    lastName: row.lastName,
    postName: text(row.postName),
    gender: row.gender as TeacherRecord['gender'],
    birthDate: text(row.birthDate),
    birthPlace: text(row.birthPlace),
    provinceOrigine: row.provinceOrigine,
    phone: row.phone ?? null,
    email: text(row.email),
    streetNumber: text(row.streetNumber),
    streetName: text(row.streetName),
    neighborhood: text(row.neighborhood),
    commune: text(row.commune),
    address: text(row.address),
    photoUrl: text(row.photoUrl),
    category: row.category as TeacherCategory,
    status: row.status as TeacherStatus,
    contractType: row.contractType as ContractType,
    contractStartDate: text(row.contractStartDate),
    contractEndDate: text(row.contractEndDate),
    maxHoursPerWeek: row.maxHoursPerWeek || 24,
    currentHoursPerWeek: row.currentHoursPerWeek ?? 0,
    salary: row.salary,
    paymentMode: row.paymentMode as SalaryPaymentMode | null | undefined,
    specializations: specializationsFromSpeciality(row.id, row.speciality),
    teachableCycles: [],
    teachableNiveaux: [],
    documents: [],
    createdAt: row.createdAt ?? null,
    updatedAt: row.updatedAt ?? null,
  };
}

function isSet(value: unknown): boolean {
  return value !== undefined && value !== null && value !== '' && value !== 'all';
}

function contractEndsSoon(teacher: TeacherRecord, now: number): boolean {
  if (!teacher.contractEndDate) return false;
  const end = new Date(teacher.contractEndDate).getTime();
  if (Number.isNaN(end)) return false;
  return end >= now && end <= now + CONTRACT_ENDING_WINDOW_MS;
}

/**
 * Filters the page's teacher records carry no data for (the list answer gives no cycles,
 * levels, class tutorships or documents): shown disabled and never applied.
 */
export const UNAVAILABLE_TEACHER_FILTER_KEYS = [
  'cycle',
  'niveau',
  'isTitulaire',
  'hasExpiredDocuments',
  'hasExpiringSoonDocuments',
] as const satisfies readonly (keyof TeacherFilters)[];

/** The filters without those the records cannot answer, whatever a stored state holds. */
export function applicableTeacherFilters(filters: TeacherFilters): TeacherFilters {
  const applicable = { ...filters };
  for (const key of UNAVAILABLE_TEACHER_FILTER_KEYS) delete applicable[key];
  return applicable;
}

/** The filters the list query sends; the service answers them over the whole school. */
const SERVICE_TEACHER_FILTER_KEYS: ReadonlyArray<keyof TeacherFilters> = ['search', 'status', 'category'];

/**
 * Whether the page's filters narrow the teachers by something the service does not apply:
 * matches may then lie on pages not read yet.
 */
export function filtersNarrowLoadedTeachers(filters: TeacherFilters): boolean {
  const applicable = applicableTeacherFilters(filters);
  return (Object.keys(applicable) as (keyof TeacherFilters)[]).some(
    (key) => !SERVICE_TEACHER_FILTER_KEYS.includes(key) && isSet(applicable[key]),
  );
}

/**
 * The number of teachers found: the service's total for the query sent while further pages
 * remain and only its filters apply; else the teachers shown (every page is then read).
 */
export function teachersFoundCount(
  shown: number,
  page: { total: number; hasMore: boolean },
  filters: TeacherFilters,
): number {
  if (!page.hasMore || filtersNarrowLoadedTeachers(filters)) return shown;
  return Math.max(page.total, shown);
}

/** The phone and e-mail rules of the form, the import and the service alike. */
export { EMAIL_PATTERN, PHONE_PATTERN } from '../../app/lib/contact';

/** A name for comparing: without accents, outer spaces or capitals. */
export const foldName = foldForMatch;

/**
 * `subjectName`: the name of the subject of `subjectId`; a record names its subjects only
 * (from its speciality text), so the subject filter matches on that name too.
 */
export function teacherMatchesFilters(
  teacher: TeacherRecord,
  filters: TeacherFilters,
  now = Date.now(),
  subjectName?: string,
): boolean {
  const f = filters;
  if (f.search) {
    const q = f.search.toLowerCase();
    const name = `${teacher.lastName} ${teacher.postName ?? ''} ${teacher.firstName}`.toLowerCase();
    const found =
      name.includes(q) ||
      (teacher.email ?? '').toLowerCase().includes(q) ||
      (teacher.teacherCode ?? '').toLowerCase().includes(q) ||
      (teacher.phone ?? '').includes(f.search);
    if (!found) return false;
  }
  if (isSet(f.status) && teacher.status !== f.status) return false;
  if (isSet(f.category) && teacher.category !== f.category) return false;
  if (isSet(f.gender) && teacher.gender !== f.gender) return false;
  if (isSet(f.contractType) && teacher.contractType !== f.contractType) return false;
  if (
    isSet(f.subjectId) &&
    !teacher.specializations.some(
      (s) =>
        s.subjectId === f.subjectId ||
        (!!subjectName && !!s.subjectName && foldName(s.subjectName) === foldName(subjectName)),
    )
  )
    return false;
  if (isSet(f.cycle) && !teacher.teachableCycles.includes(f.cycle as string)) return false;
  if (isSet(f.niveau) && !teacher.teachableNiveaux.includes(f.niveau as string)) return false;
  if (isSet(f.hasAvailability) && getRemainingHours(teacher) > 0 !== f.hasAvailability) return false;
  if (isSet(f.isOverloaded) && isTeacherOverloaded(teacher) !== f.isOverloaded) return false;
  if (isSet(f.minHours) && teacher.currentHoursPerWeek < (f.minHours as number)) return false;
  if (isSet(f.maxHours) && teacher.currentHoursPerWeek > (f.maxHours as number)) return false;
  if (isSet(f.isTitulaire) && (teacher.titularClasses?.length ?? 0) > 0 !== f.isTitulaire) return false;
  if (isSet(f.hasExpiredDocuments) || isSet(f.hasExpiringSoonDocuments)) {
    const statuses = teacher.documents.map((d) => getDocumentExpiryStatus(d.expiresAt, now));
    if (isSet(f.hasExpiredDocuments) && statuses.some((s) => s.isExpired) !== f.hasExpiredDocuments)
      return false;
    if (
      isSet(f.hasExpiringSoonDocuments) &&
      statuses.some((s) => s.isExpiringSoon) !== f.hasExpiringSoonDocuments
    )
      return false;
  }
  if (isSet(f.contractEndingSoon) && contractEndsSoon(teacher, now) !== f.contractEndingSoon) return false;
  return true;
}

export function filterTeachers(
  teachers: readonly TeacherRecord[],
  filters: TeacherFilters,
  now = Date.now(),
  subjects: ReadonlyArray<{ id: string; name: string }> = [],
) {
  const subjectName = subjects.find((s) => s.id === filters.subjectId)?.name;
  return teachers.filter((t) => teacherMatchesFilters(t, filters, now, subjectName));
}

export interface TeacherStatsSummary {
  total: number;
  byStatus: Record<TeacherStatus, number>;
  totalHoursAssigned: number;
}

export function computeTeacherStats(teachers: readonly TeacherRecord[]): TeacherStatsSummary {
  const byStatus = Object.fromEntries(TEACHER_STATUSES.map((s) => [s, 0])) as Record<TeacherStatus, number>;
  let totalHoursAssigned = 0;
  for (const t of teachers) {
    if (t.status in byStatus) byStatus[t.status] += 1;
    if (t.status === 'ACTIF') totalHoursAssigned += t.currentHoursPerWeek;
  }
  return { total: teachers.length, byStatus, totalHoursAssigned };
}

/** The hours figures of the statistic tiles over the teachers given. */
export interface SchoolTeacherLoad {
  hoursAssigned: number;
  overloaded: number;
}

export function schoolTeacherLoad(teachers: readonly TeacherRecord[]): SchoolTeacherLoad {
  return {
    hoursAssigned: computeTeacherStats(teachers).totalHoursAssigned,
    overloaded: teachers.filter(isTeacherOverloaded).length,
  };
}
