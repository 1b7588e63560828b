// The teacher form's values, its rules and the record it hands to the page.
import {
  EMAIL_PATTERN,
  PHONE_PATTERN,
  TEACHER_DOCUMENT_TYPES,
  type ContractType,
  type SalaryPaymentMode,
  type TeacherCategory,
  type TeacherDocumentType,
  type TeacherRecord,
} from './teacher';
import { utcDay as todayUtc } from '../../app/lib/dates';

export type TeacherFormStep = 'personal' | 'professional';

/** A document uploaded by the form, to be attached once the teacher is saved. */
export interface UploadedTeacherDocument {
  url: string;
  type: TeacherDocumentType;
  name: string;
  /** Bytes. */
  fileSize: number;
  mimeType: string;
}

export interface PendingTeacherDocument {
  id: string;
  file: File;
  type: TeacherDocumentType;
  name: string;
}

/** The record handed to `onSubmit`; keys without a value are left out. */
export interface TeacherFormData {
  firstName: string;
  lastName: string;
  postName?: string;
  gender: 'M' | 'F';
  birthDate?: string;
  birthPlace?: string;
  provinceOrigine?: string;
  phone: string;
  email?: string;
  streetNumber?: string;
  streetName?: string;
  neighborhood?: string;
  commune?: string;
  photoUrl?: string;
  category: TeacherCategory;
  contractType: ContractType;
  contractStartDate?: string;
  contractEndDate?: string;
  salary?: number;
  paymentMode?: SalaryPaymentMode;
  maxHoursPerWeek: number;
  speciality?: string;
  subjectIds?: string[];
  schoolId: string;
  uploadedDocuments?: UploadedTeacherDocument[];
}

/** What the form edits, as the fields hold it. */
export interface TeacherFormValues {
  lastName: string;
  postName: string;
  firstName: string;
  gender: 'M' | 'F';
  birthDate: string;
  birthPlace: string;
  provinceOrigine: string;
  phone: string;
  email: string;
  streetNumber: string;
  streetName: string;
  neighborhood: string;
  commune: string;
  photoUrl: string;
  category: TeacherCategory;
  contractType: ContractType;
  contractStartDate: string;
  contractEndDate: string;
  maxHoursPerWeek: number;
  salary: number | undefined;
  paymentMode: SalaryPaymentMode | '';
  speciality: string;
}

export type TeacherFormErrors = Partial<Record<keyof TeacherFormValues | 'photo' | 'submit', string>>;

export const STEP_ONE_FIELDS: ReadonlyArray<keyof TeacherFormValues> = [
  'firstName',
  'lastName',
  'birthDate',
  'phone',
  'email',
  'streetNumber',
  'streetName',
  'commune',
];

export const MIN_TEACHER_AGE = 18;
export const MAX_TEACHER_AGE = 70;
export const MAX_WEEKLY_HOURS = 40;
export const MAX_PHOTO_BYTES = 5 * 1024 * 1024;

/** The yyyy-MM-dd part of a date or date-time text. */
export function datePart(value: string | null | undefined): string {
  return value ? value.split('T')[0] : '';
}

export { todayUtc };

export function initialTeacherFormValues(
  teacher: TeacherRecord | undefined,
  now: number = Date.now(),
): TeacherFormValues {
  if (!teacher) {
    return {
      lastName: '',
      postName: '',
      firstName: '',
      gender: 'M',
      birthDate: '',
      birthPlace: '',
      provinceOrigine: '',
      phone: '',
      email: '',
      streetNumber: '',
      streetName: '',
      neighborhood: '',
      commune: '',
      photoUrl: '',
      category: 'ENSEIGNANT_TITULAIRE',
      contractType: 'CDI',
      contractStartDate: todayUtc(now),
      contractEndDate: '',
      maxHoursPerWeek: 20,
      salary: undefined,
      paymentMode: 'BANK_TRANSFER',
      speciality: '',
    };
  }
  return {
    lastName: teacher.lastName,
    postName: teacher.postName ?? '',
    firstName: teacher.firstName,
    gender: teacher.gender === 'F' ? 'F' : 'M',
    birthDate: datePart(teacher.birthDate),
    birthPlace: teacher.birthPlace ?? '',
    provinceOrigine: teacher.provinceOrigine ?? '',
    phone: teacher.phone ?? '',
    email: teacher.email ?? '',
    streetNumber: teacher.streetNumber ?? '',
    streetName: teacher.streetName ?? '',
    neighborhood: teacher.neighborhood ?? '',
    commune: teacher.commune ?? '',
    photoUrl: teacher.photoUrl ?? '',
    category: teacher.category,
    contractType: teacher.contractType,
    contractStartDate: datePart(teacher.contractStartDate),
    contractEndDate: datePart(teacher.contractEndDate),
    maxHoursPerWeek: teacher.maxHoursPerWeek || 20,
    salary: teacher.salary ?? undefined,
    paymentMode: teacher.paymentMode ?? '',
    speciality: teacher.specializations.map((s) => s.subjectName).join(', '),
  };
}

