import { useId, useState } from 'react';
import { closeDialog, Modal } from '../../../app/components/Modal';
import { integerOr } from './lib/numberFields';
import { EVALUATION_CATEGORIES, type EvaluationTypeConfig } from './types/gradingSettings';

export interface EvaluationTypeModalProps {
  isOpen: boolean;
  onClose: () => void;
  /** The type to edit, or null to add one. */
  evalType: EvaluationTypeConfig | null;
  onSave: (evalType: EvaluationTypeConfig) => void;
  /** The ids of the listed types; only their number is used. */
  existingIds: string[];
}

type FieldErrors = Partial<Record<'name' | 'shortName' | 'defaultWeight' | 'defaultScale', string>>;

export function validateEvaluationType(t: EvaluationTypeConfig): FieldErrors {
  const errors: FieldErrors = {};
  if (t.name.trim() === '') errors.name = 'Le nom est requis';
  if (t.shortName.trim() === '') errors.shortName = "L'abréviation est requise";
  else if (t.shortName.length > 4) errors.shortName = 'Max 4 caractères';
  if (t.defaultWeight < 0 || t.defaultWeight > 100) errors.defaultWeight = 'Entre 0 et 100';
  if (t.defaultScale < 1 || t.defaultScale > 100) errors.defaultScale = 'Entre 1 et 100';
  return errors;
}

function newType(count: number): EvaluationTypeConfig {
  return {
    id: `eval_${Date.now()}`,
    name: '',
    shortName: '',
    category: 'CONTROLE',
    defaultWeight: 10,
    defaultScale: 20,
    isRequired: false,
    countInAverage: true,
    order: count + 1,
  };
}

const INPUT =
  'w-full rounded-lg border px-3 py-2 text-sm bg-white text-gray-900 focus:outline-none focus:ring-2 focus:ring-blue-500/30 dark:bg-gray-800 dark:text-gray-100';

/** Adds or edits one kind of evaluation; typed changes are asked about before it closes. */
export function EvaluationTypeModal(props: EvaluationTypeModalProps) {
  if (!props.isOpen) return null;
  // Mounted afresh at each opening, so the form and its errors start over.
  return <EvaluationTypeDialog {...props} />;
}

function EvaluationTypeDialog({ onClose, evalType, onSave, existingIds }: EvaluationTypeModalProps) {
  const [initial] = useState<EvaluationTypeConfig>(() =>
    evalType ? { ...evalType } : newType(existingIds.length),
  );
  const [form, setForm] = useState<EvaluationTypeConfig>(initial);
  const [errors, setErrors] = useState<FieldErrors>({});
  const ids = { name: useId(), shortName: useId(), category: useId(), weight: useId(), scale: useId() };
  const editing = evalType !== null;

  const update = (change: Partial<EvaluationTypeConfig>) => setForm((f) => ({ ...f, ...change }));

  const submit = () => {
    const found = validateEvaluationType(form);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    onSave(form);
    onClose();
  };

  const border = (field: keyof FieldErrors) =>
    errors[field] ? 'border-red-500' : 'border-gray-300 dark:border-gray-600';
  const errorIds: Record<keyof FieldErrors, string> = {
    name: `${ids.name}-error`,
    shortName: `${ids.shortName}-error`,
    defaultWeight: `${ids.weight}-error`,
    defaultScale: `${ids.scale}-error`,
  };
  // A field in error is described by its message, which is announced.
  const invalid = (field: keyof FieldErrors) =>
    errors[field] ? { 'aria-invalid': true, 'aria-describedby': errorIds[field] } : {};
  const errorText = (field: keyof FieldErrors) =>
    errors[field] ? (
      <p id={errorIds[field]} role="alert" className="mt-1 text-xs text-red-600">
        {errors[field]}
      </p>
    ) : null;

  const dirty = JSON.stringify(form) !== JSON.stringify(initial);

  return (
    <Modal
      isOpen
      onClose={onClose}
      title={editing ? "Modifier le type d'évaluation" : "Ajouter un type d'évaluation"}
      size="md"
      noPadding
      dirty={dirty}
      footer={
        <>
          <button
            type="button"
            onClick={() => closeDialog(onClose, { dirty })}
            className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
          >
            Annuler
          </button>
          <button
            type="button"
            onClick={submit}
            className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
          >
            {editing ? 'Enregistrer' : 'Ajouter'}
          </button>
        </>
      }
    >
      <div className="space-y-4 px-6 py-5">
        <div>
          <label
            htmlFor={ids.name}
            className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
          >
            Nom *
          </label>
          <input
            id={ids.name}
            type="text"
            value={form.name}
            placeholder="Ex: Examen Final"
            onChange={(e) => update({ name: e.target.value })}
            {...invalid('name')}
            className={`${INPUT} ${border('name')}`}
          />
          {errorText('name')}
        </div>
        <div className="grid grid-cols-2 gap-4">
          <div>
            <label
              htmlFor={ids.shortName}
              className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
            >
              Abréviation *
            </label>
            <input
              id={ids.shortName}
              type="text"
              value={form.shortName}
              placeholder="EX"
              onChange={(e) => update({ shortName: e.target.value.toUpperCase().slice(0, 4) })}
              {...invalid('shortName')}
              className={`${INPUT} ${border('shortName')}`}
            />
            {errorText('shortName')}
          </div>
          <div>
            <label
              htmlFor={ids.category}
              className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
            >
              Catégorie
            </label>
            <select
              id={ids.category}
              value={form.category}
              onChange={(e) => update({ category: e.target.value })}
              className={`${INPUT} border-gray-300 dark:border-gray-600`}
            >
              {EVALUATION_CATEGORIES.map((c) => (
                <option key={c.value} value={c.value}>
                  {c.label}
                </option>
              ))}
            </select>
          </div>
        </div>
        <div className="grid grid-cols-2 gap-4">
          <div>
            <label
              htmlFor={ids.weight}
              className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
            >
              Pondération par défaut (%)
            </label>
            <input
              id={ids.weight}
              type="number"
              min={0}
              max={100}
              value={form.defaultWeight}
              onChange={(e) => update({ defaultWeight: integerOr(e.target.value, 0) })}
              {...invalid('defaultWeight')}
              className={`${INPUT} ${border('defaultWeight')}`}
            />
            {errorText('defaultWeight')}
          </div>
          <div>
            <label
              htmlFor={ids.scale}
              className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
            >
              Barème (note max)
            </label>
            <input
              id={ids.scale}
              type="number"
              min={1}
              max={100}
              value={form.defaultScale}
              // Nothing, or 0, typed here gives the usual scale of 20.
              onChange={(e) => update({ defaultScale: integerOr(e.target.value, 20) || 20 })}
              {...invalid('defaultScale')}
              className={`${INPUT} ${border('defaultScale')}`}
            />
            {errorText('defaultScale')}
          </div>
        </div>
        <div className="flex flex-wrap gap-6">
          <label className="inline-flex items-center gap-2 text-sm text-gray-700 dark:text-gray-300">
            <input
              type="checkbox"
              checked={form.isRequired}
              onChange={(e) => update({ isRequired: e.target.checked })}
              className="h-4 w-4 rounded border-gray-300"
            />
            Obligatoire
          </label>
          <label className="inline-flex items-center gap-2 text-sm text-gray-700 dark:text-gray-300">
            <input
              type="checkbox"
              checked={form.countInAverage}
              onChange={(e) => update({ countInAverage: e.target.checked })}
              className="h-4 w-4 rounded border-gray-300"
            />
            Compte dans la moyenne
          </label>
        </div>
      </div>
    </Modal>
  );
}
