import type { Parent } from '../types/parents';
import { EMAIL_PATTERN } from '../../../app/lib/contact';

export const PARENT_PROFESSIONS = [
  'Enseignant(e)',
  'Commerçant(e)',
  'Fonctionnaire',
  'Médecin',
  'Infirmier(ère)',
  'Ingénieur(e)',
  'Agriculteur(trice)',
  'Artisan(e)',
  'Chauffeur',
  'Entrepreneur(e)',
  'Avocat(e)',
  'Comptable',
  'Militaire',
  'Policier(ère)',
  'Pasteur',
  'Agent de sécurité',
  'Journaliste',
  'Sans emploi',
  'Retraité(e)',
  'Autre',
] as const;

export interface ParentFormValues {
  lastName: string;
  postName: string;
  firstName: string;
  gender: string;
  profession: string;
  employer: string;
  nationalId: string;
  phone: string;
  email: string;
  address: string;
  nationalIdType: string;
}

export type ParentFormErrors = Partial<Record<keyof ParentFormValues, string>>;
export type ParentFormTab = 'info' | 'contact' | 'children';

export function parentFormValues(parent: Parent | null | undefined): ParentFormValues {
  return {
    lastName: parent?.lastName ?? '',
    postName: parent?.postName ?? '',
    firstName: parent?.firstName ?? '',
    gender: parent?.gender || 'M',
    profession: parent?.profession ?? '',
    employer: parent?.employer ?? '',
    nationalId: parent?.nationalId ?? '',
    phone: parent?.phone ?? '',
    email: parent?.email ?? '',
    address: parent?.address ?? '',
    nationalIdType: parent?.nationalIdType ?? '',
  };
}

/** 243 and nine digits, 0 and nine digits, or nine digits; separators ignored. */
export function isValidPhone(phone: string): boolean {
  const digits = phone.replace(/\D/g, '');
  if (digits.startsWith('243')) return digits.length === 12;
  if (digits.startsWith('0')) return digits.length === 10;
  return digits.length === 9;
}

export function validateParentForm(values: ParentFormValues): ParentFormErrors {
  const errors: ParentFormErrors = {};
  if (!values.lastName.trim()) errors.lastName = 'Le nom est requis';
  if (!values.firstName.trim()) errors.firstName = 'Le prénom est requis';
  if (!values.phone.trim()) errors.phone = 'Le téléphone est requis';
  else if (!isValidPhone(values.phone)) errors.phone = 'Numéro de téléphone invalide';
  if (values.email !== '' && !EMAIL_PATTERN.test(values.email)) errors.email = 'Email invalide';
  return errors;
}

/** The tab that shows the first failing field group. */
export function tabOfErrors(errors: ParentFormErrors): ParentFormTab | null {
  if (errors.lastName || errors.firstName) return 'info';
  if (Object.keys(errors).length > 0) return 'contact';
  return null;
}