/** The subjects of the teacher's specializations, by id or else by name; unmatched ones are skipped. */
export function initialTickedSubjectIds(
  teacher: TeacherRecord | undefined,
  subjects: ReadonlyArray<{ id: string; name: string }>,
): string[] {
  if (!teacher) return [];
  const ids: string[] = [];
  for (const spec of teacher.specializations) {
    const id = spec.subjectId || subjects.find((s) => s.name === spec.subjectName)?.id;
    if (id && !ids.includes(id)) ids.push(id);
  }
  return ids;
}

/** Lower-cases the text and capitalises the first character of each space-separated piece. */
export function toWordCapitals(value: string): string {
  return value
    .toLowerCase()
    .split(' ')
    .map((piece) => piece.charAt(0).toUpperCase() + piece.slice(1))
    .join(' ');
}

/** A typed whole number; `fallback` when the text holds none. */
export function readWholeNumber<T>(textValue: string, fallback: T): number | T {
  const n = parseInt(textValue, 10);
  return Number.isNaN(n) ? fallback : n;
}

/**
 * Whether the form asks for a full address: always for a new teacher; for a stored one only
 * when it has one (a teacher imported without a commune or a street number is edited as is).
 */
export function addressRequiredFor(
  teacher: Pick<TeacherRecord, 'streetNumber' | 'streetName' | 'commune'> | null | undefined,
): boolean {
  if (!teacher) return true;
  return [teacher.streetNumber, teacher.streetName, teacher.commune].every((part) => !!part?.trim());
}

/** The failing rules' messages by field; `scope` 'personal' checks step 1 only. */
export function validateTeacherForm(
  values: TeacherFormValues,
  scope: 'personal' | 'all',
  now: number = Date.now(),
  addressRequired = true,
): TeacherFormErrors {
  const errors: TeacherFormErrors = {};
  if (!values.firstName.trim()) errors.firstName = 'Le prénom est requis';
  if (!values.lastName.trim()) errors.lastName = 'Le nom est requis';
  if (values.birthDate) {
    const years = new Date(now).getFullYear() - parseInt(values.birthDate.slice(0, 4), 10);
    if (years < MIN_TEACHER_AGE) errors.birthDate = `L'enseignant doit avoir au moins ${MIN_TEACHER_AGE} ans`;
    else if (years > MAX_TEACHER_AGE) errors.birthDate = `L'âge maximum est de ${MAX_TEACHER_AGE} ans`;
  }
  if (!values.phone.trim()) errors.phone = 'Le téléphone est requis';
  else if (!PHONE_PATTERN.test(values.phone)) errors.phone = 'Format de téléphone invalide';
  if (values.email && !EMAIL_PATTERN.test(values.email)) errors.email = "Format d'email invalide";
  if (addressRequired) {
    if (!values.streetNumber.trim()) errors.streetNumber = 'Le numéro de la voie est requis';
    if (!values.streetName.trim()) errors.streetName = 'Le nom de la voie est requis';
    if (!values.commune.trim()) errors.commune = 'La commune est requise';
  }
  if (scope === 'personal') return errors;

  if (values.contractType === 'CDD' && !values.contractEndDate) {
    errors.contractEndDate = 'La date de fin est requise pour un CDD';
  } else if (
    values.contractType !== 'CDI' &&
    values.contractStartDate &&
    values.contractEndDate &&
    values.contractEndDate <= values.contractStartDate
  ) {
    errors.contractEndDate = 'La date de fin doit être après la date de début';
  }
  if (!(values.maxHoursPerWeek >= 1)) errors.maxHoursPerWeek = 'La charge horaire doit être positive';
  else if (values.maxHoursPerWeek > MAX_WEEKLY_HOURS)
    errors.maxHoursPerWeek = 'La charge horaire maximale est de 40h';
  return errors;
}

