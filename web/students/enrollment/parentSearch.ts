import { nameInitials } from '../../app/lib/text';

/** The fields of a GetParents row that the parent step and the confirmation step read. */
export interface EnrollmentParentRow {
  id: string;
  firstName?: string | null;
  lastName?: string | null;
  postName?: string | null;
  phone?: string | null;
  email?: string | null;
  profession?: string | null;
  nationalId?: string | null;
  nationalIdType?: string | null;
  address?: string | null;
  streetNumber?: string | null;
  streetName?: string | null;
  neighborhood?: string | null;
  commune?: string | null;
  city?: string | null;
}

export const PARENT_SEARCH_LIMIT = 10;

/** Names match without regard to case; a phone is compared as stored. */
export function searchEnrollmentParents<T extends EnrollmentParentRow>(
  rows: readonly T[],
  search: string,
): T[] {
  if (!search) return rows.slice(0, PARENT_SEARCH_LIMIT);
  const needle = search.toLowerCase();
  return rows
    .filter(
      (row) =>
        (row.firstName ?? '').toLowerCase().includes(needle) ||
        (row.lastName ?? '').toLowerCase().includes(needle) ||
        (row.phone ?? '').includes(needle),
    )
    .slice(0, PARENT_SEARCH_LIMIT);
}

export function parentInitials(row: { firstName?: string | null; lastName?: string | null }): string {
  return nameInitials(row.firstName, row.lastName);
}

const phoneDigits = (phone: string | null | undefined) => {
  const digits = (phone ?? '').replace(/\D/g, '');
  // +243 81… and 081… are the same number.
  return digits.startsWith('243') ? digits.slice(3) : digits.replace(/^0/, '');
};

/** A parent of the school with the same phone number, offered before a new one is created. */
export function parentWithPhone(
  rows: readonly EnrollmentParentRow[],
  phone: string | null | undefined,
): EnrollmentParentRow | undefined {
  const wanted = phoneDigits(phone);
  if (wanted.length < 6) return undefined;
  return rows.find((row) => phoneDigits(row.phone) === wanted);
}
