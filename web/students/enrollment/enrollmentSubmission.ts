import type { PrintableCredential } from '../credentials/types/credentials';
import type {
  CheckStudentDuplicatesData,
  EnrollStudentInput,
  EnrollStudentWithParentInput,
  EnrollmentAnswer,
  NewParentInput,
} from './api/enrollmentOperations';
import type { EnrollmentFormData } from './formModel';

/** What the result dialog shows after an enrolment the service accepted. */
export interface EnrollmentOutcome {
  status: string;
  studentCode?: string;
  studentFullName: string;
  className?: string;
  warnings?: string[];
  schoolName?: string;
  studentCredentials?: PrintableCredential;
  parentCredentials?: PrintableCredential;
}

export interface AddressParts {
  streetNumber?: string | null;
  streetName?: string | null;
  neighborhood?: string | null;
  commune?: string | null;
  city?: string | null;
}

const joinParts = (parts: (string | null | undefined | false)[]): string | undefined => {
  const text = parts.filter((part): part is string => typeof part === 'string' && part !== '').join(', ');
  return text === '' ? undefined : text;
};

/** The pupil's address text: number, street, "Q/" neighbourhood, "C/" commune; never the city. */
export function studentAddressText(parts: AddressParts): string | undefined {
  return joinParts([
    parts.streetNumber,
    parts.streetName,
    parts.neighborhood ? `Q/${parts.neighborhood}` : undefined,
    parts.commune ? `C/${parts.commune}` : undefined,
  ]);
}

/** A parent's (and the confirmation step's) address text, city included. */
export function fullAddressText(parts: AddressParts): string | undefined {
  return joinParts([
    parts.streetNumber ? `N°${parts.streetNumber}` : undefined,
    parts.streetName,
    parts.neighborhood ? `Q/${parts.neighborhood}` : undefined,
    parts.commune ? `C/${parts.commune}` : undefined,
    parts.city,
  ]);
}

/** Leaves out the keys whose value is undefined, so they are absent from the JSON. */
function compact<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}

const nonEmpty = (value: string | null | undefined): string | undefined =>
  value === null || value === undefined || value === '' ? undefined : value;

function commonInput(form: EnrollmentFormData, schoolId: string): EnrollStudentInput {
  return compact<EnrollStudentInput>({
    schoolId,
    photo: form.photoUrl ?? undefined,
    firstName: form.firstName,
    lastName: form.lastName,
    postName: nonEmpty(form.postName),
    gender: form.gender,
    birthDate: form.birthDate,
    birthPlace: form.birthPlace,
    birthProvince: nonEmpty(form.birthProvince),
    nationality: form.nationality,
    address: studentAddressText(form),
    commune: nonEmpty(form.commune),
    city: nonEmpty(form.city),
    classId: form.classId,
    entryMotif: form.entryMotif,
    previousSchool: nonEmpty(form.previousSchool),
    previousResult: nonEmpty(form.previousResult),
    previousClass: nonEmpty(form.previousClass),
    academicYear: form.academicYear,
    paymentReceived: form.paymentReceived,
    ...(form.paymentReceived
      ? {
          enrollmentFee: form.paymentAmount,
          paymentMode: form.paymentMode,
          paymentReference: nonEmpty(form.paymentReference),
        }
      : {}),
  });
}

export function buildEnrollStudentInput(form: EnrollmentFormData, schoolId: string): EnrollStudentInput {
  return compact<EnrollStudentInput>({
    ...commonInput(form, schoolId),
    parentId: form.parentId ?? undefined,
    relationship: nonEmpty(form.parentRelationship),
  });
}

export function buildEnrollStudentWithParentInput(
  form: EnrollmentFormData,
  schoolId: string,
): EnrollStudentWithParentInput {
  const parent = form.newParent;
  const address: AddressParts = form.parentSameAddress ? form : parent;
  const relationship = nonEmpty(form.parentRelationship);
  const newParent = compact<NewParentInput>({
    firstName: parent.firstName,
    lastName: parent.lastName,
    postName: nonEmpty(parent.postName),
    gender: nonEmpty(parent.gender),
    birthDate: nonEmpty(parent.birthDate),
    phone: parent.phone,
    email: nonEmpty(parent.email),
    profession: nonEmpty(parent.profession),
    nationalId: nonEmpty(parent.nationalId),
    nationalIdType: nonEmpty(parent.nationalIdType),
    address: fullAddressText(address),
    streetNumber: nonEmpty(address.streetNumber),
    streetName: nonEmpty(address.streetName),
    neighborhood: nonEmpty(address.neighborhood),
    commune: nonEmpty(address.commune),
    city: nonEmpty(address.city),
    relationship,
  });
  return compact<EnrollStudentWithParentInput>({ ...commonInput(form, schoolId), relationship, newParent });
}

/** The warning that stops the first "Suivant", or null when the pupil looks new. */
export function duplicateWarning(
  result: NonNullable<CheckStudentDuplicatesData['checkStudentDuplicates']>,
  pupil: { lastName: string; firstName: string },
): string | null {
  if (result.hasDuplicate) {
    return `Un élève identique existe déjà : ${pupil.lastName} ${pupil.firstName}. Vérifiez avant de continuer.`;
  }
  const candidates = result.potentialDuplicates ?? [];
  if (candidates.length > 0) {
    return `Doublons potentiels : ${candidates.map((c) => `${c.lastName} ${c.firstName}`).join(', ')}`;
  }
  return null;
}

export function buildEnrollmentOutcome(
  answer: EnrollmentAnswer,
  form: EnrollmentFormData,
  withNewParent: boolean,
  schoolName: string | undefined,
): EnrollmentOutcome {
  const studentFullName = `${form.firstName} ${form.lastName}`.trim();
  const outcome: EnrollmentOutcome = {
    status: answer.enrollment?.status || 'VALIDEE',
    studentCode: answer.student?.studentCode ?? undefined,
    className: answer.enrollment?.toClassName ?? undefined,
    warnings: answer.warnings ?? undefined,
    studentFullName,
    schoolName: schoolName || undefined,
  };
  if (answer.credentials) {
    outcome.studentCredentials = {
      label: 'Élève',
      fullName: studentFullName,
      loginId10: answer.credentials.studentId10,
      provisionalPassword: answer.credentials.provisionalPassword,
      passwordExpiresAt: answer.credentials.passwordExpiresAt,
    };
  }
  if (withNewParent && answer.parentCredentials) {
    outcome.parentCredentials = {
      label: 'Parent',
      fullName: `${form.newParent.firstName} ${form.newParent.lastName}`.trim(),
      loginId10: answer.parentCredentials.parentId10,
      provisionalPassword: answer.parentCredentials.provisionalPassword,
      passwordExpiresAt: answer.parentCredentials.passwordExpiresAt,
    };
  }
  return outcome;
}
