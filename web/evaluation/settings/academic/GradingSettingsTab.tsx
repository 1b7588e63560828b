import { useMutation, useQuery } from '@apollo/client';
import { useCallback, useEffect, useRef, useState } from 'react';
import { runRequest } from '../../../app/requests/outcome';
import { RecordGuard } from '../../../app/requests/RecordGuard';
import { useAuth } from '../../../app/session/AuthContext';
import type { SettingsTabProps } from '../settingsKit';
import {
  GET_CURRENT_SCHOOL_GRADING_SETTINGS,
  UPDATE_SCHOOL_GRADING_SETTINGS,
  type GetCurrentSchoolGradingSettingsData,
  type UpdateSchoolGradingSettingsData,
  type UpdateSchoolGradingSettingsVariables,
} from './api/academicOperations';
import { TabToast } from './components/TabToast';
import { EvaluationTypesPanel } from './EvaluationTypesPanel';
import { AbsencesPanel, AnomalyPanel, ContentPanel, FormatPanel, WorkflowPanel } from './gradingPanels';
import { useTimedMessage } from './lib/useTimedMessage';
import {
  buildGradingSettings,
  gradingRangeRefusal,
  gradingSettingsInput,
  type GradingSettings,
} from './types/gradingSettings';
import { moveAmongTabs } from '../../../app/components/tabList';

export type GradingSettingsTabProps = SettingsTabProps<GradingSettings>;

const SUB_TABS = [
  { icon: '📊', label: "Types d'évaluations" },
  { icon: '📋', label: 'Contenu bulletins' },
  { icon: '🎨', label: 'Format & Mise en page' },
  { icon: '⏱️', label: 'Workflow validation' },
  { icon: '🚫', label: 'Gestion absences' },
  { icon: '⚠️', label: 'Détection anomalies' },
];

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

  const panels = [
    <EvaluationTypesPanel key="types" settings={settings} set={set} current={() => latest.current} />,
    <ContentPanel key="content" settings={settings} set={set} />,
    <FormatPanel key="format" settings={settings} set={set} />,
    <WorkflowPanel key="workflow" settings={settings} set={set} />,
    <AbsencesPanel key="absences" settings={settings} set={set} />,
    <AnomalyPanel key="anomalies" settings={settings} set={set} />,
  ];

  return (
    <div>
      <TabToast message={toast} />
      <div
        role="tablist"
        onKeyDown={moveAmongTabs}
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
    </div>
  );
}
