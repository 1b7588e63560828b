import { FileText, LayoutTemplate, Loader2, Plus, RefreshCw } from 'lucide-react';
import { LoadFailure } from '../../../app/requests/LoadFailure';
import { ReportCardTemplateEditor } from './ReportCardTemplateEditor';
import { OFFICIAL_CARDS, OfficialDesignCard, TemplateCard, TemplateCardSkeleton } from './TemplateCards';
import { usePreviewPageState, type PreviewPageState } from './usePreviewFrames';
import { useTemplateDesigner } from './useTemplateDesigner';

export interface ReportCardTemplatesTabProps {
  /**
   * The preview's remembered pages and zoom. A page that unmounts the tab when
   * another tab is chosen can hold this itself (`usePreviewPageState`) so that
   * it lasts for the page's whole life.
   */
  previewPage?: PreviewPageState;
}

/** The reports page's "Modèles" tab: the school's report-card templates and their designer. */
export function ReportCardTemplatesTab({ previewPage: heldByPage }: ReportCardTemplatesTabProps = {}) {
  const designer = useTemplateDesigner();
  const ownPreviewPage = usePreviewPageState();
  const previewPage = heldByPage ?? ownPreviewPage;
  const { templates, templatesLoading, templatesFailure, creating, updating, open } = designer;

  return (
    <div className="space-y-6">
      <div className="flex flex-wrap items-center justify-between gap-4">
        <div className="flex items-center gap-3">
          <div className="rounded-xl bg-indigo-100 p-2.5 text-indigo-700 dark:bg-indigo-900/40 dark:text-indigo-300">
            <LayoutTemplate className="h-6 w-6" aria-hidden="true" />
          </div>
          <div>
            <h2 className="flex items-center gap-2 text-xl font-bold text-gray-900 dark:text-white">
              Modèles de Bulletins
              {templatesLoading && (
                <Loader2 className="h-4 w-4 animate-spin text-gray-400" aria-label="Chargement" />
              )}
            </h2>
            <p className="text-sm text-gray-500 dark:text-gray-400" data-testid="template-count">
              {templates.length} modèle(s) disponible(s)
            </p>
          </div>
        </div>
        <div className="flex gap-2">
          <button
            type="button"
            onClick={() => void designer.refetchTemplates()}
            disabled={templatesLoading}
            className="flex items-center gap-2 rounded-lg border border-gray-300 px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:opacity-50 dark:border-gray-700 dark:text-gray-200 dark:hover:bg-gray-800"
          >
            <RefreshCw className={`h-4 w-4 ${templatesLoading ? 'animate-spin' : ''}`} aria-hidden="true" />
            Actualiser
          </button>
          <button
            type="button"
            onClick={() => open({ kind: 'new' })}
            disabled={creating}
            className="flex items-center gap-2 rounded-lg bg-blue-600 px-3 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
          >
            {creating ? (
              <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
            ) : (
              <Plus className="h-4 w-4" aria-hidden="true" />
            )}
            Nouveau modèle
          </button>
        </div>
      </div>

      {templatesLoading && templates.length === 0 ? (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
          {[0, 1, 2].map((i) => (
            <TemplateCardSkeleton key={i} />
          ))}
        </div>
      ) : templatesFailure ? (
        <LoadFailure
          title="Erreur de chargement"
          reason={templatesFailure}
          onRetry={() => void designer.refetchTemplates().catch(() => undefined)}
        />
      ) : templates.length === 0 ? (
        <div className="flex flex-col items-center gap-3 rounded-xl border border-dashed border-gray-300 py-16 text-center dark:border-gray-700">
          <FileText className="h-12 w-12 text-gray-300" aria-hidden="true" />
          <p className="text-lg font-semibold text-gray-800 dark:text-gray-200">Aucun modèle de bulletin</p>
          <p className="text-sm text-gray-500 dark:text-gray-400">
            Créez votre premier modèle pour personnaliser vos bulletins scolaires
          </p>
          <button
            type="button"
            onClick={() => open({ kind: 'new' })}
            className="mt-2 flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
          >
            <Plus className="h-4 w-4" aria-hidden="true" />
            Créer un modèle
          </button>
        </div>
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
          {templates.map((t) => (
            <TemplateCard
              key={t.id}
              template={t}
              updating={updating}
              onEdit={() => open({ kind: 'edit', template: t })}
              onDuplicate={() => open({ kind: 'duplicate', template: t })}
              onSetDefault={() => void designer.setDefault(t)}
              onDelete={() => void designer.remove(t)}
            />
          ))}
          {OFFICIAL_CARDS.map((card) => (
            <OfficialDesignCard
              key={card.design}
              card={card}
              onOpen={() => open({ kind: 'official', design: card.design })}
            />
          ))}
        </div>
      )}

      {designer.isOpen && (
        <ReportCardTemplateEditor
          form={designer.form}
          onChange={designer.updateForm}
          errors={designer.errors}
          isEditing={designer.editing !== null}
          school={designer.school}
          schoolRecord={designer.schoolRecord}
          educationSystem={designer.educationSystem}
          classes={designer.classes}
          classesFailure={designer.classesFailure}
          onRetryClasses={designer.retryClasses}
          saving={creating || updating}
          onSave={() => void designer.save()}
          onClose={designer.close}
          previewPage={previewPage}
        />
      )}
    </div>
  );
}

export default ReportCardTemplatesTab;
