import { Check, Loader2 } from 'lucide-react';
import { useId } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { ClassNode } from '../../../app/graphql/operations/classes';
import type { TermRecord } from '../api/reportOperations';
import type { ReportCardTemplateType } from '../api/templateOperations';
import type { ReportCardGeneration } from '../hooks/useReportCardGeneration';
import { chooseClass, studentIdsOf, toggleSelectAll, toggleStudent } from '../lib/generationForm';
import { ReportsDialog } from './ReportsDialog';

interface GenerateReportCardsDialogProps {
  generation: ReportCardGeneration;
  classes: readonly ClassNode[];
  terms: readonly TermRecord[];
  templates: ReadonlyArray<Pick<ReportCardTemplateType, 'id' | 'name' | 'isDefault'>>;
  /** Why the classes, the periods or the templates could not be read; null when they were. */
  choicesFailure?: string | null;
  onRetryChoices?: () => void;
  /** The rosters are being read again: nothing is generated from the ones held meanwhile. */
  rostersPending?: boolean;
}

const FIELD_CLASS =
  'mt-1 w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:border-indigo-500 focus:ring-2 focus:ring-indigo-500/20 focus:outline-none dark:border-gray-700 dark:bg-gray-900 dark:text-white';
const LABEL_CLASS = 'block text-sm font-medium text-gray-700 dark:text-gray-300';

