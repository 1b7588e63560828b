import { useApolloClient, useMutation, useQuery } from '@apollo/client';
import { useCallback, useEffect, useRef, useState } from 'react';
import { GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS } from '../../../app/graphql/operations/school';
import type { JSONObject } from '../../../app/graphql/operations/sharedTypes';
import { runRequest } from '../../../app/requests/outcome';
import { RecordGuard } from '../../../app/requests/RecordGuard';
import { useAuth } from '../../../app/session/AuthContext';
import { SettingsRow, SettingsSection, SettingsToggle, type SettingsTabProps } from '../settingsKit';
import {
  CHECK_CYCLE_USAGE,
  CHECK_SECTION_USAGE,
  GET_SCHOOL_CYCLE_PROMOTION_THRESHOLDS,
  UPDATE_SCHOOL_ACADEMIC_SETTINGS,
  type CheckCycleUsageData,
  type CheckCycleUsageVariables,
  type CheckSectionUsageData,
  type CheckSectionUsageVariables,
  type GetSchoolCyclePromotionThresholdsData,
  type UpdateSchoolAcademicSettingsData,
  type UpdateSchoolAcademicSettingsVariables,
} from './api/academicOperations';
import { NumberField, SelectField } from './components/fields';
import { TabToast } from './components/TabToast';
import { integerOr, mentionShown, mentionStored } from './lib/numberFields';
import { useTimedMessage } from './lib/useTimedMessage';
import { ParcoursSelector, type SectionUsageAnswer } from './ParcoursSelector';
import { PromotionThresholdsEditor } from './PromotionThresholdsEditor';
import {
  academicSettingsInput,
  buildAcademicSettings,
  CYCLE_LABELS,
  MENTION_FIELDS,
  type AcademicSettings,
  type ParcoursLists,
} from './types/academicSettings';

export type AcademicSettingsTabProps = SettingsTabProps<AcademicSettings>;

const CHECK_FAILED = 'Erreur lors de la vérification. Veuillez réessayer.';

const GRADING_OPTIONS = [
  { value: 'percentage', label: 'Sur 100% (pourcentage)' },
  { value: 'scale20', label: 'Sur 20' },
];
const ROUNDING_OPTIONS = [
  { value: 'half', label: 'Arrondi au 0.5' },
  { value: 'down', label: 'Arrondi inférieur' },
  { value: 'up', label: 'Arrondi supérieur' },
];
const DECIMAL_OPTIONS = [
  { value: 0, label: '0 décimales (entiers)' },
  { value: 1, label: '1 décimale' },
  { value: 2, label: '2 décimales' },
];
const PROMOTION_OPTIONS = [
  { value: 'automatic', label: 'Automatique (selon le seuil)' },
  { value: 'deliberation', label: 'Conseil de classe (délibération)' },
];
const THRESHOLD_MODE_OPTIONS = [
  { value: 'global', label: 'Global (même seuil pour toutes les classes)' },
  { value: 'per_cycle_section', label: 'Par cycle/section' },
];
const NO_OP = () => {};

