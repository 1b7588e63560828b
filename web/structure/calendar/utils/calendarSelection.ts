import type { AcademicYear, DeletableItemType, ExamPeriod, Holiday, Semester, Term } from '../types/calendar';
import { sortByStart } from './calendarDates';

/** The service's current year: its own answer, else the first listed year marked current. */
export function findCurrentYear(
  years: readonly AcademicYear[],
  myCurrent: AcademicYear | null | undefined,
): AcademicYear | null {
  return myCurrent ?? years.find((y) => y.isCurrent) ?? null;
}

/** The listed year with the selected id, else the current year, else none. */
export function findShownYear(
  years: readonly AcademicYear[],
  selectedId: string | null,
  current: AcademicYear | null,
): AcademicYear | null {
  return (selectedId ? years.find((y) => y.id === selectedId) : undefined) ?? current ?? null;
}

export interface SortedYear {
  terms: Term[];
  semesters: Semester[];
  holidays: Holiday[];
  examPeriods: ExamPeriod[];
}

/** Sorted copies of the shown year's lists; the records themselves are untouched. */
export function sortYear(year: AcademicYear | null): SortedYear {
  return {
    terms: sortByStart(year?.terms),
    semesters: sortByStart(year?.semesters),
    holidays: sortByStart(year?.holidays),
    examPeriods: sortByStart(year?.examPeriods),
  };
}

/** Which add buttons a year offers: terms and semesters never mix. */
export function periodButtons(year: Pick<AcademicYear, 'terms' | 'semesters'>): {
  term: boolean;
  semester: boolean;
} {
  return { term: year.semesters.length === 0, semester: year.terms.length === 0 };
}

const NAME_LIMIT = 50;

export function itemDeletionMessage(name: string | null | undefined): string {
  const shown = !name ? 'cet élément' : name.length > NAME_LIMIT ? `${name.slice(0, NAME_LIMIT)}...` : name;
  return `Êtes-vous sûr de vouloir supprimer « ${shown} » ? Cette action est irréversible.`;
}

export const ITEM_DELETED_TOAST: Record<DeletableItemType, string> = {
  term: 'Trimestre supprimé',
  semester: 'Semestre supprimé',
  holiday: 'Congé supprimé',
  examPeriod: "Période d'examen supprimée",
};

export type CreateButtonState = { enabled: boolean; title: string };

/** "Nouvelle année": one year at a time, and never offline. */
export function newYearButton(yearCount: number, isOffline: boolean): CreateButtonState {
  if (isOffline) return { enabled: false, title: 'Action non disponible hors ligne' };
  if (yearCount > 0)
    return { enabled: false, title: "Supprimez l'année en cours pour en créer une nouvelle" };
  return { enabled: true, title: 'Créer une nouvelle année scolaire' };
}