/** The names of the ticked subjects in ticking order, else the form's former speciality. */
export function specialityOf(
  tickedIds: readonly string[],
  subjects: ReadonlyArray<{ id: string; name: string }>,
  former: string,
): string {
  if (tickedIds.length === 0) return former;
  return tickedIds
    .map((id) => subjects.find((s) => s.id === id)?.name)
    .filter((name): name is string => name !== undefined)
    .join(', ');
}

export function buildTeacherFormData(
  values: TeacherFormValues,
  options: {
    tickedIds: readonly string[];
    subjects: ReadonlyArray<{ id: string; name: string }>;
    schoolId: string;
    uploadedDocuments: UploadedTeacherDocument[];
  },
): TeacherFormData {
  const data: TeacherFormData = {
    firstName: values.firstName,
    lastName: values.lastName,
    gender: values.gender,
    phone: values.phone,
    category: values.category || 'ENSEIGNANT_TITULAIRE',
    contractType: values.contractType || 'CDI',
    maxHoursPerWeek: values.maxHoursPerWeek,
    schoolId: options.schoolId,
  };
  const optional: Array<keyof TeacherFormValues & keyof TeacherFormData> = [
    'postName',
    'birthDate',
    'birthPlace',
    'provinceOrigine',
    'email',
    'streetNumber',
    'streetName',
    'neighborhood',
    'commune',
    'photoUrl',
    'contractStartDate',
  ];
  const out = data as unknown as Record<string, unknown>;
  for (const key of optional) {
    if (values[key]) out[key] = values[key];
  }
  if (values.contractType !== 'CDI' && values.contractEndDate) data.contractEndDate = values.contractEndDate;
  if (values.salary) data.salary = values.salary;
  if (values.paymentMode) data.paymentMode = values.paymentMode;
  const speciality = specialityOf(options.tickedIds, options.subjects, values.speciality);
  if (speciality) data.speciality = speciality;
  if (options.tickedIds.length > 0) data.subjectIds = [...options.tickedIds];
  if (options.uploadedDocuments.length > 0) data.uploadedDocuments = options.uploadedDocuments;
  return data;
}

/** A photo's problem, or null when it may be cropped. */
export function checkPhotoFile(file: Pick<File, 'name' | 'type' | 'size'>): string | null {
  const extension = file.name.includes('.') ? file.name.split('.').pop()!.toLowerCase() : '';
  const typeOk = ['image/png', 'image/jpeg', 'image/jpg'].includes(file.type);
  if (!typeOk || !['png', 'jpg', 'jpeg'].includes(extension))
    return 'Format accepté : PNG, JPEG ou JPG uniquement';
  if (file.size > MAX_PHOTO_BYTES) return "L'image ne doit pas dépasser 5MB";
  return null;
}

/** The text shown for a failed photo upload. */
export function photoUploadErrorText(error: unknown): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  if (message === 'Authentication required') return 'Session expirée. Veuillez vous reconnecter.';
  if (message.includes('Failed to fetch') || message.includes('NetworkError'))
    return 'Serveur non disponible. La photo sera ajoutée manuellement.';
  return message || "Erreur lors de l'upload de la photo";
}

export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

export function documentIcon(fileName: string): string {
  const extension = fileName.includes('.') ? fileName.split('.').pop()!.toLowerCase() : '';
  if (extension === 'pdf') return '📄';
  if (['jpg', 'jpeg', 'png', 'gif', 'webp'].includes(extension)) return '🖼️';
  if (['doc', 'docx'].includes(extension)) return '📝';
  return '📎';
}

export function pendingDocumentId(now: number = Date.now(), random: () => number = Math.random): string {
  let suffix = '';
  while (suffix.length < 9) suffix += Math.floor(random() * 36).toString(36);
  return `doc-${now}-${suffix}`;
}

/** The document types offered for upload: every one but the identity photo. */
export const UPLOADABLE_DOCUMENT_TYPES = TEACHER_DOCUMENT_TYPES.filter((t) => t !== 'PHOTO');
