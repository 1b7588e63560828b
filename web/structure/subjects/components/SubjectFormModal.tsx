import { Layers, Plus, Trash2, ClipboardPaste } from 'lucide-react';
import { useRef, useState, type FormEvent, type ReactNode } from 'react';
import { Button } from '../../../app/components/Button';
import { Modal } from '../../../app/components/Modal';
import {
  CYCLE_LABELS,
  LEVEL_LABELS,
  SUBJECT_TYPE_LABELS,
  getLevelsForCycle,
} from '../../../app/domain/formatClassDisplay';
import { useSchoolAcademicSettings } from '../../../app/hooks/useSchoolAcademicSettings';
import { useSchoolSections } from '../../../app/hooks/useSchoolSections';
import type { Subject, SubjectType } from '../../types/classes';
import {
  MAX_BATCH_SUBJECTS,
  SUBJECT_CATEGORIES,
  formatSectionName,
  generateSubjectCode,
  pastedNames,
  plural,
  validateBatchRows,
  type BatchRow,
} from '../utils/subjectRules';

export interface SubjectFormValues {
  name: string;
  code: string;
  type: SubjectType;
  category: string;
  cycles: string[];
  niveaux: string[];
  filieres: string[];
  parentSubjectId?: string;
}

export interface SubjectBatch {
  type: SubjectType;
  category: string;
  cycles: string[];
  niveaux: string[];
  filieres: string[];
  parentSubjectId?: string;
  rows: { name: string; code: string }[];
}

export interface SubjectFormModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (values: SubjectFormValues) => Promise<void>;
  onSubmitBatch?: (batch: SubjectBatch) => Promise<void>;
  subject?: Subject | null;
  parentSubjects?: Subject[];
}

type FieldErrors = Partial<Record<'name' | 'code' | 'cycles', string>>;

const newRow = (name = ''): BatchRow => ({
  id: crypto.randomUUID(),
  name,
  code: generateSubjectCode(name),
  codeManuallyEdited: false,
});

function initialValues(subject?: Subject | null): SubjectFormValues {
  if (!subject)
    return { name: '', code: '', type: 'OBLIGATOIRE', category: '', cycles: [], niveaux: [], filieres: [] };
  const cycles: string[] = [];
  for (const c of subject.cycles ?? []) {
    const expanded = c === 'SECONDAIRE' ? ['CTEB', 'HUMANITES'] : [c];
    for (const e of expanded) if (!cycles.includes(e)) cycles.push(e);
  }
  const type = (['OBLIGATOIRE', 'OPTIONNELLE', 'FACULTATIVE'] as const).find((t) => t === subject.type);
  return {
    name: subject.name ?? '',
    code: subject.code ?? '',
    type: type ?? 'OBLIGATOIRE',
    category: subject.category ?? '',
    cycles,
    niveaux: [...(subject.niveaux ?? [])],
    filieres: [...(subject.filieres ?? [])],
    parentSubjectId: typeof subject.parentSubjectId === 'string' ? subject.parentSubjectId : undefined,
  };
}

/** A choice that is on or off; chosen ones are highlighted. */
function Toggle({ on, onClick, children }: { on: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      aria-pressed={on}
      onClick={onClick}
      className={`rounded-lg border px-3 py-1.5 text-sm transition-colors ${
        on
          ? 'border-purple-500 bg-purple-100 text-purple-800 dark:bg-purple-900/40 dark:text-purple-200'
          : 'border-gray-300 bg-white text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:bg-gray-800 dark:text-gray-200'
      }`}
    >
      {children}
    </button>
  );
}

const fieldClass = (error?: string) =>
  `w-full rounded-lg border px-3 py-2 text-sm dark:bg-gray-800 dark:text-white ${
    error ? 'border-red-500' : 'border-gray-300 dark:border-gray-600'
  }`;

