import { BookOpen, Check, Minus, Plus, X } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import type { ClassSubjectEntry, SubjectOption, TeacherChoice } from '../types/classes';
import { TeacherOptions } from './classFormParts';

export interface MaximaRange {
  defaultMaxima: number;
  minMaxima: number;
  maxMaxima: number;
}

const input =
  'rounded-lg border border-gray-300 bg-white px-2 py-1.5 text-sm text-gray-900 focus:ring-2 focus:ring-blue-500 focus:outline-none dark:border-gray-600 dark:bg-gray-800 dark:text-white';

/** A typed maximum mark, clamped into the school's range; anything not a number counts as the minimum. */
export function clampMaxima(text: string, range: MaximaRange): number {
  const value = Number.parseInt(text, 10);
  if (Number.isNaN(value)) return range.minMaxima;
  return Math.min(range.maxMaxima, Math.max(range.minMaxima, value));
}

/**
 * A maximum-mark field: the stored value is always the clamped one, while the
 * field keeps what is being typed until it loses the focus (so 30 can be typed
 * through 3 with a minimum of 10).
 */
export function MaximaInput({
  value,
  onChange,
  range,
  title,
  label,
}: {
  value: number;
  onChange: (value: number) => void;
  range: MaximaRange;
  title: string;
  label?: string;
}) {
  const [typing, setTyping] = useState<string | null>(null);
  return (
    <input
      type="number"
      min={range.minMaxima}
      max={range.maxMaxima}
      step={5}
      value={typing ?? String(value)}
      title={title}
      aria-label={label}
      onChange={(event) => {
        setTyping(event.target.value);
        onChange(clampMaxima(event.target.value, range));
      }}
      onBlur={() => setTyping(null)}
      className={`${input} w-20`}
    />
  );
}

interface ClassSubjectsEditorProps {
  entries: ClassSubjectEntry[];
  onChange: (entries: ClassSubjectEntry[]) => void;
  /** Every subject option, for each entry's own teachers. */
  options: SubjectOption[];
  /** The options the picker offers. */
  remaining: SubjectOption[];
  teachers: TeacherChoice[];
  range: MaximaRange;
  /** Subject ids whose teacher choice a failed check flagged. */
  flagged: ReadonlySet<string>;
  /** Hours per week given to added subjects. */
  hoursPerWeek?: number;
  /** The batch creator lists a subject's own teachers as the option gives them. */
  ownTeachersFromOption?: boolean;
  /** Marks an entry that is no longer among the offered subjects. */
  outOfScope?: (entry: ClassSubjectEntry) => boolean;
  /** Shown when nothing is left to pick. */
  allPickedText?: ReactNode;
}

