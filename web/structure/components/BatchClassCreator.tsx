import { LoadFailure } from '../../app/requests/LoadFailure';
import { AlertTriangle, Layers, LoaderCircle, Plus, Trash2, X } from 'lucide-react';
import { useMemo, useRef, useState, type FormEvent } from 'react';
import { educationSystemRegistry } from '../../app/domain/education-system.registry';
import { LEVEL_LABELS } from '../../app/domain/formatClassDisplay';
import { useSchoolAcademicSettings } from '../../app/hooks/useSchoolAcademicSettings';
import { useSchoolSections } from '../../app/hooks/useSchoolSections';
import { existingClassKey, keysOf } from '../classes/classInputs';
import type {
  BatchCreationRequest,
  BatchRow,
  ClassSubjectEntry,
  ExistingClass,
  SubjectOption,
  TeacherChoice,
} from '../types/classes';
import { ClassSubjectsEditor } from './ClassSubjectsEditor';
import { countOf, DivisionLetter, divisionCounts } from './classFormParts';
import { DIVISION_LETTERS } from './classVisuals';
import { closeDialog, Modal } from '../../app/components/Modal';

export const MAX_BATCH_ROWS = 12;
const BATCH_HOURS_PER_WEEK = 2;

export interface BatchClassCreatorProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (request: BatchCreationRequest) => Promise<void> | void;
  availableSubjects: SubjectOption[];
  teachers: TeacherChoice[];
  loading?: boolean;
  existingClasses?: ExistingClass[];
  /** Why the subjects or teachers to choose from could not be read, ready to show. */
  choicesFailure?: string | null;
  onRetryChoices?: () => void;
}

