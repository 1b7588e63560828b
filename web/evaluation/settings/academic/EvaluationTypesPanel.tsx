import { AlertTriangle, ArrowDown, ArrowUp, CheckCircle2, Pencil, Plus, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { SettingsRow, SettingsSection } from '../settingsKit';
import { NumberField } from './components/fields';
import { EvaluationTypeModal } from './EvaluationTypeModal';
import { moveType, removeType, totalWeight, upsertType } from './lib/evaluationTypes';
import { integerOr } from './lib/numberFields';
import { categoryLabel, type EvaluationTypeConfig } from './types/gradingSettings';
import type { GradingPanelProps } from './gradingPanels';

/**
 * The evaluation types and their weights, with the dialog that adds or edits one.
 * Changes start from `current()`, the settings as last applied, so that two quick edits
 * never start from the same stale list.
 */
export function EvaluationTypesPanel({
  settings,
  set,
  current,
}: GradingPanelProps & { current: () => GradingPanelProps['settings'] }) {
  const [modalOpen, setModalOpen] = useState(false);
  const [editing, setEditing] = useState<EvaluationTypeConfig | null>(null);
  const [confirmDelete, setConfirmDelete] = useState<string | null>(null);
  const types = settings.evaluationTypesConfig;
  const total = totalWeight(types);
  const setTypes = (next: EvaluationTypeConfig[]) => set('evaluationTypesConfig', next);
  const changeType = (id: string, change: Partial<EvaluationTypeConfig>) =>
    setTypes(current().evaluationTypesConfig.map((t) => (t.id === id ? { ...t, ...change } : t)));

  const badgeClass =
    total === 100
      ? 'bg-green-100 text-green-800 dark:bg-green-900/30 dark:text-green-300'
      : total > 100
        ? 'bg-red-100 text-red-800 dark:bg-red-900/30 dark:text-red-300'
        : 'bg-amber-100 text-amber-800 dark:bg-amber-900/30 dark:text-amber-300';

  return (
    <>
      <SettingsSection title="Types d'évaluations configurés">
        <div className="flex flex-wrap items-center justify-between gap-3">
          <span
            data-testid="weights-total"
            className={`inline-flex items-center gap-1 rounded-full px-3 py-1 text-sm font-semibold ${badgeClass}`}
          >
            {total === 100 ? <CheckCircle2 className="h-4 w-4" aria-hidden="true" /> : null}
            Total: {total}%
          </span>
          <button
            type="button"
            onClick={() => {
              setEditing(null);
              setModalOpen(true);
            }}
            className="inline-flex items-center gap-1 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
          >
            <Plus className="h-4 w-4" aria-hidden="true" />
            Ajouter un type
          </button>
        </div>
        {types.length === 0 ? (
          <div className="rounded-lg border border-dashed border-gray-300 p-6 text-center text-sm text-gray-500 dark:border-gray-600">
            <p className="font-medium">Aucun type d&apos;évaluation configuré</p>
            <p>Cliquez sur &quot;Ajouter un type&quot; pour commencer</p>
          </div>
        ) : (
          <ul className="space-y-2">
            {types.map((t, index) => (
              <li
                key={`${t.id}-${index}`}
                data-testid="evaluation-type"
                className="group relative flex flex-wrap items-center gap-3 rounded-lg border border-gray-200 px-3 py-2 dark:border-gray-700"
              >
                <div className="flex flex-col">
                  <button
                    type="button"
                    title="Monter"
                    aria-label="Monter"
                    disabled={index === 0}
                    onClick={() => setTypes(moveType(current().evaluationTypesConfig, index, -1))}
                    className="rounded p-0.5 text-gray-500 hover:bg-gray-100 disabled:opacity-30 dark:hover:bg-gray-800"
                  >
                    <ArrowUp className="h-3.5 w-3.5" aria-hidden="true" />
                  </button>
                  <button
                    type="button"
                    title="Descendre"
                    aria-label="Descendre"
                    disabled={index === types.length - 1}
                    onClick={() => setTypes(moveType(current().evaluationTypesConfig, index, 1))}
                    className="rounded p-0.5 text-gray-500 hover:bg-gray-100 disabled:opacity-30 dark:hover:bg-gray-800"
                  >
                    <ArrowDown className="h-3.5 w-3.5" aria-hidden="true" />
                  </button>
                </div>
                <span className="rounded bg-blue-100 px-2 py-0.5 text-xs font-bold text-blue-800 dark:bg-blue-900/40 dark:text-blue-200">
                  {t.shortName}
                </span>
                <div className="min-w-0 flex-1">
                  <div className="flex flex-wrap items-baseline gap-2">
                    <span className="font-medium text-gray-900 dark:text-white">{t.name}</span>
                    <span className="text-xs text-gray-500">{categoryLabel(t.category)}</span>
                  </div>
                  <p className="text-xs text-gray-500">
                    Pondération: {t.defaultWeight}% • Barème: /{t.defaultScale}
                  </p>
                </div>
                <label className="inline-flex items-center gap-1 text-xs text-gray-700 dark:text-gray-300">
                  <input
                    type="checkbox"
                    checked={t.isRequired}
                    onChange={(e) => changeType(t.id, { isRequired: e.target.checked })}
                  />
                  Obligatoire
                </label>
                <label className="inline-flex items-center gap-1 text-xs text-gray-700 dark:text-gray-300">
                  <input
                    type="checkbox"
                    checked={t.countInAverage}
                    onChange={(e) => changeType(t.id, { countInAverage: e.target.checked })}
                  />
                  Dans moyenne
                </label>
                <div className="flex gap-1 opacity-0 transition-opacity focus-within:opacity-100 group-hover:opacity-100">
                  <button
                    type="button"
                    title="Modifier"
                    aria-label="Modifier"
                    onClick={() => {
                      setEditing(t);
                      setModalOpen(true);
                    }}
                    className="rounded p-1 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
                  >
                    <Pencil className="h-4 w-4" aria-hidden="true" />
                  </button>
                  <button
                    type="button"
                    title="Supprimer"
                    aria-label="Supprimer"
                    onClick={() =>
                      setConfirmDelete((open) => (open === `${t.id}-${index}` ? null : `${t.id}-${index}`))
                    }
                    className="rounded p-1 text-red-500 hover:bg-red-50 dark:hover:bg-red-900/20"
                  >
                    <Trash2 className="h-4 w-4" aria-hidden="true" />
                  </button>
                </div>
                {confirmDelete === `${t.id}-${index}` ? (
                  <div
                    role="alertdialog"
                    className="absolute right-2 top-full z-10 mt-1 rounded-lg border border-gray-200 bg-white p-3 text-sm shadow-lg dark:border-gray-700 dark:bg-gray-800"
                  >
                    <p className="mb-2 text-gray-800 dark:text-gray-200">
                      Supprimer <strong>{t.name}</strong> ?
                    </p>
                    <div className="flex justify-end gap-2">
                      <button
                        type="button"
                        onClick={() => setConfirmDelete(null)}
                        className="rounded px-3 py-1 text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
                      >
                        Annuler
                      </button>
                      <button
                        type="button"
                        onClick={() => {
                          setConfirmDelete(null);
                          setTypes(removeType(current().evaluationTypesConfig, index));
                        }}
                        className="rounded bg-red-600 px-3 py-1 font-medium text-white hover:bg-red-700"
                      >
                        Supprimer
                      </button>
                    </div>
                  </div>
                ) : null}
              </li>
            ))}
          </ul>
        )}
        {types.length > 0 && total !== 100 ? (
          <div
            role="alert"
            className={`flex items-start gap-2 rounded-lg border px-4 py-3 text-sm ${
              total > 100
                ? 'border-red-200 bg-red-50 text-red-700 dark:border-red-800 dark:bg-red-900/20 dark:text-red-300'
                : 'border-amber-200 bg-amber-50 text-amber-800 dark:border-amber-800 dark:bg-amber-900/20 dark:text-amber-300'
            }`}
          >
            <AlertTriangle className="h-5 w-5 shrink-0" aria-hidden="true" />
            <div>
              <p className="font-medium">
                {total > 100
                  ? `Le total des pondérations dépasse 100% (${total}%)`
                  : `Le total des pondérations est inférieur à 100% (${total}%)`}
              </p>
              <p>Ajustez les pondérations des types d&apos;évaluations pour que le total soit égal à 100%.</p>
            </div>
          </div>
        ) : null}
      </SettingsSection>
      <SettingsSection title="Paramètres généraux">
        <SettingsRow
          label="Évaluations min. par matière"
          description="Nombre minimum d'évaluations requises par matière et par période"
        >
          <NumberField
            value={settings.minEvaluationsPerSubject}
            min={1}
            max={10}
            onChange={(e) => set('minEvaluationsPerSubject', integerOr(e, 1))}
          />
        </SettingsRow>
      </SettingsSection>
      <EvaluationTypeModal
        isOpen={modalOpen}
        onClose={() => setModalOpen(false)}
        evalType={editing}
        existingIds={types.map((t) => t.id)}
        onSave={(saved) => setTypes(upsertType(current().evaluationTypesConfig, saved))}
      />
    </>
  );
}
