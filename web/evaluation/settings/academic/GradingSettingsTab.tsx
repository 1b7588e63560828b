import { useMutation, useQuery } from '@apollo/client';
import { AlertTriangle, ArrowDown, ArrowUp, CheckCircle2, Pencil, Plus, Trash2 } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { runRequest } from '../../../app/requests/outcome';
import { RecordGuard } from '../../../app/requests/RecordGuard';
import { useAuth } from '../../../app/session/AuthContext';
import { SettingsRow, SettingsSection, SettingsToggle, type SettingsTabProps } from '../settingsKit';
import {
  GET_CURRENT_SCHOOL_GRADING_SETTINGS,
  UPDATE_SCHOOL_GRADING_SETTINGS,
  type GetCurrentSchoolGradingSettingsData,
  type UpdateSchoolGradingSettingsData,
  type UpdateSchoolGradingSettingsVariables,
} from './api/academicOperations';
import { NumberField, SelectField, TextField } from './components/fields';
import { TabToast } from './components/TabToast';
import { useTimedMessage } from './lib/useTimedMessage';
import { EvaluationTypeModal } from './EvaluationTypeModal';
import { moveType, removeType, totalWeight, upsertType } from './lib/evaluationTypes';
import { integerOr } from './lib/numberFields';
import {
  buildGradingSettings,
  categoryLabel,
  gradingRangeRefusal,
  gradingSettingsInput,
  type EvaluationTypeConfig,
  type GradingSettings,
} from './types/gradingSettings';

export type GradingSettingsTabProps = SettingsTabProps<GradingSettings>;

const SUB_TABS = [
  { icon: '📊', label: "Types d'évaluations" },
  { icon: '📋', label: 'Contenu bulletins' },
  { icon: '🎨', label: 'Format & Mise en page' },
  { icon: '⏱️', label: 'Workflow validation' },
  { icon: '🚫', label: 'Gestion absences' },
  { icon: '⚠️', label: 'Détection anomalies' },
];

type BooleanKey = {
  [K in keyof GradingSettings]: GradingSettings[K] extends boolean ? K : never;
}[keyof GradingSettings];

const CONTENT_SWITCHES: { key: BooleanKey; label: string; description: string }[] = [
  {
    key: 'bulletinShowClassAverage',
    label: 'Moyenne de la classe',
    description: 'Afficher la moyenne de la classe pour chaque matière',
  },
  { key: 'bulletinShowRank', label: 'Classement', description: "Afficher le rang de l'élève dans la classe" },
  {
    key: 'bulletinShowAppreciations',
    label: 'Appréciations',
    description: 'Afficher les commentaires des enseignants',
  },
  {
    key: 'bulletinShowEvolution',
    label: 'Évolution',
    description: 'Afficher la tendance par rapport à la période précédente (↑↓)',
  },
  {
    key: 'bulletinShowAbsences',
    label: 'Absences/Retards',
    description: "Afficher le compteur d'absences et de retards",
  },
  {
    key: 'bulletinAutoSignatures',
    label: 'Signatures automatiques',
    description: 'Pré-remplir les signatures du Titulaire et du Directeur',
  },
  {
    key: 'bulletinQrCodeEnabled',
    label: 'QR Code de vérification',
    description: "Ajouter un QR Code pour vérifier l'authenticité du bulletin",
  },
];

function TemplatesNotice({ children }: { children: ReactNode }) {
  const navigate = useNavigate();
  return (
    <div className="mb-8 rounded-xl border border-blue-200 bg-blue-50 p-4 dark:border-blue-800 dark:bg-blue-900/20">
      <h4 className="font-semibold text-blue-900 dark:text-blue-200">Nouveau : Templates de bulletin</h4>
      <p className="mt-1 text-sm text-blue-800 dark:text-blue-300">{children}</p>
      <button
        type="button"
        onClick={() => navigate('/reports')}
        className="mt-3 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
      >
        Gérer les Templates
      </button>
    </div>
  );
}