/** A random UUID, also where the page is not a secure context. */
function newRowId(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const hex = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

const newRow = (cycle = 'PRIMAIRE'): BatchRow => ({ id: newRowId(), cycle, niveau: '', divisions: [] });

/** The subjects offered to every chosen level: those without levels, or listing each of them. */
export function commonSubjects(options: SubjectOption[], levels: string[]): SubjectOption[] {
  if (levels.length === 0) return [];
  return options.filter(
    (o) => !o.niveaux || o.niveaux.length === 0 || levels.every((l) => o.niveaux?.includes(l)),
  );
}

const control =
  'rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:ring-2 focus:ring-blue-500 focus:outline-none dark:border-gray-600 dark:bg-gray-800 dark:text-white';

export function BatchClassCreator({
  isOpen,
  onClose,
  onSubmit,
  availableSubjects,
  teachers,
  loading = false,
  existingClasses,
  choicesFailure = null,
  onRetryChoices,
}: BatchClassCreatorProps) {
  const { settings, defaultMaxima, minMaxima, maxMaxima } = useSchoolAcademicSettings();
  const { sectionOptions } = useSchoolSections();
  const [rows, setRows] = useState<BatchRow[]>(() => [newRow()]);
  const [capacity, setCapacity] = useState(40);
  const [capacityText, setCapacityText] = useState<string | null>(null);
  const [subjects, setSubjects] = useState<ClassSubjectEntry[]>([]);
  const [errors, setErrors] = useState<Record<string, string>>({});
  const [flagged, setFlagged] = useState<ReadonlySet<string>>(new Set());
  const [sending, setSending] = useState(false);
  const submitting = useRef(false);
  const busy = loading || sending;

  const keys = useMemo(() => keysOf(existingClasses ?? []), [existingClasses]);
  const exists = (row: BatchRow, letter: string) =>
    !!row.niveau && keys.has(existingClassKey(row.niveau, row.section, letter));

  const cycleOptions = educationSystemRegistry
    .getCycleOptions()
    .filter((o) => o.value !== 'SECONDAIRE' && (settings.enabledCycles ?? []).includes(o.value));
  // Rows start on the first cycle the school has; a row whose level is chosen keeps its cycle.
  const firstCycle = cycleOptions.some((o) => o.value === 'PRIMAIRE') ? 'PRIMAIRE' : cycleOptions[0]?.value;
  if (firstCycle && rows.some((r) => !r.niveau && !cycleOptions.some((o) => o.value === r.cycle)))
    setRows((current) =>
      current.map((r) =>
        !r.niveau && !cycleOptions.some((o) => o.value === r.cycle) ? { ...r, cycle: firstCycle } : r,
      ),
    );

  const levels = rows.filter((r) => r.niveau).map((r) => r.niveau);
  const levelsKey = levels.join('|');
  const common = useMemo(
    () => commonSubjects(availableSubjects, levelsKey ? levelsKey.split('|') : []),
    [availableSubjects, levelsKey],
  );
  const chosenIds = new Set(subjects.map((s) => s.subjectId));
  const remaining = common.filter((o) => !chosenIds.has(o.id));
  const commonIds = new Set(common.map((o) => o.id));

  const g = rows.reduce((sum, r) => sum + r.divisions.length, 0);
  const u = rows.reduce((sum, r) => sum + r.divisions.filter((l) => exists(r, l)).length, 0);
  const h = g - u;
  const k = levels.length;

  const clearError = (key: string) =>
    setErrors((current) => {
      if (!(key in current)) return current;
      const next = { ...current };
      delete next[key];
      return next;
    });
  const updateRow = (id: string, patch: Partial<BatchRow>, clears = true) => {
    setRows((current) => current.map((r) => (r.id === id ? { ...r, ...patch } : r)));
    if (clears) clearError(id);
  };
  const toggleLetter = (row: BatchRow, letter: string) =>
    updateRow(
      row.id,
      {
        divisions: row.divisions.includes(letter)
          ? row.divisions.filter((l) => l !== letter)
          : [...row.divisions, letter],
      },
      false,
    );

  const validate = (): boolean => {
    const next: Record<string, string> = {};
    const seen = new Set<string>();
    for (const row of rows) {
      let error: string | undefined;
      if (!row.niveau) error = 'Sélectionnez un niveau';
      else if (row.divisions.length === 0) error = 'Sélectionnez au moins une division';
      else if (educationSystemRegistry.levelRequiresSection(row.niveau) && !row.section)
        error = 'La section est requise pour ce niveau';
      else {
        const key = `${row.niveau}::${row.section ?? ''}`;
        if (seen.has(key)) error = 'Combinaison niveau + section en double';
        else seen.add(key);
      }
      if (error) next[row.id] = error;
    }
    if (capacity < 1) next.effectifMax = "L'effectif maximum doit être supérieur à 0";
    else if (capacity > 100) next.effectifMax = "L'effectif maximum doit être compris entre 1 et 100";
    const noTeacher = new Set<string>();
    if (subjects.length === 0) next.subjects = 'Ajoutez au moins une matière';
    else {
      for (const s of subjects) if (!s.teacherId || s.teacherId.trim() === '') noTeacher.add(s.subjectId);
      if (noTeacher.size > 0)
        next.subjects = countOf(noTeacher.size, 'matière sans enseignant', 'matières sans enseignant');
    }
    for (const id of noTeacher) next[`teacher:${id}`] = 'missing';
    setErrors(next);
    setFlagged(noTeacher);
    return Object.keys(next).length === 0;
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || submitting.current || g === 0 || !validate()) return;
    // Sent once: the whole flow (the school's duplicate scan included) holds the button.
    submitting.current = true;
    setSending(true);
    try {
      await onSubmit({ rows, effectifMax: capacity, subjects });
    } finally {
      submitting.current = false;
      setSending(false);
    }
  };

  if (!isOpen) return null;

  const summary = [
    h > 0 ? (h > 1 ? `${h} classes seront créées` : `${h} classe sera créée`) : '',
    h > 0 && u > 0 ? ', ' : '',
    u > 0 ? (u > 1 ? `${u} existantes seront mises à jour` : `${u} existante sera mise à jour`) : '',
    subjects.length > 0 ? ` avec ${countOf(subjects.length, 'matière', 'matières')}` : '',
  ].join('');
  const submitLabel = busy
    ? 'Création en cours...'
    : h > 0 && u > 0
      ? `Créer ${h} + maj ${u}`
      : h === 0 && u > 0
        ? `Mettre à jour ${u} ${u > 1 ? 'classes' : 'classe'}`
        : `Créer ${g} ${g > 1 ? 'classes' : 'classe'}`;

  // Anything chosen is typed input: closing asks first.
  const dirty =
    subjects.length > 0 || rows.length > 1 || rows.some((r) => r.niveau || r.divisions.length > 0);

  const cancel = () => closeDialog(onClose, { busy: busy, dirty });

  return (
    <Modal
      isOpen
      onClose={onClose}
      busy={busy}
      dirty={dirty}
      labelledBy="batch-title"
      showCloseButton={false}
      noPadding
      panelClassName="flex max-h-[90vh] w-[calc(100%-2rem)] max-w-4xl flex-col overflow-hidden rounded-xl bg-white shadow-2xl dark:bg-gray-900"
    >
      <form onSubmit={submit} noValidate className="contents">
        <header className="flex items-start justify-between border-b border-gray-200 px-6 py-4 dark:border-gray-700">
          <div className="flex items-center gap-3">
            <div className="flex h-10 w-10 items-center justify-center rounded-lg bg-gradient-to-br from-blue-500 to-purple-600">
              <Layers className="h-5 w-5 text-white" aria-hidden="true" />
            </div>
            <div>
              <h2 id="batch-title" className="text-lg font-semibold text-gray-900 dark:text-white">
                Création par lot
              </h2>
              <p className="text-sm text-gray-500">
                {g > 0
                  ? `${g} ${g > 1 ? 'classes' : 'classe'} sur ${k} ${k > 1 ? 'niveaux' : 'niveau'}`
                  : 'Configurez les niveaux et divisions'}
              </p>
            </div>
          </div>
          <button
            type="button"
            onClick={cancel}
            disabled={busy}
            aria-label="Fermer"
            className="rounded-lg p-1.5 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
          >
            <X className="h-5 w-5" />
          </button>
        </header>

        <div className="premium-scrollbar flex-1 space-y-6 overflow-y-auto px-6 py-4">
          <section className="space-y-3">
            <h3 className="text-sm font-semibold tracking-wide text-gray-500 uppercase">
              Niveaux &amp; Divisions
            </h3>
            {rows.map((row, index) => {
              const error = errors[row.id];
              const levelOptions = educationSystemRegistry.getLevelOptions(row.cycle);
              const needsSection = !!row.niveau && educationSystemRegistry.levelRequiresSection(row.niveau);
              const rowExisting = row.divisions.filter((l) => exists(row, l)).length;
              const rowFresh = row.divisions.length - rowExisting;
              return (
                <div
                  key={row.id}
                  data-testid="batch-row"
                  className={`space-y-3 rounded-lg border p-3 ${
                    error ? 'border-red-500' : 'border-gray-200 dark:border-gray-700'
                  }`}
                >
                  <div className="flex flex-wrap items-center gap-2">
                    <select
                      aria-label={`Cycle du niveau ${index + 1}`}
                      value={row.cycle}
                      onChange={(e) =>
                        updateRow(row.id, {
                          cycle: e.target.value,
                          niveau: '',
                          section: undefined,
                          divisions: [],
                        })
                      }
                      className={control}
                    >
                      {cycleOptions.map((o) => (
                        <option key={o.value} value={o.value}>
                          {o.label}
                        </option>
                      ))}
                    </select>
                    <select
                      aria-label={`Niveau ${index + 1}`}
                      value={row.niveau}
                      onChange={(e) => updateRow(row.id, { niveau: e.target.value, section: undefined })}
                      className={control}
                    >
                      <option value="">-- Niveau --</option>
                      {levelOptions.map((o) => (
                        <option key={o.value} value={o.value}>
                          {o.label}
                        </option>
                      ))}
                    </select>
                    {needsSection && (
                      <select
                        aria-label={`Section du niveau ${index + 1}`}
                        value={row.section ?? ''}
                        onChange={(e) => updateRow(row.id, { section: e.target.value || undefined })}
                        className={control}
                      >
                        <option value="">-- Section --</option>
                        {sectionOptions.map((o) => (
                          <option key={o.value} value={o.value}>
                            {o.label}
                          </option>
                        ))}
                      </select>
                    )}
                    {rows.length > 1 && (
                      <button
                        type="button"
                        title="Supprimer ce niveau"
                        aria-label="Supprimer ce niveau"
                        onClick={() => setRows((current) => current.filter((r) => r.id !== row.id))}
                        className="ml-auto rounded-lg p-2 text-red-600 hover:bg-red-50 dark:hover:bg-red-900/30"
                      >
                        <Trash2 className="h-4 w-4" aria-hidden="true" />
                      </button>
                    )}
                  </div>
                  {row.niveau && (
                    <div className="flex flex-wrap items-center gap-2">
                      <span className="text-sm text-gray-600 dark:text-gray-300">Divisions :</span>
                      {DIVISION_LETTERS.map((letter) => {
                        const chosen = row.divisions.includes(letter);
                        const known = exists(row, letter);
                        return (
                          <DivisionLetter
                            key={letter}
                            letter={letter}
                            chosen={chosen}
                            known={known}
                            knownHint="Classe existante — sera mise à jour"
                            label={`Division ${letter} du niveau ${index + 1}`}
                            compact
                            onToggle={() => toggleLetter(row, letter)}
                          />
                        );
                      })}
                      {row.divisions.length > 0 && (
                        <span
                          className={`text-sm ${rowExisting === row.divisions.length ? 'text-amber-600' : 'text-gray-600 dark:text-gray-300'}`}
                        >
                          {divisionCounts(rowFresh, rowExisting)}
                          {' — '}
                          {LEVEL_LABELS[row.niveau] ?? row.niveau}
                        </span>
                      )}
                    </div>
                  )}
                  {error && (
                    <p role="alert" className="text-xs text-red-600">
                      {error}
                    </p>
                  )}
                </div>
              );
            })}
            {rows.length < MAX_BATCH_ROWS && (
              <button
                type="button"
                onClick={() => setRows((current) => [...current, newRow(firstCycle)])}
                className="inline-flex items-center gap-2 rounded-lg border-2 border-dashed border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
              >
                <Plus className="h-4 w-4" aria-hidden="true" />
                Ajouter un niveau
              </button>
            )}
          </section>

          <section className="space-y-2">
            <label className="flex max-w-xs flex-col gap-1 text-sm font-medium text-gray-700 dark:text-gray-300">
              Effectif maximum par classe
              <input
                type="number"
                min={1}
                max={200}
                value={capacityText ?? String(capacity)}
                onChange={(e) => {
                  const value = Number.parseInt(e.target.value, 10);
                  // The field keeps what is typed: showing the stored 1 of an emptied field
                  // would turn a following 30 into 130.
                  setCapacityText(e.target.value);
                  setCapacity(Number.isNaN(value) ? 1 : value);
                  clearError('effectifMax');
                }}
                onBlur={() => setCapacityText(null)}
                className={control}
              />
            </label>
            {errors.effectifMax && (
              <p role="alert" className="text-xs text-red-600">
                {errors.effectifMax}
              </p>
            )}
          </section>

          <section className="space-y-3">
            <h3 className="text-sm font-semibold tracking-wide text-gray-500 uppercase">
              Matières enseignées
              {k > 0 && (
                <span className="font-normal normal-case"> (communes à tous les niveaux sélectionnés)</span>
              )}
            </h3>
            {errors.subjects && (
              <p role="alert" className="flex items-center gap-2 text-sm text-red-600">
                <AlertTriangle className="h-4 w-4" aria-hidden="true" />
                {errors.subjects}
              </p>
            )}
            {choicesFailure ? (
              <LoadFailure
                title="Matières et enseignants non chargés"
                reason={choicesFailure}
                onRetry={() => onRetryChoices?.()}
              />
            ) : k === 0 ? (
              <p className="text-sm text-gray-500">
                Sélectionnez au moins un niveau pour voir les matières disponibles.
              </p>
            ) : common.length === 0 ? (
              <p className="text-sm text-gray-500">Aucune matière commune à tous les niveaux sélectionnés.</p>
            ) : (
              <ClassSubjectsEditor
                entries={subjects}
                onChange={setSubjects}
                options={availableSubjects}
                remaining={remaining}
                teachers={teachers}
                range={{ defaultMaxima, minMaxima, maxMaxima }}
                flagged={flagged}
                hoursPerWeek={BATCH_HOURS_PER_WEEK}
                ownTeachersFromOption
                outOfScope={(entry) => !commonIds.has(entry.subjectId)}
                allPickedText="Toutes les matières communes ont été assignées"
              />
            )}
          </section>
        </div>

        <footer className="flex flex-wrap items-center justify-between gap-3 border-t border-gray-200 bg-gray-50 px-6 py-4 dark:border-gray-700 dark:bg-gray-800/50">
          <p className="text-sm text-gray-600 dark:text-gray-300" data-testid="batch-summary">
            {g > 0 ? summary : ''}
          </p>
          <div className="flex gap-2">
            <button
              type="button"
              onClick={cancel}
              disabled={busy}
              className="rounded-lg border border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-100 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
            >
              Annuler
            </button>
            <button
              type="submit"
              disabled={busy || g === 0}
              className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
            >
              {busy && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
              {submitLabel}
            </button>
          </div>
        </footer>
      </form>
    </Modal>
  );
}
