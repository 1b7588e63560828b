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
