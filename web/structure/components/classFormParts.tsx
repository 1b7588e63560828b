import type { ReactNode } from 'react';
import type { TeacherChoice } from '../types/classes';

/** "{n} one" or "{n} many" (n above 1). */
export const countOf = (n: number, one: string, many: string) => `${n} ${n > 1 ? many : one}`;

/** "{a} nouvelle(s)" and "{b} existante(s)", each only when above 0, joined by ", ". */
export function divisionCounts(fresh: number, existing: number): string {
  return [
    fresh > 0 ? countOf(fresh, 'nouvelle', 'nouvelles') : '',
    existing > 0 ? countOf(existing, 'existante', 'existantes') : '',
  ]
    .filter(Boolean)
    .join(', ');
}

/** One option per teacher, by first and last name. */
export function TeacherOptions({
  teachers,
}: {
  teachers: readonly Pick<TeacherChoice, 'id' | 'firstName' | 'lastName'>[];
}) {
  return (
    <>
      {teachers.map((t) => (
        <option key={t.id} value={t.id}>
          {t.firstName} {t.lastName}
        </option>
      ))}
    </>
  );
}

interface DivisionLetterProps {
  letter: string;
  chosen: boolean;
  /** A class with this letter exists already. */
  known: boolean;
  knownHint: string;
  label?: string;
  compact?: boolean;
  onToggle: () => void;
}

/** A division letter toggle; an existing class's letter is marked, differently when chosen. */
export function DivisionLetter({
  letter,
  chosen,
  known,
  knownHint,
  label,
  compact,
  onToggle,
}: DivisionLetterProps) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      aria-label={label}
      title={known ? knownHint : undefined}
      onClick={onToggle}
      className={`${compact ? 'h-9 w-9 text-sm' : 'h-10 w-10'} rounded-lg border-2 font-semibold ${
        chosen && known
          ? 'border-amber-500 bg-amber-100 text-amber-800'
          : chosen
            ? 'border-blue-600 bg-blue-600 text-white'
            : known
              ? 'border-dashed border-amber-400 text-amber-700'
              : 'border-gray-300 text-gray-700 dark:border-gray-600 dark:text-gray-200'
      }`}
    >
      {letter}
    </button>
  );
}

export const control =
  'w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:ring-2 focus:ring-blue-500 focus:outline-none dark:border-gray-600 dark:bg-gray-800 dark:text-white';

export function Field({
  label,
  error,
  hint,
  children,
}: {
  label: ReactNode;
  error?: string;
  hint?: ReactNode;
  children: ReactNode;
}) {
  return (
    <label className="flex flex-col gap-1 text-sm font-medium text-gray-700 dark:text-gray-300">
      {label}
      {children}
      {error && (
        <span role="alert" className="text-xs font-normal text-red-600">
          {error}
        </span>
      )}
      {!error && hint}
    </label>
  );
}

export function Block({ title, children }: { title: ReactNode; children: ReactNode }) {
  return (
    <section className="space-y-3">
      <h3 className="text-sm font-semibold tracking-wide text-gray-500 uppercase dark:text-gray-400">
        {title}
      </h3>
      {children}
    </section>
  );
}
