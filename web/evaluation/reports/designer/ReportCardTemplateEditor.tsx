import { Check, Info, LayoutTemplate, Loader2, Lock, X } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { closeDialog, Modal } from '../../../app/components/Modal';
import { useDebounce } from '../../../app/hooks/useDebounce';
import type { ClassNode } from '../../../app/graphql/operations/classes';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import { isNativeBridgePresent } from '../../../app/native/invoke';
import type { EducationSystemRecord, SchoolForTemplate } from '../api/templateOperations';
import { BulletinFullscreenView, BulletinPreviewPanel } from './BulletinPreviewPanel';
import { buildBulletinData, previewBulletinPdf, templateNameForDesign } from './previewData';
import {
  colorThemes,
  DISPLAY_OPTIONS,
  FONT_OPTIONS,
  isOfficialDesign,
  OFFICIAL_TYPEFACE,
  SCHOOL_THEME_NAME,
  templateHeaderInfo,
  type FormErrors,
  type TemplateEditorForm,
} from './templateForm';
import { useBulletinPdfPreview } from './useBulletinPdfPreview';
import { useFollowPreviewFrames, type PreviewPageState } from './usePreviewFrames';

export const PREVIEW_DEBOUNCE_MS = 500;

export interface ReportCardTemplateEditorProps {
  form: TemplateEditorForm;
  onChange: (patch: Partial<TemplateEditorForm>) => void;
  errors: FormErrors;
  isEditing: boolean;
  school: SchoolForTemplate | null;
  educationSystem: EducationSystemRecord | null;
  classes: readonly ClassNode[];
  saving: boolean;
  onSave: () => void;
  onClose: () => void;
  previewPage: PreviewPageState;
}

const inputClass =
  'w-full rounded-lg border px-3 py-2 text-sm text-gray-900 focus:outline-none focus:ring-2 focus:ring-blue-500 dark:bg-gray-800 dark:text-white';
const HEX_COLOUR = /^#[0-9a-f]{6}$/i;

function Section({ title, children, note }: { title: string; children: ReactNode; note?: string }) {
  return (
    <section className="space-y-3 border-b border-gray-100 pb-5 dark:border-gray-800">
      <h3 className="text-sm font-semibold uppercase tracking-wide text-gray-700 dark:text-gray-300">
        {title}
      </h3>
      {note && <p className="text-xs text-gray-500 dark:text-gray-400">{note}</p>}
      {children}
    </section>
  );
}

function ReadOnlyBox({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="rounded-lg border border-gray-200 bg-gray-50 px-3 py-2 dark:border-gray-700 dark:bg-gray-800/60">
      <div className="text-xs font-medium text-gray-500 dark:text-gray-400">{label}</div>
      <div className="text-sm text-gray-900 dark:text-gray-100">{children}</div>
    </div>
  );
}

function Missing({ children }: { children: ReactNode }) {
  return <span className="italic text-gray-400">{children}</span>;
}