export function ClassSubjectsEditor({
  entries,
  onChange,
  options,
  remaining,
  teachers,
  range,
  flagged,
  hoursPerWeek,
  ownTeachersFromOption = false,
  outOfScope,
  allPickedText,
}: ClassSubjectsEditorProps) {
  const [pickerOpen, setPickerOpen] = useState(false);
  const [picks, setPicks] = useState<string[]>([]);
  // Null follows the school's default, which may arrive after the dialog opened.
  const [chosenMaxima, setPickerMaxima] = useState<number | null>(null);
  const pickerMaxima = chosenMaxima ?? range.defaultMaxima;

  const update = (index: number, changes: Partial<ClassSubjectEntry>) =>
    onChange(entries.map((e, i) => (i === index ? { ...e, ...changes } : e)));
  const remove = (index: number) => onChange(entries.filter((_, i) => i !== index));

  const closePicker = () => {
    setPickerOpen(false);
    setPicks([]);
    setPickerMaxima(null);
  };
  const addPicked = () => {
    const added = picks
      .map((id) => remaining.find((o) => o.id === id))
      .filter((o): o is SubjectOption => !!o)
      .map((o) => {
        const entry: ClassSubjectEntry = { subjectId: o.id, subjectName: o.name, maxima: pickerMaxima };
        if (hoursPerWeek !== undefined) entry.hoursPerWeek = hoursPerWeek;
        return entry;
      });
    onChange([...entries, ...added]);
    closePicker();
  };
  const togglePick = (id: string) =>
    setPicks((current) => (current.includes(id) ? current.filter((x) => x !== id) : [...current, id]));
  const allPicked = remaining.length > 0 && picks.length === remaining.length;
  const somePicked = picks.length > 0 && !allPicked;

  return (
    <div className="space-y-3">
      {entries.map((entry, index) => {
        const option = options.find((o) => o.id === entry.subjectId);
        const ownIds = new Set((option?.assignedTeachers ?? []).map((t) => t.id));
        const own: { id: string; firstName: string; lastName: string }[] = ownTeachersFromOption
          ? (option?.assignedTeachers ?? [])
          : teachers.filter((t) => ownIds.has(t.id));
        const others = teachers.filter((t) => !ownIds.has(t.id));
        const isFlagged = flagged.has(entry.subjectId);
        return (
          <div
            key={`${entry.subjectId}-${index}`}
            data-testid="subject-entry"
            className="flex flex-wrap items-center gap-3 rounded-lg border border-gray-200 bg-gray-50 p-3 dark:border-gray-700 dark:bg-gray-800/50"
          >
            <div className="min-w-[140px] flex-1 font-medium text-gray-900 dark:text-white">
              {entry.subjectName}
              {outOfScope?.(entry) && (
                <span className="ml-1 text-xs text-amber-600"> (hors intersection)</span>
              )}
            </div>
            <label className="flex items-center gap-1 text-sm text-gray-600 dark:text-gray-300">
              Maxima:
              <MaximaInput
                value={entry.maxima}
                range={range}
                title={`Maxima autorisé: ${range.minMaxima} - ${range.maxMaxima}`}
                label={`Maxima de ${entry.subjectName}`}
                onChange={(maxima) => update(index, { maxima })}
              />
            </label>
            <select
              aria-label={`Enseignant de ${entry.subjectName}`}
              value={entry.teacherId ?? ''}
              onChange={(event) => {
                const teacher = teachers.find((t) => t.id === event.target.value);
                update(
                  index,
                  teacher
                    ? { teacherId: teacher.id, teacherName: `${teacher.firstName} ${teacher.lastName}` }
                    : { teacherId: undefined, teacherName: undefined },
                );
              }}
              className={`${input} min-w-[200px] ${isFlagged ? 'border-red-500 ring-2 ring-red-500' : ''}`}
            >
              <option value="">-- Sélectionner un enseignant --</option>
              {own.length > 0 && (
                <optgroup label="✓ Enseignants de cette matière">
                  <TeacherOptions teachers={own} />
                </optgroup>
              )}
              <optgroup label={ownIds.size > 0 ? 'Autres enseignants' : 'Tous les enseignants'}>
                <TeacherOptions teachers={others} />
              </optgroup>
            </select>
            <button
              type="button"
              title="Retirer cette matière"
              aria-label={`Retirer ${entry.subjectName}`}
              onClick={() => remove(index)}
              className="rounded-lg p-1.5 text-red-600 hover:bg-red-50 dark:hover:bg-red-900/30"
            >
              <X className="h-4 w-4" aria-hidden="true" />
            </button>
          </div>
        );
      })}

      {remaining.length > 0 && !pickerOpen && (
        <button
          type="button"
          onClick={() => setPickerOpen(true)}
          className="inline-flex items-center gap-2 rounded-lg border-2 border-dashed border-blue-300 px-4 py-2 text-sm font-medium text-blue-700 hover:bg-blue-50 dark:border-blue-700 dark:text-blue-300 dark:hover:bg-blue-900/30"
        >
          <Plus className="h-4 w-4" aria-hidden="true" />
          Ajouter des matières
        </button>
      )}
      {remaining.length === 0 && entries.length > 0 && allPickedText && (
        <p className="text-sm text-gray-500">{allPickedText}</p>
      )}

      {pickerOpen && (
        <div
          className="rounded-xl border border-blue-200 bg-white p-4 dark:border-blue-800 dark:bg-gray-900"
          data-testid="subject-picker"
        >
          <div className="mb-3 flex flex-wrap items-center justify-between gap-3">
            <button
              type="button"
              onClick={() => setPicks(allPicked ? [] : remaining.map((o) => o.id))}
              className="inline-flex items-center gap-2 text-sm font-medium text-gray-700 dark:text-gray-200"
            >
              <span
                className={`flex h-4 w-4 items-center justify-center rounded border ${
                  allPicked || somePicked ? 'border-blue-600 bg-blue-600 text-white' : 'border-gray-400'
                }`}
                aria-hidden="true"
              >
                {allPicked ? (
                  <Check className="h-3 w-3" />
                ) : somePicked ? (
                  <Minus className="h-3 w-3" />
                ) : null}
              </span>
              {allPicked ? 'Tout désélectionner' : 'Tout sélectionner'}
            </button>
            <label className="flex items-center gap-2 text-sm text-gray-600 dark:text-gray-300">
              Maxima par défaut:
              <MaximaInput
                value={pickerMaxima}
                range={range}
                title={`Maxima: ${range.minMaxima} - ${range.maxMaxima}`}
                onChange={setPickerMaxima}
              />
            </label>
          </div>
          <div className="grid max-h-56 gap-2 overflow-y-auto sm:grid-cols-2">
            {remaining.map((o) => {
              const picked = picks.includes(o.id);
              return (
                <button
                  key={o.id}
                  type="button"
                  aria-pressed={picked}
                  onClick={() => togglePick(o.id)}
                  className={`flex items-center gap-2 rounded-lg border p-2 text-left text-sm ${
                    picked
                      ? 'border-blue-500 bg-blue-50 dark:bg-blue-900/30'
                      : 'border-gray-200 hover:bg-gray-50 dark:border-gray-700 dark:hover:bg-gray-800'
                  }`}
                >
                  <BookOpen className="h-4 w-4 shrink-0 text-blue-600" aria-hidden="true" />
                  <span className="min-w-0">
                    <span className="block truncate font-medium text-gray-900 dark:text-white">{o.name}</span>
                    <span className="block truncate text-xs text-gray-500">
                      {o.code}
                      {o.category ? ` • ${o.category}` : ''}
                    </span>
                  </span>
                </button>
              );
            })}
          </div>
          <div className="mt-3 flex items-center justify-between border-t border-gray-100 pt-3 dark:border-gray-700">
            <span className="text-sm text-gray-600 dark:text-gray-300">
              {picks.length} {picks.length > 1 ? 'matières sélectionnées' : 'matière sélectionnée'}
            </span>
            <div className="flex gap-2">
              <button
                type="button"
                onClick={closePicker}
                className="rounded-lg px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
              >
                Annuler
              </button>
              <button
                type="button"
                onClick={addPicked}
                disabled={picks.length === 0}
                className="rounded-lg bg-blue-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
              >
                Ajouter{picks.length > 0 ? ` (${picks.length})` : ''}
              </button>
            </div>
          </div>
        </div>
      )}
    </div>
  );
}