/** The school's academic rules; the page's save button sends them. */
export function AcademicSettingsTab({
  settings,
  onChange,
  saveRef,
  onSaveStart,
  onSaveComplete,
  onSaveError,
}: AcademicSettingsTabProps) {
  const { school } = useAuth();
  const schoolId = school?.id ?? '';
  const client = useApolloClient();
  const { message: toast, show: showToast } = useTimedMessage();
  const [checkingCycle, setCheckingCycle] = useState<string | null>(null);

  // Checks and saves end later; each applies its result to the settings as they stand then.
  const latest = useRef(settings);
  const onChangeRef = useRef(onChange);
  useEffect(() => {
    latest.current = settings;
    onChangeRef.current = onChange;
  }, [settings, onChange]);
  const apply = useCallback(
    (change: (current: AcademicSettings) => AcademicSettings, origin: 'edit' | 'load' = 'edit') => {
      const next = change(latest.current);
      latest.current = next;
      onChangeRef.current(next, origin);
    },
    [],
  );
  const set = <K extends keyof AcademicSettings>(key: K, value: AcademicSettings[K]) =>
    apply((current) => ({ ...current, [key]: value }));

  const { data, refetch, loading, error } = useQuery(GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS, {
    skip: !schoolId,
    fetchPolicy: 'cache-first',
  });
  const thresholdsQuery = useQuery<GetSchoolCyclePromotionThresholdsData>(
    GET_SCHOOL_CYCLE_PROMOTION_THRESHOLDS,
    {
      skip: !schoolId,
      fetchPolicy: 'network-only',
    },
  );
  const [updateSettings] = useMutation<
    UpdateSchoolAcademicSettingsData,
    UpdateSchoolAcademicSettingsVariables
  >(UPDATE_SCHOOL_ACADEMIC_SETTINGS);

  // The stored answer goes into the form once per showing; later answers change nothing.
  // Until it is in, nothing is shown or sent: the built-in defaults would overwrite it.
  const applied = useRef(false);
  const [loaded, setLoaded] = useState(false);
  const answer = error
    ? undefined
    : (data as { currentSchool?: Record<string, unknown> | null } | undefined)?.currentSchool;
  useEffect(() => {
    if (applied.current || !answer) return;
    applied.current = true;
    apply((current) => buildAcademicSettings(answer, current.cyclePromotionThresholds), 'load');
    setLoaded(true);
  }, [answer, apply]);

  // Each new answer (the first, and the reload after the editor saved) is applied once.
  const storedThresholds = thresholdsQuery.data?.currentSchool?.cyclePromotionThresholds;
  // The editor saves what it shows: only once the stored thresholds (or their absence) are known.
  const thresholdsLoaded = Boolean(thresholdsQuery.data?.currentSchool) && !thresholdsQuery.error;
  const appliedThresholds = useRef<unknown>(null);
  useEffect(() => {
    if (!storedThresholds || appliedThresholds.current === storedThresholds) return;
    appliedThresholds.current = storedThresholds;
    apply((current) => ({ ...current, cyclePromotionThresholds: storedThresholds as JSONObject }), 'load');
  }, [storedThresholds, apply]);
  const refetchThresholds = thresholdsQuery.refetch;
  const onThresholdsSaved = useCallback(() => {
    // Keep what the editor starts from in step with the store, should it be shown again.
    void refetchThresholds().catch(NO_OP);
  }, [refetchThresholds]);

  const save = useCallback(async () => {
    if (!schoolId || !applied.current) return;
    onSaveStart();
    const outcome = await runRequest(() =>
      updateSettings({
        variables: { schoolId, input: academicSettingsInput(latest.current) },
        errorPolicy: 'all',
      }),
    );
    if (!outcome.ok) {
      showToast('error', outcome.reason ?? 'Erreur', 4000);
      onSaveError();
      return;
    }
    showToast('success', 'Paramètres académiques enregistrés', 4000);
    void refetch().catch(NO_OP);
    onSaveComplete();
  }, [schoolId, onSaveStart, onSaveComplete, onSaveError, updateSettings, showToast, refetch]);

  useEffect(() => {
    saveRef.current = save;
    return () => {
      // A tab still fading out must not empty the slot its next showing has filled.
      if (saveRef.current === save) saveRef.current = null;
    };
  }, [saveRef, save]);

  const toggleCycle = async (cycleId: string, label: string) => {
    if (!latest.current.enabledCycles.includes(cycleId)) {
      apply((current) => ({ ...current, enabledCycles: [...current.enabledCycles, cycleId] }));
      return;
    }
    if (!schoolId) return;
    setCheckingCycle(cycleId);
    try {
      const result = await client.query<CheckCycleUsageData, CheckCycleUsageVariables>({
        query: CHECK_CYCLE_USAGE,
        variables: { schoolId, cycleId },
        fetchPolicy: 'network-only',
        errorPolicy: 'all',
      });
      if (result.errors?.length) throw new Error(result.errors[0].message);
      const record = result.data?.checkCycleUsage;
      if (record && !record.canDisable) {
        showToast(
          'error',
          record.errorMessage || `Le cycle "${label}" est utilisé et ne peut pas être désactivé.`,
          8000,
        );
        return;
      }
      apply((current) => ({ ...current, enabledCycles: current.enabledCycles.filter((c) => c !== cycleId) }));
    } catch (error) {
      console.error('Vérification du cycle impossible', error);
      showToast('error', CHECK_FAILED, 4000);
    } finally {
      setCheckingCycle((current) => (current === cycleId ? null : current));
    }
  };

  const checkSectionUsage = async (sectionId: string): Promise<SectionUsageAnswer> => {
    const free: SectionUsageAnswer = {
      sectionId,
      canDisable: true,
      classesCount: 0,
      subjectsCount: 0,
      classNames: [],
      errorMessage: null,
    };
    if (!schoolId) return free;
    const result = await client.query<CheckSectionUsageData, CheckSectionUsageVariables>({
      query: CHECK_SECTION_USAGE,
      variables: { schoolId, sectionId },
      fetchPolicy: 'network-only',
      errorPolicy: 'all',
    });
    if (result.errors?.length) throw new Error(result.errors[0].message);
    return result.data?.checkSectionUsage ?? free;
  };

  const onParcoursChange = (lists: ParcoursLists) => apply((current) => ({ ...current, ...lists }));

  if (!loaded) {
    return (
      <RecordGuard
        loading={loading || !schoolId}
        error={error}
        loaded={false}
        onRetry={() => void refetch().catch(NO_OP)}
        loadingText="Chargement des paramètres..."
        errorTitle="Les paramètres académiques n'ont pas pu être chargés"
      >
        {null}
      </RecordGuard>
    );
  }

  const scale20 = settings.gradingSystem === 'scale20';
  const humanitesOn = settings.enabledCycles.includes('HUMANITES');

  return (
    <div>
      <TabToast message={toast} />

      <SettingsSection
        title="Cycles actifs"
        description="Sélectionnez les cycles proposés par votre établissement"
      >
        <div className="flex flex-wrap gap-2">
          {CYCLE_LABELS.map(({ id, label }) => {
            const on = settings.enabledCycles.includes(id);
            const checking = checkingCycle === id;
            return (
              <button
                key={id}
                type="button"
                aria-pressed={on}
                disabled={checking}
                onClick={() => void toggleCycle(id, label)}
                className={`rounded-lg border-2 px-4 py-2 text-sm font-medium transition-colors disabled:cursor-wait disabled:opacity-70 ${
                  on
                    ? 'border-blue-600 bg-blue-600 text-white'
                    : 'border-gray-300 bg-white text-gray-700 hover:border-blue-400 dark:border-gray-600 dark:bg-gray-800 dark:text-gray-200'
                }`}
              >
                {checking ? 'Vérification...' : label}
              </button>
            );
          })}
        </div>
      </SettingsSection>

      {humanitesOn ? (
        <SettingsSection
          title="Parcours Humanités"
          description="Configurez les parcours (Général / Technique) et leurs sections"
        >
          <ParcoursSelector
            secondaryTracks={settings.secondaryTracks}
            enabledSections={settings.enabledSections}
            customFilieres={settings.customFilieres}
            enabledTechnicalSections={settings.enabledTechnicalSections}
            customTechnicalFilieres={settings.customTechnicalFilieres}
            onChange={onParcoursChange}
            onCheckSectionUsage={checkSectionUsage}
          />
        </SettingsSection>
      ) : null}

      <SettingsSection title="Système de notation">
        <SettingsRow label="Échelle de notation">
          <SelectField
            value={settings.gradingSystem}
            options={GRADING_OPTIONS}
            onChange={(v) => set('gradingSystem', v)}
          />
        </SettingsRow>
        {scale20 ? (
          <SettingsRow
            label="Afficher l'équivalent en %"
            description="Afficher le pourcentage équivalent sur le bulletin"
          >
            <SettingsToggle
              enabled={settings.showPercentageOnReport}
              onChange={(v) => set('showPercentageOnReport', v)}
            />
          </SettingsRow>
        ) : null}
        <SettingsRow label="Mode d'arrondi">
          <SelectField
            value={settings.roundingMode}
            options={ROUNDING_OPTIONS}
            onChange={(v) => set('roundingMode', v)}
          />
        </SettingsRow>
        <SettingsRow label="Nombre de décimales">
          <SelectField
            value={settings.decimalPlaces}
            options={DECIMAL_OPTIONS}
            onChange={(v) => set('decimalPlaces', v)}
          />
        </SettingsRow>
      </SettingsSection>

      <SettingsSection title="Mentions automatiques">
        <SettingsRow
          label="Activer les mentions"
          description="Attribution automatique des mentions selon les seuils"
        >
          <SettingsToggle enabled={settings.mentionsEnabled} onChange={(v) => set('mentionsEnabled', v)} />
        </SettingsRow>
        {settings.mentionsEnabled ? (
          <div className="grid gap-3 sm:grid-cols-2">
            {MENTION_FIELDS.map(({ key, label }) => (
              <label key={key} className="flex items-center gap-2 text-sm text-gray-800 dark:text-gray-200">
                <span className="min-w-[10rem]">{label}</span>
                <span aria-hidden="true">≥</span>
                <NumberField
                  label={label}
                  value={mentionShown(settings.mentionThresholds[key], settings.gradingSystem)}
                  min={0}
                  max={scale20 ? 20 : 100}
                  step={scale20 ? 0.5 : 1}
                  onChange={(entry) =>
                    apply((current) => ({
                      ...current,
                      mentionThresholds: {
                        ...current.mentionThresholds,
                        [key]: mentionStored(entry, current.gradingSystem),
                      },
                    }))
                  }
                />
                <span className="text-gray-500">{scale20 ? '/20' : '%'}</span>
              </label>
            ))}
          </div>
        ) : null}
      </SettingsSection>

      <SettingsSection title="Maxima par matière">
        <SettingsRow
          label="Maxima par défaut"
          description="Valeur par défaut lors de l'attribution d'une matière à une classe"
        >
          <NumberField
            value={settings.defaultMaxima}
            min={5}
            max={100}
            step={5}
            onChange={(e) => set('defaultMaxima', integerOr(e, 20))}
          />
        </SettingsRow>
        <SettingsRow label="Maxima minimum" description="Valeur minimale autorisée pour une matière">
          <NumberField
            value={settings.minMaxima}
            min={5}
            max={100}
            step={5}
            onChange={(e) => set('minMaxima', integerOr(e, 10))}
          />
        </SettingsRow>
        <SettingsRow label="Maxima maximum" description="Valeur maximale autorisée pour une matière">
          <NumberField
            value={settings.maxMaxima}
            min={5}
            max={100}
            step={5}
            onChange={(e) => set('maxMaxima', integerOr(e, 50))}
          />
        </SettingsRow>
      </SettingsSection>

      <SettingsSection title="Promotion & Délibération">
        <SettingsRow label="Mode de promotion">
          <SelectField
            value={settings.promotionMode}
            options={PROMOTION_OPTIONS}
            onChange={(v) => set('promotionMode', v)}
          />
        </SettingsRow>
        <SettingsRow label="Seuil de promotion" description="Appliquer le même seuil partout ou par classe">
          <SelectField
            value={settings.promotionThresholdMode}
            options={THRESHOLD_MODE_OPTIONS}
            onChange={(v) => set('promotionThresholdMode', v)}
          />
        </SettingsRow>
        {settings.promotionThresholdMode === 'global' ? (
          <SettingsRow label="Seuil global de réussite">
            <span className="inline-flex items-center gap-1">
              <NumberField
                value={settings.globalPromotionThreshold}
                min={0}
                max={100}
                onChange={(e) => set('globalPromotionThreshold', integerOr(e, 50))}
              />
              <span className="text-sm text-gray-500">%</span>
            </span>
          </SettingsRow>
        ) : null}
        {settings.promotionThresholdMode === 'per_cycle_section' && schoolId ? (
          <RecordGuard
            loading={thresholdsQuery.loading}
            error={thresholdsQuery.error}
            loaded={thresholdsLoaded}
            onRetry={() => void refetchThresholds().catch(NO_OP)}
            loadingText="Chargement des seuils..."
            errorTitle="Les seuils par cycle n'ont pas pu être chargés"
          >
            <PromotionThresholdsEditor
              schoolId={schoolId}
              globalThreshold={settings.globalPromotionThreshold}
              initialThresholds={storedThresholds ?? settings.cyclePromotionThresholds}
              secondaryTracks={settings.secondaryTracks}
              enabledSections={settings.enabledSections}
              customFilieres={settings.customFilieres}
              enabledTechnicalSections={settings.enabledTechnicalSections}
              customTechnicalFilieres={settings.customTechnicalFilieres}
              enabledCycles={settings.enabledCycles}
              gradingSystem={settings.gradingSystem}
              onSave={onThresholdsSaved}
            />
          </RecordGuard>
        ) : null}
        <SettingsRow
          label="Limiter les matières échouées"
          description="Exiger un nombre max de matières en échec pour passer"
        >
          <SettingsToggle
            enabled={settings.failedSubjectsLimitEnabled}
            onChange={(v) => set('failedSubjectsLimitEnabled', v)}
          />
        </SettingsRow>
        {settings.failedSubjectsLimitEnabled ? (
          <SettingsRow label="Nombre max de matières échouées">
            <NumberField
              value={settings.maxFailedSubjects}
              min={0}
              max={10}
              onChange={(e) => set('maxFailedSubjects', integerOr(e, 3))}
            />
          </SettingsRow>
        ) : null}
        <SettingsRow
          label="Système de repêchage"
          description="Permettre la promotion après délibération pour les cas limites"
        >
          <SettingsToggle enabled={settings.repechageEnabled} onChange={(v) => set('repechageEnabled', v)} />
        </SettingsRow>
      </SettingsSection>

      <SettingsSection title="Quotas par classe">
        <SettingsRow label="Effectif maximum par classe">
          <NumberField
            value={settings.maxStudentsPerClass}
            min={5}
            max={100}
            onChange={(e) => set('maxStudentsPerClass', integerOr(e, 45))}
          />
        </SettingsRow>
        <SettingsRow label="Effectif minimum par classe">
          <NumberField
            value={settings.minStudentsPerClass}
            min={1}
            max={50}
            onChange={(e) => set('minStudentsPerClass', integerOr(e, 15))}
          />
        </SettingsRow>
      </SettingsSection>
    </div>
  );
}
