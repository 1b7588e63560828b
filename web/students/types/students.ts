// Records of the students area: the list record of the students page, the
// detailed record of the profile, the filters and the payment fields.
import type { CheckedImportRow } from '../../app/files/spreadsheetImport';

export type StudentViewMode = 'grid' | 'list' | 'table';

export interface StudentParentLink {
  id: string;
  parentId: string;
  relationship: string;
  parent: { id: string; firstName: string; lastName: string; phone?: string };
}

export interface StudentClassInfo {
  id: string;
  name: string;
  niveau: string;
  section?: string;
  division?: string;
}

export interface EnrollmentHistoryEntry {
  id: string;
  status: string;
}

/** A listed student, built from one item of `GetStudents`. */
export interface StudentListRecord {
  id: string;
  studentCode: string;
  firstName: string;
  lastName: string;
  postName?: string;
  gender: string;
  entryMotif?: string;
  birthDate?: string;
  previousResult?: string;
  classId?: string;
  photoUrl?: string;
  class?: StudentClassInfo;
  parentLinks: StudentParentLink[];
  status: string;
  enrollmentHistory: EnrollmentHistoryEntry[];
  /** The academic year of the pupil's entry, e.g. "2025-2026". */
  academicYear?: string;
  createdAt?: string;
  updatedAt?: string;
}

/** A class of the school as the students page hands it to its dialogs. */
export interface StudentClassRecord {
  id: string;
  name: string;
  cycle: string;
  niveau: string;
  division?: string;
  section?: string;
  effectifMax?: number;
  _count?: { students: number };
  /** Classes of past years come back archived; nothing new may be put in them. */
  isActive?: boolean;
}

/**
 * The least the profile needs of the student it is given: the students page
 * gives a list record, the parents page a short record of a child.
 */
export interface ProfileStudent {
  id: string;
  firstName: string;
  lastName: string;
  studentCode: string;
  status: string;
  postName?: string;
  gender?: string;
  birthDate?: string;
  birthPlace?: string;
  address?: string;
  classId?: string;
  class?: StudentClassInfo;
  entryMotif?: string;
  previousResult?: string;
  bloodGroup?: string;
  allergies?: string;
  photoUrl?: string;
  parentLinks?: StudentParentLink[];
  createdAt?: string;
}

export interface DetailedParentLink {
  id: string;
  parentId?: string;
  relationship?: string;
  parent?: {
    id: string;
    firstName: string;
    lastName: string;
    postName?: string;
    phone?: string;
    email?: string;
    address?: string;
    profession?: string;
  };
}

export interface DetailedEnrollmentEntry {
  id: string;
  type?: string;
  status?: string;
  academicYear?: string;
  fromClassName?: string;
  toClassName?: string;
  motif?: string;
  previousResult?: string;
  decision?: string;
  createdAt?: string;
}

/** The full record of one student, from `GetStudent`. */
export interface DetailedStudent {
  id: string;
  studentCode?: string;
  firstName: string;
  lastName: string;
  postName?: string;
  gender?: string;
  birthDate?: string;
  birthPlace?: string;
  birthProvince?: string;
  nationality?: string;
  birthCertificateNumber?: string;
  address?: string;
  commune?: string;
  city?: string;
  province?: string;
  status?: string;
  entryMotif?: string;
  entryDate?: string;
  academicYear?: string;
  previousSchool?: string;
  previousResult?: string;
  previousClass?: string;
  schoolId?: string;
  bloodGroup?: string;
  allergies?: string;
  medicalConditions?: string;
  emergencyContact?: string;
  photoUrl?: string;
  enrolledBy?: string;
  enrolledAt?: string;
  lastReenrollment?: string;
  notes?: string;
  fullName?: string;
  age?: number;
  createdAt?: string;
  updatedAt?: string;
  class?: StudentClassInfo;
  parentLinks: DetailedParentLink[];
  enrollmentHistory: DetailedEnrollmentEntry[];
}

export interface StudentFilterState {
  search: string;
  classId: string;
  status: string;
  gender: string;
  entryMotif: string;
  ageMin?: number;
  ageMax?: number;
  performanceMin?: number;
  performanceMax?: number;
  attendanceMin?: number;
  attendanceMax?: number;
  hasDebt?: true;
  hasDisciplineIssues?: true;
  isNewThisYear?: true;
}

export type EnrollmentPaymentMode = 'CASH' | 'MOBILE_MONEY' | 'BANK_TRANSFER';

export interface PaymentFormState {
  enrollmentFee: number;
  paymentMode: EnrollmentPaymentMode;
  paymentReference: string;
}

export type NotifyType = 'success' | 'error' | 'warning' | 'info';
export type NotifyFn = (type: NotifyType, message: string) => void;

// Import of students from a file.

export type StudentImportKey =
  | 'lastName'
  | 'postName'
  | 'firstName'
  | 'gender'
  | 'birthDate'
  | 'birthPlace'
  | 'className'
  | 'entryMotif'
  | 'provinceOrigine'
  | 'previousSchool'
  | 'address';

/** A row's values under the template keys, with its line in the file. */
export type StudentImportData = Partial<Record<StudentImportKey, string>> & { rowNumber?: number };

export type ImportRow = CheckedImportRow<StudentImportData>;

export interface ImportResult {
  totalRows: number;
  validRows: number;
  errorRows: number;
  warningRows: number;
  duplicateRows: number;
  createdStudents: number;
  errors: Array<{ row: number; errors: Array<{ message: string }> }>;
  /** The portal accounts the service issued, one per created pupil; shown once, never stored. */
  credentials: ImportedCredential[];
  /** What the service warned of for lines it took (a namesake already enrolled). */
  warnings?: Array<{ row: number; fullName: string; messages: string[] }>;
  /** Stopped by the user before every line was sent. */
  stopped?: boolean;
}

/** A received payment sent with every imported pupil (a school loading its existing roll). */
export interface ImportPayment {
  enrollmentFee: number;
  paymentMode: 'CASH' | 'MOBILE_MONEY' | 'BANK_TRANSFER';
  paymentReference?: string;
}

/** One created pupil's portal account, as the service answered it. */
export interface ImportedCredential {
  row: number;
  /** The pupil's code at the school, as the service gave it. */
  studentCode?: string | null;
  warnings?: string[];
  fullName: string;
  className: string;
  loginId10: string;
  provisionalPassword: string;
  passwordExpiresAt: string;
}

export interface ExistingStudentKey {
  firstName: string;
  lastName: string;
  birthDate?: string;
}
