// The student vocabulary shared by the students pages, the enrolment wizard and
// the teacher form: statuses, entry motives, provinces, name and age rules.

export type StudentStatus = 'NOUVEAU' | 'ACTIF' | 'SUSPENDU' | 'TRANSFERE' | 'DIPLOME' | 'ARCHIVE' | 'EXCLU';
export type EntryMotif = 'NOUVEAU' | 'TRANSFERT' | 'REDOUBLANT' | 'REINTEGRATION';

export const PROVINCES = [
  'Kinshasa',
  'Kongo Central',
  'Kwango',
  'Kwilu',
  'Mai-Ndombe',
  'Kasaï',
  'Kasaï Central',
  'Kasaï Oriental',
  'Lomami',
  'Sankuru',
  'Maniema',
  'Sud-Kivu',
  'Nord-Kivu',
  'Ituri',
  'Haut-Uélé',
  'Tshopo',
  'Bas-Uélé',
  'Nord-Ubangi',
  'Mongala',
  'Sud-Ubangi',
  'Équateur',
  'Tshuapa',
  'Tanganyika',
  'Haut-Lomami',
  'Lualaba',
  'Haut-Katanga',
] as const;

export type Province = (typeof PROVINCES)[number];

export const STUDENT_STATUS_LABELS: Record<StudentStatus, string> = {
  NOUVEAU: 'Nouveau',
  ACTIF: 'Actif',
  SUSPENDU: 'Suspendu',
  TRANSFERE: 'Transféré',
  DIPLOME: 'Diplômé',
  ARCHIVE: 'Archivé',
  EXCLU: 'Exclu',
};

export interface StatusColor {
  bg: string;
  text: string;
}

// Written out in full so the stylesheet build sees every class.
export const STUDENT_STATUS_COLORS: Record<StudentStatus, StatusColor> = {
  NOUVEAU: { bg: 'bg-amber-100 dark:bg-amber-900/30', text: 'text-amber-700 dark:text-amber-300' },
  ACTIF: { bg: 'bg-green-100 dark:bg-green-900/30', text: 'text-green-700 dark:text-green-300' },
  SUSPENDU: { bg: 'bg-orange-100 dark:bg-orange-900/30', text: 'text-orange-700 dark:text-orange-300' },
  TRANSFERE: { bg: 'bg-purple-100 dark:bg-purple-900/30', text: 'text-purple-700 dark:text-purple-300' },
  DIPLOME: { bg: 'bg-indigo-100 dark:bg-indigo-900/30', text: 'text-indigo-700 dark:text-indigo-300' },
  ARCHIVE: { bg: 'bg-gray-100 dark:bg-gray-900/30', text: 'text-gray-700 dark:text-gray-300' },
  EXCLU: { bg: 'bg-red-100 dark:bg-red-900/30', text: 'text-red-700 dark:text-red-300' },
};

export const ENTRY_MOTIF_LABELS: Record<EntryMotif, string> = {
  NOUVEAU: 'Nouveau',
  TRANSFERT: 'Transfert',
  REDOUBLANT: 'Redoublant',
  REINTEGRATION: 'Réintégration',
};

export interface StudentNameFields {
  lastName: string;
  postName?: string | null;
  firstName: string;
}

export function formatStudentFullName(student: StudentNameFields): string {
  return student.postName
    ? `${student.lastName} ${student.postName} ${student.firstName}`
    : `${student.lastName} ${student.firstName}`;
}

/**
 * The calendar day of a birth date: only the part before "T" counts, read as a
 * local day, so a date-time of the service never shifts the birthday by the
 * time zone. Other texts are read as the date library reads them.
 */
function birthDay(birthDate: string | Date): Date {
  if (birthDate instanceof Date) return birthDate;
  const day = /^(\d{4})-(\d{2})-(\d{2})(?:T|$)/.exec(birthDate);
  return day ? new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3])) : new Date(birthDate);
}

/** Age in whole years on `today`. */
export function computeAge(birthDate: string | Date, today: Date = new Date()): number {
  const birth = birthDay(birthDate);
  let age = today.getFullYear() - birth.getFullYear();
  const month = today.getMonth() - birth.getMonth();
  if (month < 0 || (month === 0 && today.getDate() < birth.getDate())) age -= 1;
  return age;
}