function Unit({ children }: { children: ReactNode }) {
  return <span className="ml-1 text-sm text-gray-500">{children}</span>;
}

/** The school's grading and report-card rules; the page's save button sends them. */
export function GradingSettingsTab({
  settings,
  onChange,
  saveRef,
  onSaveStart,
  onSaveComplete,
  onSaveError,
}: GradingSettingsTabProps) {
  const { school } = useAuth();
  const schoolId = school?.id ?? '';
  const [subTab, setSubTab] = useState(0);
  const [modalOpen, setModalOpen] = useState(false);
  const [editing, setEditing] = useState<EvaluationTypeConfig | null>(null);
  const [confirmDelete, setConfirmDelete] = useState<string | null>(null);

  const latest = useRef(settings);
  const onChangeRef = useRef(onChange);
  useEffect(() => {
    latest.current = settings;
    onChangeRef.current = onChange;
  }, [settings, onChange]);
  const apply = useCallback((next: GradingSettings, origin: 'edit' | 'load' = 'edit') => {
    latest.current = next;
    onChangeRef.current(next, origin);
  }, []);
  const set = <K extends keyof GradingSettings>(key: K, value: GradingSettings[K]) =>
    apply({ ...latest.current, [key]: value });

  const { message: toast, show: showToast } = useTimedMessage();
  const { data, loading, error, refetch } = useQuery<GetCurrentSchoolGradingSettingsData>(
    GET_CURRENT_SCHOOL_GRADING_SETTINGS,
    {
      fetchPolicy: 'cache-first',
    },
  );
  const [updateSettings] = useMutation<UpdateSchoolGradingSettingsData, UpdateSchoolGradingSettingsVariables>(
    UPDATE_SCHOOL_GRADING_SETTINGS,
  );

  // Applied once per showing; the refetch after a save leaves the form alone.
  // Nothing is shown or sent before the school's own record is in the form:
  // saving the built-in defaults would overwrite it.
  const applied = useRef(false);
  const [loaded, setLoaded] = useState(false);
  const answer = error ? undefined : data?.currentSchool;
  useEffect(() => {
    if (applied.current || !answer) return;
    applied.current = true;
    apply(buildGradingSettings(answer as Record<string, unknown>), 'load');
    setLoaded(true);
  }, [answer, apply]);

  const save = useCallback(async () => {
    if (!schoolId || !applied.current) return;
    const outOfRange = gradingRangeRefusal(latest.current);
    if (outOfRange) {
      showToast('error', outOfRange, 4000);
      return;
    }
    onSaveStart();
    const outcome = await runRequest(() =>
      updateSettings({
        variables: { schoolId, input: gradingSettingsInput(latest.current) },
        errorPolicy: 'all',
        refetchQueries: [{ query: GET_CURRENT_SCHOOL_GRADING_SETTINGS }],
      }),
    );
    if (!outcome.ok) {
      console.error('Erreur sauvegarde paramètres bulletins:', outcome.reason);
      showToast('error', outcome.reason ?? 'Erreur', 4000);
      onSaveError();
      return;
    }
    onSaveComplete();
  }, [schoolId, onSaveStart, onSaveComplete, onSaveError, updateSettings, showToast]);

  useEffect(() => {
    saveRef.current = save;
    return () => {
      // A tab still fading out must not empty the slot its next showing has filled.
      if (saveRef.current === save) saveRef.current = null;
    };
  }, [saveRef, save]);

  if (!loaded) {
    return (
      <RecordGuard
        loading={loading}
        error={error}
        loaded={false}
        onRetry={() => void refetch().catch(() => undefined)}
        loadingText="Chargement des paramètres..."
        errorTitle="Les paramètres des notes n'ont pas pu être chargés"
      >
        {null}
      </RecordGuard>
    );
  }

  const types = settings.evaluationTypesConfig;
  const total = totalWeight(types);
  const setTypes = (next: EvaluationTypeConfig[]) => set('evaluationTypesConfig', next);
  const changeType = (id: string, change: Partial<EvaluationTypeConfig>) =>
    setTypes(latest.current.evaluationTypesConfig.map((t) => (t.id === id ? { ...t, ...change } : t)));

  const badgeClass =
    total === 100
      ? 'bg-green-100 text-green-800 dark:bg-green-900/30 dark:text-green-300'
      : total > 100
        ? 'bg-red-100 text-red-800 dark:bg-red-900/30 dark:text-red-300'
        : 'bg-amber-100 text-amber-800 dark:bg-amber-900/30 dark:text-amber-300';

  const evaluationTab = (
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
                    onClick={() => setTypes(moveType(latest.current.evaluationTypesConfig, index, -1))}
                    className="rounded p-0.5 text-gray-500 hover:bg-gray-100 disabled:opacity-30 dark:hover:bg-gray-800"
                  >
                    <ArrowUp className="h-3.5 w-3.5" aria-hidden="true" />
                  </button>
                  <button
                    type="button"
                    title="Descendre"
                    aria-label="Descendre"
                    disabled={index === types.length - 1}
                    onClick={() => setTypes(moveType(latest.current.evaluationTypesConfig, index, 1))}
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
                          setTypes(removeType(latest.current.evaluationTypesConfig, index));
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
    </>
  );

  const contentTab = (
    <>
      <TemplatesNotice>
        La personnalisation du design des bulletins est maintenant gérée via les <strong>Templates</strong>{' '}
        dans la page Bulletins. Ces paramètres restent disponibles comme valeurs par défaut pour les écoles
        sans template configuré.
      </TemplatesNotice>
      <SettingsSection title="Éléments affichés sur le bulletin (Valeurs par défaut)">
        {CONTENT_SWITCHES.map(({ key, label, description }) => (
          <SettingsRow key={key} label={label} description={description}>
            <SettingsToggle enabled={settings[key]} onChange={(v) => set(key, v)} />
          </SettingsRow>
        ))}
      </SettingsSection>
    </>
  );

  const formatTab = (
    <>
      <TemplatesNotice>
        Le format et la mise en page des bulletins sont maintenant personnalisables via les{' '}
        <strong>Templates</strong>. Créez des designs uniques avec aperçu en temps réel dans la page
        Bulletins.
      </TemplatesNotice>
      <SettingsSection title="Format du bulletin (Valeurs par défaut)">
        <SettingsRow label="Type de bulletin">
          <SelectField
            value={settings.bulletinFormat}
            options={[
              { value: 'classic', label: 'Classique (notes)' },
              { value: 'competency', label: 'Par compétences' },
            ]}
            onChange={(v) => set('bulletinFormat', v)}
          />
        </SettingsRow>
        <SettingsRow label="Orientation">
          <SelectField
            value={settings.bulletinOrientation}
            options={[
              { value: 'portrait', label: 'Portrait' },
              { value: 'landscape', label: 'Paysage' },
            ]}
            onChange={(v) => set('bulletinOrientation', v)}
          />
        </SettingsRow>
      </SettingsSection>
      <SettingsSection title="Mise en page (Valeurs par défaut)">
        <SettingsRow label="En-tête personnalisé" description="Texte additionnel affiché en haut du bulletin">
          <TextField
            value={settings.bulletinCustomHeader}
            placeholder="Ex: Année scolaire 2024-2025"
            onChange={(v) => set('bulletinCustomHeader', v)}
          />
        </SettingsRow>
        <SettingsRow
          label="Grouper par catégorie"
          description="Regrouper les matières par catégorie (Sciences, Langues, etc.)"
        >
          <SettingsToggle
            enabled={settings.bulletinGroupByCategory}
            onChange={(v) => set('bulletinGroupByCategory', v)}
          />
        </SettingsRow>
        <SettingsRow
          label="Afficher les notes max"
          description="Montrer la note maximale obtenue par évaluation"
        >
          <SettingsToggle
            enabled={settings.bulletinShowMaxGrades}
            onChange={(v) => set('bulletinShowMaxGrades', v)}
          />
        </SettingsRow>
      </SettingsSection>
    </>
  );

  const workflowTab = (
    <>
      <SettingsSection title="Étapes de validation">
        <SettingsRow
          label="Pré-validation (Dir. Études)"
          description="Activer une étape de pré-validation avant la validation finale"
        >
          <SettingsToggle
            enabled={settings.preValidationEnabled}
            onChange={(v) => set('preValidationEnabled', v)}
          />
        </SettingsRow>
        <SettingsRow
          label="Verrouillage automatique"
          description="Verrouiller les notes après validation finale"
        >
          <SettingsToggle
            enabled={settings.autoLockAfterValidation}
            onChange={(v) => set('autoLockAfterValidation', v)}
          />
        </SettingsRow>
      </SettingsSection>
      <SettingsSection title="Délais (en jours)">
        <SettingsRow
          label="Délai saisie des notes"
          description="Jours après fin de période pour saisir les notes"
        >
          <NumberField
            value={settings.gradeEntryDeadlineDays}
            min={1}
            max={30}
            onChange={(e) => set('gradeEntryDeadlineDays', integerOr(e, 7))}
          />
        </SettingsRow>
        {settings.preValidationEnabled ? (
          <SettingsRow
            label="Délai pré-validation"
            description="Jours après deadline saisie pour pré-validation"
          >
            <NumberField
              value={settings.preValidationDeadlineDays}
              min={1}
              max={14}
              onChange={(e) => set('preValidationDeadlineDays', integerOr(e, 3))}
            />
          </SettingsRow>
        ) : null}
        <SettingsRow
          label="Délai validation finale"
          description="Jours pour validation finale par le Directeur"
        >
          <NumberField
            value={settings.finalValidationDeadlineDays}
            min={1}
            max={14}
            onChange={(e) => set('finalValidationDeadlineDays', integerOr(e, 2))}
          />
        </SettingsRow>
      </SettingsSection>
    </>
  );

  const absencesTab = (
    <>
      <SettingsSection title="Traitement des absences dans les notes">
        <SettingsRow
          label="Absence non justifiée (ABS)"
          description="Comment traiter une absence non justifiée"
        >
          <SelectField
            value={settings.absenceNotJustifiedTreatment}
            options={[
              { value: 'zero', label: 'Compter comme 0' },
              { value: 'exclude', label: 'Exclure de la moyenne' },
            ]}
            onChange={(v) => set('absenceNotJustifiedTreatment', v)}
          />
        </SettingsRow>
        <SettingsRow label="Absence justifiée (ABJ)" description="Comment traiter une absence justifiée">
          <SelectField
            value={settings.absenceJustifiedTreatment}
            options={[
              { value: 'exclude', label: 'Exclure de la moyenne' },
              { value: 'retake_required', label: 'Rattrapage obligatoire' },
            ]}
            onChange={(v) => set('absenceJustifiedTreatment', v)}
          />
        </SettingsRow>
      </SettingsSection>
      <SettingsSection title="Rattrapages">
        <SettingsRow
          label="Autoriser les rattrapages"
          description="Permettre aux élèves de repasser une évaluation"
        >
          <SettingsToggle enabled={settings.retakeEnabled} onChange={(v) => set('retakeEnabled', v)} />
        </SettingsRow>
        {settings.retakeEnabled ? (
          <SettingsRow
            label="Délai max. rattrapage"
            description="Nombre de jours maximum après l'évaluation originale"
          >
            <span className="inline-flex items-center">
              <NumberField
                value={settings.retakeMaxDelayDays}
                min={1}
                max={30}
                onChange={(e) => set('retakeMaxDelayDays', integerOr(e, 14))}
              />
              <Unit>jours</Unit>
            </span>
          </SettingsRow>
        ) : null}
      </SettingsSection>
    </>
  );

  const anomalyTab = (
    <>
      <SettingsSection title="Activation">
        <SettingsRow
          label="Activer la détection d'anomalies"
          description="Alerter automatiquement en cas de données suspectes"
        >
          <SettingsToggle
            enabled={settings.anomalyDetectionEnabled}
            onChange={(v) => set('anomalyDetectionEnabled', v)}
          />
        </SettingsRow>
      </SettingsSection>
      {settings.anomalyDetectionEnabled ? (
        <>
          <SettingsSection title="Types d'alertes">
            <SettingsRow
              label="Note supérieure au maximum"
              description="Alerte si une note dépasse le barème"
            >
              <SettingsToggle
                enabled={settings.anomalyHighGradeEnabled}
                onChange={(v) => set('anomalyHighGradeEnabled', v)}
              />
            </SettingsRow>
            <SettingsRow
              label="Notes identiques (copie)"
              description="Alerte si toutes les notes d'une classe sont identiques"
            >
              <SettingsToggle
                enabled={settings.anomalyIdenticalGrades}
                onChange={(v) => set('anomalyIdenticalGrades', v)}
              />
            </SettingsRow>
          </SettingsSection>
          <SettingsSection title="Seuils d'alerte">
            <SettingsRow
              label="Note très basse"
              description="Alerte si une note est inférieure à ce seuil (en %)"
            >
              <span className="inline-flex items-center">
                <NumberField
                  value={settings.anomalyLowGradeThreshold}
                  min={0}
                  max={50}
                  onChange={(e) => set('anomalyLowGradeThreshold', integerOr(e, 20))}
                />
                <Unit>%</Unit>
              </span>
            </SettingsRow>
            <SettingsRow label="Écart brutal" description="Alerte si variation > X% vs période précédente">
              <span className="inline-flex items-center">
                <NumberField
                  value={settings.anomalySuddenChangeThreshold}
                  min={10}
                  max={100}
                  onChange={(e) => set('anomalySuddenChangeThreshold', integerOr(e, 30))}
                />
                <Unit>%</Unit>
              </span>
            </SettingsRow>
            <SettingsRow
              label="Taux d'échec élevé"
              description="Alerte si le taux d'échec de la classe dépasse ce seuil"
            >
              <span className="inline-flex items-center">
                <NumberField
                  value={settings.anomalyHighFailRateThreshold}
                  min={10}
                  max={100}
                  onChange={(e) => set('anomalyHighFailRateThreshold', integerOr(e, 50))}
                />
                <Unit>%</Unit>
              </span>
            </SettingsRow>
            <SettingsRow
              label="Notes manquantes"
              description="Alerte X heures avant deadline si des notes manquent"
            >
              <span className="inline-flex items-center">
                <NumberField
                  value={settings.anomalyMissingGradesHours}
                  min={1}
                  max={72}
                  onChange={(e) => set('anomalyMissingGradesHours', integerOr(e, 24))}
                />
                <Unit>heures</Unit>
              </span>
            </SettingsRow>
          </SettingsSection>
        </>
      ) : null}
    </>
  );

  const panels = [evaluationTab, contentTab, formatTab, workflowTab, absencesTab, anomalyTab];

  return (
    <div>
      <TabToast message={toast} />
      <div
        role="tablist"
        className="mb-6 flex flex-wrap gap-2 border-b border-gray-200 pb-3 dark:border-gray-700"
      >
        {SUB_TABS.map((tab, index) => (
          <button
            key={tab.label}
            type="button"
            role="tab"
            aria-selected={subTab === index}
            onClick={() => setSubTab(index)}
            className={`inline-flex items-center gap-1.5 rounded-lg px-3 py-2 text-sm font-medium transition-colors ${
              subTab === index
                ? 'bg-orange-100 text-orange-800 dark:bg-orange-900/30 dark:text-orange-200'
                : 'text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800'
            }`}
          >
            <span aria-hidden="true">{tab.icon}</span>
            {tab.label}
          </button>
        ))}
      </div>
      <div role="tabpanel">{panels[subTab]}</div>
      <EvaluationTypeModal
        isOpen={modalOpen}
        onClose={() => setModalOpen(false)}
        evalType={editing}
        existingIds={types.map((t) => t.id)}
        onSave={(saved) => setTypes(upsertType(latest.current.evaluationTypesConfig, saved))}
      />
    </div>
  );
}
