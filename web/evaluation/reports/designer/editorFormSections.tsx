import { Check, Info, Lock } from 'lucide-react';
import type { ClassNode } from '../../../app/graphql/operations/classes';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { SchoolForTemplate } from '../api/templateOperations';
import { inputClass, ReadOnlyBox, Section } from './editorHeaderSections';
import {
  colorThemes,
  DISPLAY_OPTIONS,
  FONT_OPTIONS,
  OFFICIAL_TYPEFACE,
  SCHOOL_THEME_NAME,
  type FormErrors,
  type TemplateEditorForm,
} from './templateForm';

// The editable sections of the template editor. An official design locks its layout: the
// sections still show it, out of reach of the pointer and of the keyboard.

interface SectionProps {
  form: TemplateEditorForm;
  onChange: (patch: Partial<TemplateEditorForm>) => void;
  official: boolean;
}

const HEX_COLOUR = /^#[0-9a-f]{6}$/i;
const LOCKED = 'pointer-events-none opacity-50';

export function OfficialFormatNotice() {
  return (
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
  );
}

export function GeneralSection({ form, onChange, official, errors }: SectionProps & { errors: FormErrors }) {
  return (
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
  );
}

export function ColoursSection({
  form,
  onChange,
  school,
}: Omit<SectionProps, 'official'> & { school: SchoolForTemplate | null }) {
  const themes = colorThemes(school);
  return (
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
  );
}

export function DisplayOptionsSection({ form, onChange, official }: SectionProps) {
  const locked = official ? LOCKED : '';
  return (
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
  );
}

export function ScopeSection({
  form,
  onChange,
  official,
  errors,
  classes,
  classesFailure,
  onRetryClasses,
}: SectionProps & {
  errors: FormErrors;
  classes: readonly ClassNode[];
  classesFailure: string | null;
  onRetryClasses: () => void;
}) {
  const toggleClass = (id: string) =>
    onChange({
      classIds: form.classIds.includes(id) ? form.classIds.filter((c) => c !== id) : [...form.classIds, id],
    });
  // The official formats apply to every class. A form on specific classes (a
  // duplicate opens that way) keeps its scope usable: otherwise no class could
  // ever be ticked and the form could never be saved.
  const scopeLocked = official && form.appliedToAll;
  const scopeTab = scopeLocked ? -1 : undefined;
  return (
    <Section title="Application">
      {official && (
        <p className="flex items-center gap-1 text-xs text-amber-700 dark:text-amber-300">
          <Info className="h-3.5 w-3.5" aria-hidden="true" />
          Le périmètre d&apos;application est prédéfini par le format officiel
        </p>
      )}
      <div className={`space-y-2 ${scopeLocked ? LOCKED : ''}`} data-testid="scope-block">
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
              {classesFailure && classes.length === 0 ? (
                <p role="alert" className="text-xs text-red-700 dark:text-red-300">
                  Les classes n&apos;ont pas pu être chargées. {classesFailure}{' '}
                  <button type="button" onClick={onRetryClasses} className="font-medium underline">
                    Réessayer
                  </button>
                </p>
              ) : classes.length === 0 ? (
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
  );
}