export function SubjectFormModal({
  isOpen,
  onClose,
  onSubmit,
  onSubmitBatch,
  subject,
  parentSubjects = [],
}: SubjectFormModalProps) {
  const editing = !!subject;
  const [values, setValues] = useState<SubjectFormValues>(() => initialValues(subject));
  const [errors, setErrors] = useState<FieldErrors>({});
  const [batchMode, setBatchMode] = useState(false);
  const [rows, setRows] = useState<BatchRow[]>(() => [newRow()]);
  const [awaiting, setAwaiting] = useState(false);
  // The state renders late; the ref closes the window between two presses.
  const sending = useRef(false);
  const { settings } = useSchoolAcademicSettings();
  const { sections, loading: sectionsLoading } = useSchoolSections();

  if (!isOpen) return null;

  const batchAvailable = !editing && !!onSubmitBatch;
  const enabled = settings?.enabledCycles;
  const cycleChoices = Object.keys(CYCLE_LABELS).filter(
    (c) => c !== 'SECONDAIRE' && (!enabled || enabled.includes(c)),
  );
  const levelChoices: string[] = [];
  for (const c of values.cycles)
    for (const l of getLevelsForCycle(c)) if (!levelChoices.includes(l)) levelChoices.push(l);
  const filled = rows.filter((r) => r.name.trim()).length;

  const set = (changes: Partial<SubjectFormValues>) => setValues((v) => ({ ...v, ...changes }));

  const changeName = (name: string) => {
    if (!editing && name) set({ name, code: generateSubjectCode(name) });
    else set({ name });
  };

  const toggleCycle = (cycle: string) => {
    setValues((v) => {
      if (!v.cycles.includes(cycle)) return { ...v, cycles: [...v.cycles, cycle] };
      const cycles = v.cycles.filter((c) => c !== cycle);
      const kept = new Set(cycles.flatMap((c) => getLevelsForCycle(c)));
      return { ...v, cycles, niveaux: v.niveaux.filter((l) => kept.has(l)) };
    });
  };
  const toggleIn = (key: 'niveaux' | 'filieres', id: string) =>
    setValues((v) => ({
      ...v,
      [key]: v[key].includes(id) ? v[key].filter((x) => x !== id) : [...v[key], id],
    }));

  const changeRow = (id: string, field: 'name' | 'code', text: string) =>
    setRows((list) =>
      list.map((r) => {
        if (r.id !== id) return r;
        if (field === 'name')
          return {
            ...r,
            name: text,
            code: r.codeManuallyEdited ? r.code : generateSubjectCode(text),
            error: undefined,
          };
        const code = text.toUpperCase();
        return { ...r, code, codeManuallyEdited: code !== '', error: undefined };
      }),
    );

  const paste = async () => {
    try {
      const names = pastedNames(await navigator.clipboard.readText());
      if (names.length > 0) setRows(names.map((n) => newRow(n)));
    } catch {
      // An unreadable clipboard leaves the rows as they are.
    }
  };

  const toggleBatch = () => {
    if (batchMode && values.name) set({ code: generateSubjectCode(values.name) });
    setBatchMode(!batchMode);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (sending.current) return;
    const shared = {
      type: values.type,
      category: values.category,
      cycles: values.cycles,
      niveaux: values.niveaux,
      filieres: values.filieres,
      parentSubjectId: values.parentSubjectId,
    };
    if (batchMode && onSubmitBatch) {
      if (values.cycles.length === 0) {
        setErrors({ cycles: 'Sélectionnez au moins un cycle' });
        return;
      }
      const checked = validateBatchRows(rows);
      setErrors({});
      setRows(checked);
      if (checked.some((r) => r.error)) return;
      sending.current = true;
      setAwaiting(true);
      try {
        await onSubmitBatch({
          ...shared,
          rows: rows
            .filter((r) => r.name.trim() && r.code.trim())
            .map((r) => ({ name: r.name, code: r.code })),
        });
        onClose();
      } catch (error) {
        console.error('Failed to create subjects batch:', error);
      } finally {
        sending.current = false;
        setAwaiting(false);
      }
      return;
    }
    const next: FieldErrors = {};
    if (!values.name.trim()) next.name = 'Le nom est requis';
    if (!values.code.trim()) next.code = 'Le code est requis';
    if (values.cycles.length === 0) next.cycles = 'Sélectionnez au moins un cycle';
    setErrors(next);
    if (Object.keys(next).length > 0) return;
    sending.current = true;
    setAwaiting(true);
    try {
      await onSubmit(values);
      onClose();
    } catch (error) {
      console.error('Failed to save subject:', error);
    } finally {
      sending.current = false;
      setAwaiting(false);
    }
  };

  const title = editing ? 'Modifier la matière' : batchMode ? 'Créer plusieurs matières' : 'Nouvelle matière';
  const submitText = editing
    ? 'Enregistrer'
    : batchMode
      ? `Créer ${filled} matière${plural(filled)}`
      : 'Créer la matière';

  return (
    <Modal
      isOpen
      onClose={onClose}
      busy={awaiting}
      title={title}
      size="lg"
      footer={
        <div className="flex w-full items-center justify-between gap-2">
          <div>
            {batchAvailable && (
              <Button
                type="button"
                variant={batchMode ? 'primary' : 'outline'}
                size="sm"
                title={batchMode ? 'Mode simple' : 'Mode batch'}
                leftIcon={<Layers className="h-4 w-4" />}
                onClick={toggleBatch}
              >
                Batch
              </Button>
            )}
          </div>
          <div className="flex gap-2">
            <Button type="button" variant="outline" onClick={onClose} disabled={awaiting}>
              Annuler
            </Button>
            <Button
              type="submit"
              form="subject-form"
              loading={awaiting}
              disabled={awaiting || (batchMode && filled === 0)}
            >
              {submitText}
            </Button>
          </div>
        </div>
      }
    >
      <form id="subject-form" onSubmit={submit} className="space-y-4" noValidate>
        {!batchMode && (
          <div className="grid grid-cols-1 gap-4 sm:grid-cols-3">
            <label className="sm:col-span-2 block text-sm font-medium text-gray-700 dark:text-gray-300">
              Nom de la matière *
              <input
                className={fieldClass(errors.name)}
                aria-invalid={errors.name ? true : undefined}
                aria-describedby={errors.name ? 'subject-name-error' : undefined}
                placeholder="Ex: Mathématiques"
                value={values.name}
                onChange={(e) => changeName(e.target.value)}
              />
              {errors.name && (
                <span id="subject-name-error" role="alert" className="text-xs text-red-600">
                  {errors.name}
                </span>
              )}
            </label>
            <label className="block text-sm font-medium text-gray-700 dark:text-gray-300">
              Code *
              <input
                className={fieldClass(errors.code)}
                aria-invalid={errors.code ? true : undefined}
                aria-describedby={errors.code ? 'subject-code-error' : undefined}
                placeholder="Ex: MATH"
                maxLength={10}
                value={values.code}
                onChange={(e) => set({ code: e.target.value.toUpperCase() })}
              />
              {errors.code && (
                <span id="subject-code-error" role="alert" className="text-xs text-red-600">
                  {errors.code}
                </span>
              )}
            </label>
          </div>
        )}
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
          <label className="block text-sm font-medium text-gray-700 dark:text-gray-300">
            Type de matière *
            <select
              className={fieldClass()}
              value={values.type}
              onChange={(e) => set({ type: e.target.value as SubjectType })}
            >
              {Object.entries(SUBJECT_TYPE_LABELS).map(([id, label]) => (
                <option key={id} value={id}>
                  {label}
                </option>
              ))}
            </select>
          </label>
          <label className="block text-sm font-medium text-gray-700 dark:text-gray-300">
            Catégorie
            <select
              className={fieldClass()}
              value={values.category}
              onChange={(e) => set({ category: e.target.value })}
            >
              <option value="">Sélectionner...</option>
              {SUBJECT_CATEGORIES.map((c) => (
                <option key={c} value={c}>
                  {c}
                </option>
              ))}
            </select>
          </label>
        </div>
        <div>
          <p className="mb-1 text-sm font-medium text-gray-700 dark:text-gray-300">Cycles applicables *</p>
          <div className="flex flex-wrap gap-2">
            {cycleChoices.map((c) => (
              <Toggle key={c} on={values.cycles.includes(c)} onClick={() => toggleCycle(c)}>
                {CYCLE_LABELS[c]}
              </Toggle>
            ))}
          </div>
          {errors.cycles && (
            <p role="alert" className="mt-1 text-xs text-red-600">
              {errors.cycles}
            </p>
          )}
        </div>
        {values.cycles.length > 0 && (
          <div>
            <p className="text-sm font-medium text-gray-700 dark:text-gray-300">
              Niveaux spécifiques (optionnel)
            </p>
            <p className="mb-1 text-xs text-gray-500">
              Laissez vide pour tous les niveaux des cycles sélectionnés
            </p>
            <div className="flex flex-wrap gap-2">
              {levelChoices.map((l) => (
                <Toggle key={l} on={values.niveaux.includes(l)} onClick={() => toggleIn('niveaux', l)}>
                  {LEVEL_LABELS[l] ?? l}
                </Toggle>
              ))}
            </div>
          </div>
        )}
        {values.cycles.includes('HUMANITES') && (
          <div>
            <p className="mb-1 text-sm font-medium text-gray-700 dark:text-gray-300">Filières (Section)</p>
            {sectionsLoading ? (
              <p className="text-xs text-gray-500">Chargement des sections...</p>
            ) : sections.length === 0 ? (
              <p className="text-xs text-gray-500">
                Aucune filière configurée. Rendez-vous dans Paramètres Académiques pour les configurer.
              </p>
            ) : (
              <div className="flex flex-wrap gap-2">
                {sections.map((s) => (
                  <Toggle
                    key={s.id}
                    on={values.filieres.includes(s.id)}
                    onClick={() => toggleIn('filieres', s.id)}
                  >
                    {formatSectionName(s.name)}
                  </Toggle>
                ))}
              </div>
            )}
          </div>
        )}
        {batchMode && (
          <div>
            <p className="mb-2 text-sm font-medium text-gray-700 dark:text-gray-300">Matières à créer</p>
            <table className="w-full text-sm">
              <thead>
                <tr className="text-left text-xs text-gray-500">
                  <th className="w-8">#</th>
                  <th>Nom</th>
                  <th className="w-32">Code</th>
                  <th className="w-10" />
                </tr>
              </thead>
              <tbody>
                {rows.map((r, i) => (
                  <tr
                    key={r.id}
                    className={r.error ? 'bg-red-50 dark:bg-red-900/20' : ''}
                    data-testid="batch-row"
                  >
                    <td className="py-1 text-gray-500">{i + 1}</td>
                    <td className="py-1 pr-2">
                      <input
                        className={fieldClass(r.error)}
                        placeholder="Nom de la matière"
                        value={r.name}
                        onChange={(e) => changeRow(r.id, 'name', e.target.value)}
                      />
                      {r.error && <span className="text-xs text-red-600">{r.error}</span>}
                    </td>
                    <td className="py-1 pr-2">
                      <input
                        className={fieldClass()}
                        placeholder="CODE"
                        maxLength={10}
                        value={r.code}
                        onChange={(e) => changeRow(r.id, 'code', e.target.value)}
                      />
                    </td>
                    <td className="py-1">
                      <button
                        type="button"
                        title="Supprimer"
                        disabled={rows.length === 1}
                        className="rounded p-1 text-red-600 hover:bg-red-50 disabled:opacity-40"
                        onClick={() => setRows((list) => list.filter((x) => x.id !== r.id))}
                      >
                        <Trash2 className="h-4 w-4" />
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
            <div className="mt-2 flex items-center gap-2">
              <Button
                type="button"
                size="sm"
                variant="outline"
                leftIcon={<Plus className="h-4 w-4" />}
                disabled={rows.length >= MAX_BATCH_SUBJECTS}
                onClick={() => setRows((list) => [...list, newRow()])}
              >
                Ajouter
              </Button>
              <Button
                type="button"
                size="sm"
                variant="outline"
                leftIcon={<ClipboardPaste className="h-4 w-4" />}
                onClick={() => void paste()}
              >
                Coller une liste
              </Button>
              <span className="ml-auto text-xs text-gray-500">
                {filled}/{MAX_BATCH_SUBJECTS} matières
              </span>
            </div>
          </div>
        )}
        {parentSubjects.length > 0 && (
          <label className="block text-sm font-medium text-gray-700 dark:text-gray-300">
            Matière parente (optionnel)
            <select
              className={fieldClass()}
              value={values.parentSubjectId ?? ''}
              onChange={(e) => set({ parentSubjectId: e.target.value || undefined })}
            >
              <option value="">Aucune (matière principale)</option>
              {parentSubjects.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.name} ({p.code})
                </option>
              ))}
            </select>
          </label>
        )}
      </form>
    </Modal>
  );
}