export function GenerateReportCardsDialog({
  generation,
  classes,
  terms,
  templates,
  choicesFailure = null,
  onRetryChoices = () => {},
  rostersPending = false,
}: GenerateReportCardsDialogProps) {
  const { form, setForm, generating } = generation;
  const ids = { klass: useId(), term: useId(), template: useId() };
  const chosenClass = form.classId === '' ? undefined : classes.find((c) => c.id === form.classId);
  const roster = chosenClass?.students ?? [];
  const toGenerate = studentIdsOf(form, roster).length;
  const cannotGenerate =
    form.classId === '' ||
    form.termId === '' ||
    generating ||
    rostersPending ||
    roster.length === 0 ||
    (!form.selectAll && form.selectedStudentIds.length === 0);

  return (
    <ReportsDialog
      title="Générer des Bulletins"
      subtitle="Sélectionnez la classe, la période et les élèves"
      onClose={generation.close}
      busy={generating}
      widthClass="max-w-2xl"
      footer={
        <div className="flex flex-wrap items-center justify-between gap-3">
          <p data-testid="generation-count" className="text-sm text-gray-600 dark:text-gray-400">
            {form.classId !== '' && form.termId !== '' && `${toGenerate} bulletin(s) à générer`}
          </p>
          <div className="flex gap-2">
            <button
              type="button"
              onClick={generation.close}
              disabled={generating}
              className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-700 dark:text-gray-200 dark:hover:bg-gray-800"
            >
              Annuler
            </button>
            <button
              type="button"
              disabled={cannotGenerate}
              onClick={() => void generation.submit(roster)}
              className="inline-flex items-center gap-2 rounded-lg bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-700 disabled:cursor-not-allowed disabled:opacity-50"
            >
              {generating ? (
                <>
                  <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
                  Génération...
                </>
              ) : (
                'Générer les bulletins'
              )}
            </button>
          </div>
        </div>
      }
    >
      <div className="flex flex-col gap-4">
        {choicesFailure && (
          <div
            role="alert"
            className="flex flex-wrap items-center justify-between gap-2 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200"
          >
            <span>Les classes, périodes ou modèles n&apos;ont pas pu être chargés. {choicesFailure}</span>
            <button type="button" onClick={onRetryChoices} className="font-medium underline">
              Réessayer
            </button>
          </div>
        )}
        {generation.failure && (
          <div
            role="alert"
            className="rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200"
          >
            <p className="font-medium">{generation.failure.summary}</p>
            {generation.failure.reasons.length > 0 && (
              <ul className="mt-1 list-disc pl-5">
                {generation.failure.reasons.map((reason, i) => (
                  <li key={i}>{reason}</li>
                ))}
              </ul>
            )}
          </div>
        )}
        <div>
          <label htmlFor={ids.klass} className={LABEL_CLASS}>
            Classe *
          </label>
          <select
            id={ids.klass}
            value={form.classId}
            onChange={(e) => setForm((f) => chooseClass(f, e.target.value))}
            className={FIELD_CLASS}
          >
            <option value="">Sélectionner une classe</option>
            {classes.map((c) => (
              <option key={c.id} value={c.id}>
                {replaceLevelIds(c.name)}
              </option>
            ))}
          </select>
        </div>
        <div>
          <label htmlFor={ids.term} className={LABEL_CLASS}>
            Période *
          </label>
          <select
            id={ids.term}
            value={form.termId}
            onChange={(e) => {
              const termId = e.target.value;
              setForm((f) => ({ ...f, termId }));
            }}
            className={FIELD_CLASS}
          >
            <option value="">Sélectionner une période</option>
            {terms.map((t) => (
              <option key={t.id} value={t.id}>
                {t.name}
              </option>
            ))}
          </select>
        </div>
        <div>
          <label htmlFor={ids.template} className={LABEL_CLASS}>
            Modèle de bulletin
          </label>
          <select
            id={ids.template}
            value={form.templateId}
            onChange={(e) => {
              const templateId = e.target.value;
              setForm((f) => ({ ...f, templateId }));
            }}
            className={FIELD_CLASS}
          >
            <option value="">Modèle par défaut</option>
            {templates.map((t) => (
              <option key={t.id} value={t.id}>
                {`${t.name} ${t.isDefault ? '(Par défaut)' : ''}`}
              </option>
            ))}
          </select>
        </div>

        {form.classId !== '' && roster.length > 0 && (
          <div data-testid="generation-pupils">
            <div className="flex items-center justify-between">
              <h3 className="text-sm font-semibold text-gray-900 dark:text-white">
                Élèves ({roster.length})
              </h3>
              <button
                type="button"
                onClick={() => setForm(toggleSelectAll)}
                className="text-sm font-medium text-indigo-600 hover:text-indigo-700 dark:text-indigo-400"
              >
                {form.selectAll ? 'Sélection personnalisée' : 'Tous les élèves'}
              </button>
            </div>
            {form.selectAll ? (
              <p className="mt-2 rounded-lg bg-indigo-50 px-3 py-2 text-sm text-indigo-800 dark:bg-indigo-950/40 dark:text-indigo-300">
                Tous les {roster.length} élèves seront inclus
              </p>
            ) : (
              <>
                <ul className="mt-2 max-h-64 overflow-y-auto rounded-lg border border-gray-200 dark:border-gray-800">
                  {roster.map((s) => {
                    const ticked = form.selectedStudentIds.includes(s.id);
                    return (
                      <li key={s.id} className="border-b border-gray-100 last:border-0 dark:border-gray-800">
                        <label
                          className={`flex cursor-pointer items-center gap-3 px-3 py-2 ${
                            ticked
                              ? 'bg-indigo-50 dark:bg-indigo-950/40'
                              : 'hover:bg-gray-50 dark:hover:bg-gray-800/60'
                          }`}
                        >
                          <input
                            type="checkbox"
                            checked={ticked}
                            onChange={() => setForm((f) => toggleStudent(f, s.id))}
                            className="peer sr-only"
                          />
                          <span
                            aria-hidden="true"
                            className={`flex h-5 w-5 shrink-0 items-center justify-center rounded border peer-focus-visible:ring-2 peer-focus-visible:ring-indigo-500 ${
                              ticked
                                ? 'border-indigo-600 bg-indigo-600 text-white'
                                : 'border-gray-300 dark:border-gray-600'
                            }`}
                          >
                            {ticked && <Check className="h-3.5 w-3.5" />}
                          </span>
                          <span className="min-w-0">
                            <span className="block text-sm text-gray-900 dark:text-white">
                              {`${s.lastName} ${s.firstName} ${s.postName ?? ''}`}
                            </span>
                            {s.studentCode && (
                              <span className="block text-xs text-gray-500 dark:text-gray-400">
                                {s.studentCode}
                              </span>
                            )}
                          </span>
                        </label>
                      </li>
                    );
                  })}
                </ul>
                <p className="mt-2 text-sm text-gray-600 dark:text-gray-400">
                  {form.selectedStudentIds.length} élève(s) sélectionné(s)
                </p>
              </>
            )}
          </div>
        )}
        {form.classId !== '' && roster.length === 0 && (
          <p
            role="status"
            className="rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-800 dark:bg-amber-950/40 dark:text-amber-300"
          >
            Aucun élève inscrit dans cette classe.
          </p>
        )}
      </div>
    </ReportsDialog>
  );
}