/** The full-window editor: the form on the left, the live PDF on the right. */
export function ReportCardTemplateEditor({
  form,
  onChange,
  errors,
  isEditing,
  school,
  educationSystem,
  classes,
  saving,
  onSave,
  onClose,
  previewPage,
}: ReportCardTemplateEditorProps) {
  const official = isOfficialDesign(form.design);
  const themes = colorThemes(school);
  const header = templateHeaderInfo(school, educationSystem);

  // Only the design and two colours feed the preview; the whole form is
  // debounced so that any edit postpones a compilation.
  const debounced = useDebounce(form, PREVIEW_DEBOUNCE_MS);
  const templateName = templateNameForDesign(debounced.design);
  const jsonData = templateName
    ? buildBulletinData(templateName, {
        primaryColor: debounced.primaryColor,
        accentColor: debounced.accentColor,
      })
    : null;
  const preview = useBulletinPdfPreview(templateName, jsonData);
  const { frameSrc, onFrameLoad } = useFollowPreviewFrames(previewPage, templateName, preview.iframeSrc);

  // Opening the editor also fills the native PDF cache for the other official template.
  const [openedWith] = useState(form);
  useEffect(() => {
    if (!isNativeBridgePresent()) return;
    const other =
      templateNameForDesign(openedWith.design) === 'bulletin-secondaire'
        ? 'bulletin-primaire'
        : 'bulletin-secondaire';
    const data = buildBulletinData(other, {
      primaryColor: openedWith.primaryColor,
      accentColor: openedWith.accentColor,
    });
    previewBulletinPdf(other, data).catch(() => undefined);
  }, [openedWith]);

  // The full-screen view belongs to this opening of the editor.
  const { setFullscreen } = previewPage;
  useEffect(() => () => setFullscreen(false), [setFullscreen]);

  // Report cards are printed from their PDF, not from this window.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'p') event.preventDefault();
    };
    const onContextMenu = (event: MouseEvent) => event.preventDefault();
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('contextmenu', onContextMenu, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('contextmenu', onContextMenu, true);
    };
  }, []);

  const toggleClass = (id: string) =>
    onChange({
      classIds: form.classIds.includes(id) ? form.classIds.filter((c) => c !== id) : [...form.classIds, id],
    });
  const locked = official ? 'pointer-events-none opacity-50' : '';
  // The official formats apply to every class. A form on specific classes (a
  // duplicate opens that way) keeps its scope usable: otherwise no class could
  // ever be ticked and the form could never be saved.
  const scopeLocked = official && form.appliedToAll;
  const scopeTab = scopeLocked ? -1 : undefined;
  const addressLine = [header.commune, header.city].filter(Boolean).join(', ');

  const dirty = JSON.stringify(form) !== JSON.stringify(openedWith);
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

      <div className="flex min-h-0 flex-1">
        <div className="w-[380px] shrink-0 space-y-5 overflow-y-auto border-r border-gray-200 p-5 dark:border-gray-800">
          {official && (
            <div className="flex gap-2 rounded-lg border border-amber-200 bg-amber-50 p-3 text-amber-900 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-200">
              <Lock className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
              <div>
                <p className="text-sm font-semibold">Format officiel RDC</p>
                <p className="text-xs">
                  Ce template suit le format officiel du Ministère de l&apos;EPSP — la mise en forme (police,
                  couleurs, disposition) n&apos;est pas modifiable.
                </p>
              </div>
            </div>
          )}

          <Section title="Informations générales">
            <div>
              <label
                htmlFor="template-name"
                className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
              >
                Nom du modèle *
              </label>
              <input
                id="template-name"
                className={`${inputClass} ${errors.name ? 'border-red-500' : 'border-gray-300 dark:border-gray-700'}`}
                placeholder="Ex: Bulletin Excellence 2024"
                value={form.name}
                onChange={(e) => onChange({ name: e.target.value })}
                aria-invalid={errors.name ? true : undefined}
                aria-describedby={errors.name ? 'template-name-error' : undefined}
              />
              {errors.name && (
                <p id="template-name-error" role="alert" className="mt-1 text-xs text-red-600">
                  {errors.name}
                </p>
              )}
            </div>
            <div>
              <label
                htmlFor="template-description"
                className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
              >
                Description
              </label>
              <textarea
                id="template-description"
                rows={2}
                className={`${inputClass} border-gray-300 dark:border-gray-700`}
                placeholder="Description du modèle..."
                value={form.description}
                onChange={(e) => onChange({ description: e.target.value })}
              />
            </div>
            {official ? (
              <div className="grid grid-cols-2 gap-2">
                <ReadOnlyBox label="Format">
                  {form.design === 'OFFICIAL_RDC_PRIMAIRE'
                    ? 'Officiel RDC — Primaire (3 trimestres)'
                    : 'Officiel RDC — Secondaire (2 semestres)'}
                </ReadOnlyBox>
                <ReadOnlyBox label="Police">{OFFICIAL_TYPEFACE} (imposée)</ReadOnlyBox>
              </div>
            ) : (
              <div className="grid grid-cols-2 gap-2">
                <div>
                  <label
                    htmlFor="template-format"
                    className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
                  >
                    Format
                  </label>
                  <select
                    id="template-format"
                    className={`${inputClass} border-gray-300 dark:border-gray-700`}
                    value={form.format}
                    onChange={(e) => onChange({ format: e.target.value })}
                  >
                    <option value="CLASSIC">Classique (Notes)</option>
                    <option value="COMPETENCY">Par Compétences</option>
                  </select>
                </div>
                <div>
                  <label
                    htmlFor="template-font"
                    className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
                  >
                    Police
                  </label>
                  <select
                    id="template-font"
                    className={`${inputClass} border-gray-300 dark:border-gray-700`}
                    value={form.fontFamily}
                    onChange={(e) => onChange({ fontFamily: e.target.value })}
                  >
                    {!FONT_OPTIONS.some((f) => f.value === form.fontFamily) && (
                      <option value={form.fontFamily}>{form.fontFamily}</option>
                    )}
                    {FONT_OPTIONS.map((f) => (
                      <option key={f.value} value={f.value}>
                        {f.label}
                      </option>
                    ))}
                  </select>
                </div>
              </div>
            )}
          </Section>

          <Section title="Couleurs">
            <p className="text-xs font-medium text-gray-600 dark:text-gray-400">Thèmes prédéfinis</p>
            <div className="grid grid-cols-2 gap-2">
              {themes.map((theme) => {
                const mine = theme.name === SCHOOL_THEME_NAME;
                return (
                  <button
                    key={theme.name}
                    type="button"
                    title={mine ? 'Couleurs de votre école (Identité & Branding)' : theme.name}
                    onClick={() =>
                      onChange({
                        primaryColor: theme.primary,
                        secondaryColor: theme.secondary,
                        accentColor: theme.accent,
                      })
                    }
                    className={`flex items-center gap-2 rounded-lg border px-2 py-1.5 text-left text-xs hover:bg-gray-50 dark:hover:bg-gray-800 ${
                      mine
                        ? 'border-blue-500 bg-blue-50 font-semibold text-blue-800 dark:bg-blue-950/40 dark:text-blue-200'
                        : 'border-gray-200 text-gray-700 dark:border-gray-700 dark:text-gray-300'
                    }`}
                  >
                    <span className="flex" aria-hidden="true">
                      {[theme.primary, theme.secondary, theme.accent].map((c, i) => (
                        <span
                          key={i}
                          className="h-4 w-4 rounded-full border border-white"
                          style={{ background: c }}
                        />
                      ))}
                    </span>
                    <span>
                      {theme.name}
                      {mine && ' ★'}
                    </span>
                  </button>
                );
              })}
            </div>
            {(
              [
                ['primaryColor', 'Principale'],
                ['secondaryColor', 'Secondaire'],
                ['accentColor', 'Accent'],
              ] as const
            ).map(([key, label]) => (
              <div key={key} className="flex items-center gap-2">
                <span className="w-20 text-sm text-gray-700 dark:text-gray-300" id={`colour-${key}`}>
                  {label}
                </span>
                <input
                  type="color"
                  aria-label={`${label} (sélecteur)`}
                  className="h-9 w-10 cursor-pointer rounded border border-gray-300 dark:border-gray-700"
                  value={HEX_COLOUR.test(form[key]) ? form[key].toLowerCase() : '#000000'}
                  onChange={(e) => onChange({ [key]: e.target.value })}
                />
                <input
                  aria-labelledby={`colour-${key}`}
                  className={`${inputClass} border-gray-300 font-mono dark:border-gray-700`}
                  value={form[key]}
                  onChange={(e) => onChange({ [key]: e.target.value })}
                />
              </div>
            ))}
          </Section>

          <Section
            title="En-tête - Pays & Ministère"
            note="Ces informations sont extraites automatiquement du système éducatif configuré."
          >
            <ReadOnlyBox label="Pays">
              {header.country}
              <div className="text-xs italic text-gray-500">{header.countryEn}</div>
            </ReadOnlyBox>
            <ReadOnlyBox label="Devise">
              {header.motto}
              <div className="text-xs italic text-gray-500">{header.mottoEn}</div>
            </ReadOnlyBox>
            <ReadOnlyBox label="Ministère">
              {header.ministry}
              <div className="text-xs italic text-gray-500">{header.ministryEn}</div>
            </ReadOnlyBox>
          </Section>

          <Section
            title="En-tête - École"
            note="Ces informations proviennent des paramètres de votre école (Identité & Branding)."
          >
            <ReadOnlyBox label="Nom de l'école">
              {header.schoolName || <Missing>Non configuré</Missing>}
              {header.schoolMotto && (
                <div className="text-xs text-gray-500">&quot;{header.schoolMotto}&quot;</div>
              )}
            </ReadOnlyBox>
            <ReadOnlyBox label="Adresse complète">
              {header.address || <Missing>Non configurée</Missing>}
              {addressLine && <div className="text-xs text-gray-500">{addressLine}</div>}
            </ReadOnlyBox>
            <div className="grid grid-cols-2 gap-2">
              <ReadOnlyBox label="Téléphone">{header.phone || '—'}</ReadOnlyBox>
              <ReadOnlyBox label="Email">{header.email || '—'}</ReadOnlyBox>
            </div>
            {header.logo && (
              <div className="flex items-center gap-3 rounded-lg border border-gray-200 p-2 dark:border-gray-700">
                <img src={header.logo} alt="Logo école" className="h-10 w-10 rounded object-contain" />
                <div className="text-sm">
                  <div className="font-medium text-gray-900 dark:text-gray-100">Logo</div>
                  <div className="text-xs text-green-600">Configuré</div>
                </div>
              </div>
            )}
          </Section>

          <Section title="Options d'affichage">
            {official && (
              <p className="flex items-center gap-1 text-xs text-amber-700 dark:text-amber-300">
                <Info className="h-3.5 w-3.5" aria-hidden="true" />
                Les options d&apos;affichage sont prédéfinies par le format officiel
              </p>
            )}
            <div className={`grid grid-cols-2 gap-2 ${locked}`} data-testid="display-options">
              {DISPLAY_OPTIONS.map((opt) => {
                const on = form[opt.key];
                return (
                  <button
                    key={opt.key}
                    type="button"
                    aria-pressed={on}
                    tabIndex={official ? -1 : undefined}
                    onClick={() => onChange({ [opt.key]: !on })}
                    className={`flex items-center gap-2 rounded-lg border px-2 py-2 text-left text-xs ${
                      on
                        ? 'border-blue-500 bg-blue-50 text-blue-800 dark:bg-blue-950/40 dark:text-blue-200'
                        : 'border-gray-200 text-gray-600 dark:border-gray-700 dark:text-gray-400'
                    }`}
                  >
                    <span aria-hidden="true">{opt.icon}</span>
                    <span className="flex-1">{opt.label}</span>
                    {on && <Check className="h-3.5 w-3.5" aria-hidden="true" />}
                  </button>
                );
              })}
            </div>
            <div className={locked}>
              <label
                htmlFor="template-header-text"
                className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
              >
                Texte personnalisé en-tête (optionnel)
              </label>
              <input
                id="template-header-text"
                tabIndex={official ? -1 : undefined}
                className={`${inputClass} border-gray-300 dark:border-gray-700`}
                placeholder="Ex: Année scolaire 2024-2025"
                value={form.customHeaderText}
                onChange={(e) => onChange({ customHeaderText: e.target.value })}
              />
            </div>
          </Section>

          <Section title="Application">
            {official && (
              <p className="flex items-center gap-1 text-xs text-amber-700 dark:text-amber-300">
                <Info className="h-3.5 w-3.5" aria-hidden="true" />
                Le périmètre d&apos;application est prédéfini par le format officiel
              </p>
            )}
            <div className={`space-y-2 ${scopeLocked ? locked : ''}`} data-testid="scope-block">
              <label className="flex cursor-pointer items-start gap-2 rounded-lg border border-gray-200 p-2 dark:border-gray-700">
                <input
                  type="radio"
                  name="scope"
                  tabIndex={scopeTab}
                  checked={form.appliedToAll}
                  onChange={() => onChange({ appliedToAll: true })}
                  className="mt-1"
                />
                <span>
                  <span className="block text-sm font-medium text-gray-900 dark:text-gray-100">
                    Toutes les classes
                  </span>
                  <span className="block text-xs text-gray-500">Ce modèle sera utilisé par défaut</span>
                </span>
              </label>
              <label className="flex cursor-pointer items-start gap-2 rounded-lg border border-gray-200 p-2 dark:border-gray-700">
                <input
                  type="radio"
                  name="scope"
                  tabIndex={scopeTab}
                  checked={!form.appliedToAll}
                  onChange={() => onChange({ appliedToAll: false })}
                  className="mt-1"
                />
                <span>
                  <span className="block text-sm font-medium text-gray-900 dark:text-gray-100">
                    Classes spécifiques
                  </span>
                  <span className="block text-xs text-gray-500">Sélectionner les classes concernées</span>
                </span>
              </label>
              {!form.appliedToAll && (
                <div className="rounded-lg border border-gray-200 p-2 dark:border-gray-700">
                  <div className="mb-2 flex items-center justify-between text-xs font-medium text-gray-700 dark:text-gray-300">
                    <span>Classes sélectionnées ({form.classIds.length})</span>
                    {form.classIds.length > 0 && (
                      <button
                        type="button"
                        className="text-blue-600 hover:underline"
                        onClick={() => onChange({ classIds: [] })}
                      >
                        Tout désélectionner
                      </button>
                    )}
                  </div>
                  <div className="max-h-48 space-y-1 overflow-y-auto">
                    {classes.length === 0 ? (
                      <p className="text-xs text-gray-500">Aucune classe disponible</p>
                    ) : (
                      classes.map((c) => (
                        <label key={c.id} className="flex cursor-pointer items-center gap-2 text-sm">
                          <input
                            type="checkbox"
                            tabIndex={scopeTab}
                            checked={form.classIds.includes(c.id)}
                            onChange={() => toggleClass(c.id)}
                          />
                          <span className="text-gray-800 dark:text-gray-200">
                            {replaceLevelIds(c.name)}
                            {c.section ? ` (${c.section})` : ''}
                          </span>
                        </label>
                      ))
                    )}
                  </div>
                  {errors.classIds && (
                    <p role="alert" className="mt-1 text-xs text-red-600">
                      {errors.classIds}
                    </p>
                  )}
                </div>
              )}
            </div>
          </Section>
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
            disabled={saving}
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
