import {
  UPDATE_STUDENT_FIELDS,
  type UpdateStudentField,
  type UpdateStudentInput,
} from '../../api/studentOperations';
import type { DetailedStudent, ProfileStudent } from '../../types/students';

export interface StudentEditFormData {
  lastName: string;
  postName: string;
  firstName: string;
  gender: string;
  birthDate: string;
  birthPlace: string;
  birthProvince: string;
  nationality: string;
  birthCertificateNumber: string;
  address: string;
  commune: string;
  city: string;
  province: string;
  classId: string;
  entryMotif: string;
  previousSchool: string;
  previousClass: string;
  previousResult: string;
  bloodGroup: string;
  allergies: string;
  medicalConditions: string;
  emergencyContact: string;
  notes: string;
}

export type StudentEditField = keyof StudentEditFormData;
export type StudentEditErrors = Partial<Record<string, string>>;

export const GENDER_OPTIONS = [
  { value: 'M', label: 'Masculin' },
  { value: 'F', label: 'Féminin' },
] as const;

export const BLOOD_GROUP_OPTIONS = [
  { value: '', label: '--' },
  ...['A+', 'A-', 'B+', 'B-', 'AB+', 'AB-', 'O+', 'O-'].map((g) => ({ value: g, label: g })),
];

export const ENTRY_MOTIF_OPTIONS = [
  { value: '', label: '--' },
  { value: 'NOUVEAU', label: 'Nouveau' },
  { value: 'TRANSFERT', label: 'Transfert' },
  { value: 'REDOUBLANT', label: 'Redoublant' },
  { value: 'REINTEGRATION', label: 'Réintégration' },
];

type Source = Partial<Record<string, unknown>>;

const present = (value: unknown): value is string => value !== null && value !== undefined;

/** The detailed record's value when it has one (an empty text counts), else the given record's. */
function pick(detailed: Source | undefined, given: Source, field: string): string | undefined {
  const d = detailed?.[field];
  if (present(d)) return String(d);
  const g = given[field];
  return present(g) ? String(g) : undefined;
}

function detailedOnly(detailed: Source | undefined, field: string): string {
  const d = detailed?.[field];
  return present(d) ? String(d) : '';
}

export function buildStudentEditForm(
  given: ProfileStudent,
  detailed: DetailedStudent | undefined,
): StudentEditFormData {
  const g = given as unknown as Source;
  const d = detailed as unknown as Source | undefined;
  const both = (field: string) => pick(d, g, field) ?? '';
  return {
    lastName: both('lastName'),
    postName: both('postName'),
    firstName: both('firstName'),
    gender: both('gender') || 'M',
    birthDate: both('birthDate').split('T')[0],
    birthPlace: both('birthPlace'),
    birthProvince: detailedOnly(d, 'birthProvince'),
    nationality: detailedOnly(d, 'nationality'),
    birthCertificateNumber: detailedOnly(d, 'birthCertificateNumber'),
    address: both('address'),
    commune: detailedOnly(d, 'commune'),
    city: detailedOnly(d, 'city'),
    province: detailedOnly(d, 'province'),
    classId: detailed?.class?.id ?? given.classId ?? '',
    entryMotif: both('entryMotif'),
    previousSchool: detailedOnly(d, 'previousSchool'),
    previousClass: detailedOnly(d, 'previousClass'),
    previousResult: both('previousResult'),
    bloodGroup: both('bloodGroup'),
    allergies: both('allergies'),
    medicalConditions: detailedOnly(d, 'medicalConditions'),
    emergencyContact: detailedOnly(d, 'emergencyContact'),
    notes: detailedOnly(d, 'notes'),
  };
}

export function isDirty(values: StudentEditFormData, initial: StudentEditFormData): boolean {
  return (Object.keys(initial) as StudentEditField[]).some((field) => values[field] !== initial[field]);
}

/**
 * The changed fields with their values; an emptied field is sent as null, which clears it
 * (the required ones never reach here empty: the form refuses them first).
 */
export function buildUpdateInput(
  values: StudentEditFormData,
  initial: StudentEditFormData,
): UpdateStudentInput {
  const input: UpdateStudentInput = {};
  for (const field of UPDATE_STUDENT_FIELDS) {
    const value = values[field];
    if (value !== initial[field]) input[field] = value.trim() === '' ? null : value;
  }
  return input;
}

const EDIT_FIELD_LABELS: Record<UpdateStudentField, string> = {
  firstName: 'Prénom',
  lastName: 'Nom',
  postName: 'Post-nom',
  gender: 'Genre',
  birthDate: 'Date de naissance',
  birthPlace: 'Lieu de naissance',
  birthProvince: "Province d'origine",
  nationality: 'Nationalité',
  address: 'Adresse',
  commune: 'Commune',
  city: 'Ville',
  province: 'Province',
  classId: 'Classe',
  entryMotif: "Motif d'entrée",
  previousSchool: 'École précédente',
  previousResult: 'Résultat précédent',
  previousClass: 'Classe précédente',
  bloodGroup: 'Groupe sanguin',
  allergies: 'Allergies',
  medicalConditions: 'Conditions médicales',
  emergencyContact: "Contact d'urgence",
  notes: 'Notes',
};

// Compared without case and outer spaces: a service may store a name in capitals.
const storedText = (field: UpdateStudentField, value: unknown) => {
  const text = value === null || value === undefined ? '' : String(value);
  return field === 'birthDate' ? text.split('T')[0] : text.trim().toLowerCase();
};

/**
 * The labels of the sent fields that the answered record does not hold as sent: a save is
 * "enregistrée" only for what the service changed. Without a record, every sent field.
 */
export function unsavedFields(
  input: UpdateStudentInput,
  answered: Record<string, unknown> | null | undefined,
) {
  return (Object.keys(input) as UpdateStudentField[])
    .filter((field) => !answered || storedText(field, answered[field]) !== storedText(field, input[field]))
    .map((field) => EDIT_FIELD_LABELS[field]);
}

export function hasChanges(values: StudentEditFormData, initial: StudentEditFormData): boolean {
  return UPDATE_STUDENT_FIELDS.some((field) => values[field] !== initial[field]);
}
