import { LayoutTemplate, Loader2, X } from 'lucide-react';
import { closeDialog, Modal } from '../../../app/components/Modal';
import type { ClassNode } from '../../../app/graphql/operations/classes';
import { RecordGuard, type RecordGuardProps } from '../../../app/requests/RecordGuard';
import type { EducationSystemRecord, SchoolForTemplate } from '../api/templateOperations';
import { BulletinFullscreenView, BulletinPreviewPanel } from './BulletinPreviewPanel';
import {
  ColoursSection,
  DisplayOptionsSection,
  GeneralSection,
  OfficialFormatNotice,
  ScopeSection,
} from './editorFormSections';
import { CountryHeaderSection, SchoolHeaderSection } from './editorHeaderSections';
import {
  isOfficialDesign,
  templateHeaderInfo,
  type FormErrors,
  type TemplateEditorForm,
} from './templateForm';
import type { PreviewPageState } from './usePreviewFrames';
import { useTemplateEditorPreview } from './useTemplateEditorPreview';

export { PREVIEW_DEBOUNCE_MS } from './useTemplateEditorPreview';

export interface ReportCardTemplateEditorProps {
  form: TemplateEditorForm;
  onChange: (patch: Partial<TemplateEditorForm>) => void;
  errors: FormErrors;
  isEditing: boolean;
  school: SchoolForTemplate | null;
  /** Where the school's record stands: the form shows and saves only once it is in. */
  schoolRecord: Omit<RecordGuardProps, 'children' | 'loadingText' | 'errorTitle'>;
  educationSystem: EducationSystemRecord | null;
  classes: readonly ClassNode[];
  /** Why the classes could not be read; null when they were. */
  classesFailure?: string | null;
  onRetryClasses?: () => void;
  saving: boolean;
  onSave: () => void;
  onClose: () => void;
  previewPage: PreviewPageState;
}

/** The full-window editor: the form on the left, the live PDF on the right. */
export function ReportCardTemplateEditor({
  form,
  onChange,
  errors,
  isEditing,
  school,
  schoolRecord,
  educationSystem,
  classes,
  classesFailure = null,
  onRetryClasses = () => {},
  saving,
  onSave,
  onClose,
  previewPage,
}: ReportCardTemplateEditorProps) {
  const official = isOfficialDesign(form.design);
  const header = templateHeaderInfo(school, educationSystem);
  const { templateName, preview, frameSrc, onFrameLoad, dirty } = useTemplateEditorPreview(form, previewPage);
  const close = () => closeDialog(onClose, { busy: saving, dirty });

  return (
    <Modal
      isOpen
      onClose={onClose}
      busy={saving}
      dirty={dirty}
      labelledBy="template-editor-title"
      showCloseButton={false}
      noPadding
      panelClassName="flex h-screen w-screen flex-col bg-white dark:bg-gray-950"
    >
      <header className="flex items-center justify-between border-b border-gray-200 px-6 py-4 dark:border-gray-800">
        <div className="flex items-center gap-3">
          <div className="rounded-lg bg-blue-100 p-2 text-blue-700 dark:bg-blue-900/40 dark:text-blue-300">
            <LayoutTemplate className="h-5 w-5" aria-hidden="true" />
          </div>
          <div>
            <h2 id="template-editor-title" className="text-lg font-bold text-gray-900 dark:text-white">
              {isEditing ? 'Modifier le modèle' : 'Nouveau modèle de bulletin'}
            </h2>
            <p className="text-sm text-gray-500 dark:text-gray-400">
              Personnalisez et prévisualisez en temps réel
            </p>
          </div>
        </div>
        <button
          type="button"
          onClick={close}
          disabled={saving}
          aria-label="Fermer l'éditeur"
          className="rounded-lg p-2 text-gray-500 hover:bg-gray-100 disabled:opacity-50 dark:hover:bg-gray-800"
        >
          <X className="h-5 w-5" aria-hidden="true" />
        </button>
      </header>

      <RecordGuard
        {...schoolRecord}
        loadingText="Chargement des informations de l'école..."
        errorTitle="Impossible de charger les informations de l'école"
      >
        <div className="flex min-h-0 flex-1">
          <div className="w-[380px] shrink-0 space-y-5 overflow-y-auto border-r border-gray-200 p-5 dark:border-gray-800">
            {official && <OfficialFormatNotice />}
            <GeneralSection form={form} onChange={onChange} official={official} errors={errors} />
            <ColoursSection form={form} onChange={onChange} school={school} />
            <CountryHeaderSection header={header} />
            <SchoolHeaderSection header={header} />
            <DisplayOptionsSection form={form} onChange={onChange} official={official} />
            <ScopeSection
              form={form}
              onChange={onChange}
              official={official}
              errors={errors}
              classes={classes}
              classesFailure={classesFailure}
              onRetryClasses={onRetryClasses}
            />
          </div>

          <div className="min-w-0 flex-1">
            <BulletinPreviewPanel
              templateName={templateName}
              preview={preview}
              frameSrc={frameSrc}
              onFrameLoad={onFrameLoad}
              onOpenFullscreen={() => {
                previewPage.setZoomPercent(100);
                previewPage.setFullscreen(true);
              }}
            />
          </div>
        </div>
      </RecordGuard>

      <footer className="flex items-center justify-between border-t border-gray-200 px-6 py-3 dark:border-gray-800">
        <p className="text-xs text-gray-500">
          Les modifications sont visibles en temps réel dans l&apos;aperçu
        </p>
        <div className="flex gap-2">
          <button
            type="button"
            onClick={close}
            disabled={saving}
            className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:opacity-50 dark:border-gray-700 dark:text-gray-200 dark:hover:bg-gray-800"
          >
            Annuler
          </button>
          <button
            type="button"
            onClick={onSave}
            disabled={saving || !schoolRecord.loaded}
            className="flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
          >
            {saving && <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />}
            {isEditing ? 'Enregistrer les modifications' : 'Créer le modèle'}
          </button>
        </div>
      </footer>

      <BulletinFullscreenView
        page={previewPage}
        preview={preview}
        frameSrc={frameSrc}
        onFrameLoad={onFrameLoad}
        formName={form.name}
      />
    </Modal>
  );
}
