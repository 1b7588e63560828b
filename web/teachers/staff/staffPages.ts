/** The pages a staff member may be allowed to open, in the order offered. */
export const STAFF_PAGE_OPTIONS = [
  { key: 'dashboard', label: 'Tableau de bord' },
  { key: 'students', label: 'Élèves' },
  { key: 'classes', label: 'Classes' },
  { key: 'matieres', label: 'Matières' },
  { key: 'teachers', label: 'Enseignants' },
  { key: 'parents', label: 'Parents' },
  { key: 'schedule', label: 'Emploi du temps' },
  { key: 'grades', label: 'Notes & Évaluations' },
  { key: 'attendance', label: 'Présences' },
  { key: 'reports', label: 'Bulletins' },
  { key: 'messaging', label: 'Messagerie' },
  { key: 'finances', label: 'Finances' },
  { key: 'analytics', label: 'Statistiques' },
  { key: 'calendar', label: 'Calendrier' },
  { key: 'coherence', label: 'Cohérence' },
] as const;

export type StaffPageKey = (typeof STAFF_PAGE_OPTIONS)[number]['key'];

export const ALL_STAFF_PAGE_KEYS: string[] = STAFF_PAGE_OPTIONS.map((option) => option.key);

const plural = (count: number) => (count === 1 ? '' : 's');

/** "1 membre du personnel", "0 membres du personnel". */
export function staffCountLine(count: number): string {
  return `${count} membre${plural(count)} du personnel`;
}

/** "1 page sélectionnée", "2 pages sélectionnées". */
export function selectedPagesLine(count: number): string {
  const s = plural(count);
  return `${count} page${s} sélectionnée${s}`;
}

/** Removes a chosen key, or appends it at the end of the choice. */
export function togglePageKey(chosen: readonly string[], key: string): string[] {
  return chosen.includes(key) ? chosen.filter((k) => k !== key) : [...chosen, key];
}

/** Order alone is no change: the keys are compared as sorted lists. */
export function permissionsChanged(
  chosen: readonly string[],
  original: readonly string[] | null | undefined,
): boolean {
  const a = [...chosen].sort();
  const b = [...(original ?? [])].sort();
  return a.length !== b.length || a.some((key, i) => key !== b[i]);
}

export { nameInitials as staffInitials } from '../../app/lib/text';

const CREATED_AT_FORMAT = new Intl.DateTimeFormat('fr-FR', {
  day: '2-digit',
  month: 'short',
  year: 'numeric',
});

/** "05 mars 2025"; nothing for a missing or unreadable date. */
export function formatStaffCreatedAt(value: string | null | undefined): string {
  if (!value) return '';
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? '' : CREATED_AT_FORMAT.format(date);
}
