import { useId, useState } from 'react';
import { Modal } from '../../../app/components/Modal';
import { LEVEL_LABELS, replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { GenerationPlan } from '../types/generationRule';
import type { GradesClass } from '../types/validationStatus';

export type BulletinRunScope = 'class' | 'level';

export interface BulletinRunDialogProps {
  scope: BulletinRunScope;
  classes: readonly GradesClass[];
  /** What a generation would do for each class; only the ready ones are sent. */
  plans: ReadonlyMap<string, GenerationPlan>;
  onConfirm: (targets: GradesClass[]) => void;
  onClose: () => void;
}

interface Choice {
  value: string;
  label: string;
  members: GradesClass[];
}

const NO_LEVEL = '';

function choicesOf(scope: BulletinRunScope, classes: readonly GradesClass[]): Choice[] {
  if (scope === 'class')
    return classes.map((c) => ({ value: `class:${c.id}`, label: replaceLevelIds(c.name), members: [c] }));
  const byLevel = new Map<string, GradesClass[]>();
  for (const c of classes) {
    const key = c.niveau ?? NO_LEVEL;
    byLevel.set(key, [...(byLevel.get(key) ?? []), c]);
  }
  return [...byLevel].map(([level, members]) => ({
    value: `level:${level}`,
    label: level === NO_LEVEL ? 'Sans niveau' : (LEVEL_LABELS[level] ?? replaceLevelIds(level)),
    members,
  }));
}

export const bulletinCountText = (count: number) =>
  count === 1 ? '1 bulletin sera généré' : `${count} bulletins seront générés`;

const pupilsText = (n: number) => (n === 1 ? '1 élève' : `${n} élèves`);

/** The pupils of the chosen classes that the service will pass over, and why. */
function skippedPupilsText(unmarked: number, published: number): string {
  const parts = [
    unmarked > 0 ? `${pupilsText(unmarked)} sans note` : '',
    published > 0 ? `${pupilsText(published)} au bulletin déjà publié` : '',
  ].filter(Boolean);
  return parts.length > 0 ? ` ; ignorés : ${parts.join(', ')}` : '';
}

/** Chooses the class or the level of a generation run, and says how many report cards it will make. */
export function BulletinRunDialog({ scope, classes, plans, onConfirm, onClose }: BulletinRunDialogProps) {
  const fieldId = useId();
  const choices = choicesOf(scope, classes);
  const [value, setValue] = useState<string | null>(null);
  const chosen = choices.find((c) => c.value === value) ?? null;
  const targets = chosen ? chosen.members.filter((c) => plans.get(c.id)?.ready) : [];
  const skipped = chosen ? chosen.members.length - targets.length : 0;
  const sum = (field: 'pupils' | 'unmarked' | 'published') =>
    targets.reduce((total, c) => total + (plans.get(c.id)?.[field] ?? 0), 0);
  const count = sum('pupils');
  const label = scope === 'class' ? 'Classe' : 'Niveau';

  return (
    <Modal
      isOpen
      onClose={onClose}
      size="sm"
      title={scope === 'class' ? "Générer les bulletins d'une classe" : "Générer les bulletins d'un niveau"}
      footer={
        <div className="flex justify-end gap-2">
          <button
            type="button"
            onClick={onClose}
            className="rounded-lg px-4 py-2 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
          >
            Annuler
          </button>
          <button
            type="button"
            disabled={targets.length === 0}
            onClick={() => onConfirm(targets)}
            className="rounded-lg bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            Générer
          </button>
        </div>
      }
    >
      <div className="space-y-4">
        <label htmlFor={fieldId} className="block text-sm font-medium text-gray-700 dark:text-gray-200">
          {label}
        </label>
        <select
          id={fieldId}
          value={value ?? ''}
          onChange={(e) => setValue(e.target.value || null)}
          className="w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-gray-100"
        >
          {value === null && <option value="">Sélectionner...</option>}
          {choices.map((c) => (
            <option key={c.value} value={c.value}>
              {c.label}
            </option>
          ))}
        </select>
        {chosen && (
          <p data-testid="bulletin-run-summary" className="text-sm text-gray-700 dark:text-gray-200">
            {targets.length === 0
              ? "Aucune classe choisie n'a toutes ses matières validées : aucun bulletin ne peut être généré."
              : `${bulletinCountText(count)} (${targets.length} classe${targets.length > 1 ? 's' : ''})` +
                skippedPupilsText(sum('unmarked'), sum('published'))}
            {targets.length > 0 && skipped > 0
              ? ` ; ${skipped} classe${skipped > 1 ? 's' : ''} sans toutes ses matières validées ${skipped > 1 ? 'sont ignorées' : 'est ignorée'}.`
              : ''}
          </p>
        )}
      </div>
    </Modal>
  );
}
