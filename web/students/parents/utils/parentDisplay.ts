import type { Parent } from '../types/parents';
import { nameInitials } from '../../../app/lib/text';

export const PARENT_RELATIONSHIP_LABELS: Record<string, string> = {
  PERE: 'Père',
  MERE: 'Mère',
  TUTEUR: 'Tuteur légal',
  TUTRICE: 'Tutrice légale',
  GRAND_PERE: 'Grand-père',
  GRAND_MERE: 'Grand-mère',
  ONCLE: 'Oncle',
  TANTE: 'Tante',
  FRERE: 'Frère aîné',
  SOEUR: 'Sœur aînée',
  AUTRE: 'Autre',
};

/** The label of a relationship id; an unknown id is shown as given. */
export function relationshipLabel(relationship: string | null | undefined): string {
  if (!relationship) return PARENT_RELATIONSHIP_LABELS.AUTRE;
  return PARENT_RELATIONSHIP_LABELS[relationship] ?? relationship;
}

export interface ParentNameFields {
  firstName?: string | null;
  lastName?: string | null;
  postName?: string | null;
}

export function formatParentName(parent: ParentNameFields): string {
  return [parent.lastName ?? '', parent.postName ?? '', parent.firstName ?? '']
    .filter((part) => part !== '')
    .join(' ');
}

export function formatPhone(phone: string | null | undefined): string {
  const text = phone ?? '';
  const digits = text.replace(/\D/g, '');
  if (digits.length === 12 && digits.startsWith('243'))
    return `+243 ${digits.slice(3, 5)} ${digits.slice(5, 8)} ${digits.slice(8)}`;
  if (digits.length === 10) return `${digits.slice(0, 3)} ${digits.slice(3, 6)} ${digits.slice(6)}`;
  return text;
}

export function hasActiveChild(parent: Pick<Parent, 'children'>): boolean {
  return parent.children.some((child) => child.student.status === 'ACTIF');
}

/** First letters of the first and last name. */
export function initialsOf(person: { firstName?: string | null; lastName?: string | null }): string {
  return nameInitials(person.firstName, person.lastName);
}
