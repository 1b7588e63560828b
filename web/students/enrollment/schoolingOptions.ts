import { CYCLE_LABELS, LEVEL_LABELS, getLevelsForCycle } from '../../app/domain/formatClassDisplay';
import type { EnrollmentOption } from './formModel';

/** The fields of a school class that the schooling step reads. */
export interface EnrollmentClass {
  id: string;
  name: string;
  cycle?: string | null;
  niveau?: string | null;
  division?: string | null;
  section?: string | null;
  isActive?: boolean | null;
}

/** Archived classes of past years take no new pupil: the service refuses them. */
export function openEnrollmentClasses<T extends EnrollmentClass>(classes: readonly T[]): T[] {
  return classes.filter((c) => c.isActive !== false);
}

export const TERMINAL_CYCLE = 'HUMANITES';
const TERMINAL_LEVEL_IDS = new Set(['1ERE_TERMINAL', '2EME_TERMINAL', '3EME_TERMINAL', '4EME_TERMINAL']);

const upper = (value: string | null | undefined): string => (value ?? '').toUpperCase();

const distinctSorted = (values: string[]): string[] => [...new Set(values)].sort();

export function enrollmentCycleOptions(enabledCycles: readonly string[]): EnrollmentOption[] {
  return enabledCycles
    .filter((cycle) => cycle !== 'SECONDAIRE')
    .map((cycle) => ({ value: cycle, label: CYCLE_LABELS[cycle] ?? cycle }));
}

export function enrollmentLevelOptions(cycle: string): EnrollmentOption[] {
  if (!cycle) return [];
  return getLevelsForCycle(cycle).map((level) => ({ value: level, label: LEVEL_LABELS[level] ?? level }));
}

/**
 * Sections offered for the terminal cycle, found on the school's classes, as stored: the
 * school's section labels are looked up by the stored id. Ids differing only in case are
 * one section (classes are matched on the upper-cased section).
 */
export function enrollmentSectionValues(classes: readonly EnrollmentClass[]): string[] {
  const byUpper = new Map<string, string>();
  for (const c of classes) {
    if (!c.section || !(c.cycle === TERMINAL_CYCLE || TERMINAL_LEVEL_IDS.has(c.niveau ?? ''))) continue;
    if (!byUpper.has(upper(c.section))) byUpper.set(upper(c.section), c.section);
  }
  return [...byUpper.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)).map(([, stored]) => stored);
}

/** Divisions of the chosen level (and section, for the terminal cycle). */
export function enrollmentDivisionValues(
  classes: readonly EnrollmentClass[],
  cycle: string,
  niveau: string,
  section: string,
): string[] {
  if (!cycle || !niveau) return [];
  const wantedSection = cycle === TERMINAL_CYCLE && section ? upper(section) : null;
  return distinctSorted(
    classes
      .filter((c) => c.niveau === niveau && (wantedSection === null || upper(c.section) === wantedSection))
      .map((c) => upper(c.division))
      .filter((division) => division !== ''),
  );
}

export interface ClassChoice {
  cycle: string;
  niveau: string;
  division: string;
  filiere: string;
}

/** Whether every choice that identifies a class is made. */
export function isClassChoiceComplete(choice: ClassChoice): boolean {
  return Boolean(
    choice.cycle && choice.niveau && choice.division && (choice.cycle !== TERMINAL_CYCLE || choice.filiere),
  );
}

/** The first class matching the choices, or undefined when none does or a choice is missing. */
export function findEnrollmentClass(
  classes: readonly EnrollmentClass[],
  choice: ClassChoice,
): EnrollmentClass | undefined {
  if (!isClassChoiceComplete(choice)) return undefined;
  const division = upper(choice.division).trim();
  const terminal = choice.cycle === TERMINAL_CYCLE;
  const section = upper(choice.filiere).trim();
  return classes.find(
    (c) =>
      c.niveau === choice.niveau &&
      upper(c.division) === division &&
      (!terminal || upper(c.section) === section),
  );
}

/** The class id the form should hold for the choices made. */
export function resolveEnrollmentClassId(classes: readonly EnrollmentClass[], choice: ClassChoice): string {
  return findEnrollmentClass(classes, choice)?.id ?? '';
}
