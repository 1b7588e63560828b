import { useMutation } from '@apollo/client';
import { SERVICE_UNREACHABLE } from '../../../app/requests/outcome';
import { useOutcomeRunner } from '../../../app/requests/useOutcomeRunner';
import { AlertCircle, CheckCircle2, Loader2 } from 'lucide-react';
import { useState } from 'react';
import type { JSONObject } from '../../../app/graphql/operations/sharedTypes';
import {
  UPDATE_CYCLE_PROMOTION_THRESHOLDS,
  type UpdateCyclePromotionThresholdsData,
  type UpdateCyclePromotionThresholdsVariables,
} from './api/academicOperations';
import { thresholdShown, thresholdStored } from './lib/numberFields';
import {
  CUSTOM_GENERAL_COLOR,
  CUSTOM_TECHNICAL_COLOR,
  fallbackThreshold,
  fillThresholds,
  sectionColorHex,
  structureKey,
  THRESHOLD_CYCLES,
  THRESHOLD_GENERAL_SECTIONS,
  THRESHOLD_TECHNICAL_SECTIONS,
  thresholdValue,
  toTitleCase,
  withThreshold,
  type ThresholdStructure,
} from './lib/thresholds';
import { useTimedMessage } from './lib/useTimedMessage';
import { ALL_CYCLES } from './types/academicSettings';

export interface PromotionThresholdsEditorProps {
  schoolId: string;
  globalThreshold: number;
  initialThresholds?: JSONObject;
  secondaryTracks?: string[];
  enabledSections?: string[];
  customFilieres?: string[];
  enabledTechnicalSections?: string[];
  customTechnicalFilieres?: string[];
  enabledCycles?: string[];
  gradingSystem?: string;
  onSave?: () => void;
}

const EMPTY: JSONObject = {};
const GENERAL_ONLY = ['GENERAL'];
const NONE: string[] = [];

interface Row {
  key: string;
  inHumanites: boolean;
  label: string;
  icon?: string;
  color?: string;
  custom?: boolean;
}

/** The pass threshold of each cycle without sections and of each Humanités section; saves on its own. */
export function PromotionThresholdsEditor({
  schoolId,
  globalThreshold,
  initialThresholds = EMPTY,
  secondaryTracks = GENERAL_ONLY,
  enabledSections = NONE,
  customFilieres = NONE,
  enabledTechnicalSections = NONE,
  customTechnicalFilieres = NONE,
  enabledCycles = ALL_CYCLES,
  gradingSystem = 'percentage',
  onSave,
}: PromotionThresholdsEditorProps) {
  const structure: ThresholdStructure = {
    secondaryTracks,
    enabledSections,
    customFilieres,
    enabledTechnicalSections,
    customTechnicalFilieres,
    enabledCycles,
  };
  const key = structureKey(structure);
  const fallback = fallbackThreshold(globalThreshold);

  const [thresholds, setThresholds] = useState<JSONObject>(() =>
    fillThresholds({ ...initialThresholds }, initialThresholds, structure, fallback),
  );
  const [appliedKey, setAppliedKey] = useState(key);
  const [dirty, setDirty] = useState(false);
  const { message, show } = useTimedMessage();
  const runner = useOutcomeRunner();
  const saving = runner.busy;
  const [save] = useMutation<UpdateCyclePromotionThresholdsData, UpdateCyclePromotionThresholdsVariables>(
    UPDATE_CYCLE_PROMOTION_THRESHOLDS,
    { errorPolicy: 'all' },
  );

  // A new set of cycles or sections: rows that appear get their stored value or the fallback.
  if (appliedKey !== key) {
    setAppliedKey(key);
    setThresholds(fillThresholds(thresholds, initialThresholds, structure, fallback));
  }

  const scale20 = gradingSystem === 'scale20';
  const unit = scale20 ? '/20' : '%';
  const humanitesOn = enabledCycles.includes('HUMANITES');

  const cycleRows: Row[] = THRESHOLD_CYCLES.filter((c) => enabledCycles.includes(c.id)).map((c) => ({
    key: c.id,
    inHumanites: false,
    label: c.label,
    icon: c.icon,
  }));
  const sectionRows = (
    sections: typeof THRESHOLD_GENERAL_SECTIONS,
    on: boolean,
    enabled: string[],
    customs: string[],
    customColor: string,
  ): Row[] => [
    ...(humanitesOn && on
      ? sections
          .filter((s) => enabled.includes(s.id))
          .map((s) => ({ key: s.id, inHumanites: true, label: s.label, color: sectionColorHex(s.color) }))
      : []),
    ...customs.map((name) => ({
      key: name,
      inHumanites: true,
      label: toTitleCase(name),
      color: customColor,
      custom: true,
    })),
  ];
  const generalRows = sectionRows(
    THRESHOLD_GENERAL_SECTIONS,
    secondaryTracks.includes('GENERAL'),
    enabledSections,
    customFilieres,
    CUSTOM_GENERAL_COLOR,
  );
  const technicalRows = sectionRows(
    THRESHOLD_TECHNICAL_SECTIONS,
    secondaryTracks.includes('TECHNIQUE'),
    enabledTechnicalSections,
    customTechnicalFilieres,
    CUSTOM_TECHNICAL_COLOR,
  );

  if (cycleRows.length + generalRows.length + technicalRows.length === 0) {
    return (
      <p className="rounded-lg border border-dashed border-gray-300 p-4 text-sm text-gray-500 dark:border-gray-600">
        Aucun cycle activé. Configurez d&apos;abord les cycles dans la section &quot;Cycles activés&quot;
        ci-dessus.
      </p>
    );
  }

  const edit = (row: Row, entry: string) => {
    setThresholds((current) =>
      withThreshold(current, row.key, row.inHumanites, thresholdStored(entry, gradingSystem)),
    );
    setDirty(true);
  };

  // A refusal, or no answer at all, keeps the edits for another try and says why.
  const submit = async () => {
    const outcome = await runner.run(() => save({ variables: { schoolId, thresholds } }));
    if (!outcome) return;
    if (!outcome.ok) {
      show('error', outcome.reason ?? SERVICE_UNREACHABLE, 5000);
      return;
    }
    show('success', 'Seuils enregistrés avec succès', 3000);
    setDirty(false);
    onSave?.();
  };

  const renderRow = (row: Row) => {
    const stored = thresholdValue(thresholds, row.key, row.inHumanites);
    const shown = thresholdShown(stored ?? globalThreshold, gradingSystem);
    return (
      <div
        key={`${row.inHumanites ? 'H' : 'C'}-${row.key}`}
        className={`flex items-center justify-between gap-3 rounded-lg border px-3 py-2 ${
          row.custom
            ? 'border-dashed border-gray-400 dark:border-gray-500'
            : 'border-gray-200 dark:border-gray-700'
        }`}
      >
        <div className="flex min-w-0 items-center gap-2 text-sm text-gray-800 dark:text-gray-200">
          {row.icon ? <span aria-hidden="true">{row.icon}</span> : null}
          {row.color ? (
            <span
              aria-hidden="true"
              className="inline-block h-2.5 w-2.5 shrink-0 rounded-full"
              style={{ backgroundColor: row.color }}
            />
          ) : null}
          <span>{row.label}</span>
          {row.custom ? <span className="text-xs text-gray-500">(personnalisée)</span> : null}
        </div>
        <div className="flex items-center gap-1">
          <input
            type="number"
            min={0}
            max={scale20 ? 20 : 100}
            step={scale20 ? 0.5 : 1}
            value={shown}
            aria-label={`Seuil ${row.label}`}
            onChange={(e) => edit(row, e.target.value)}
            className="w-20 rounded-lg border border-gray-300 bg-white px-2 py-1 text-right text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-gray-100"
          />
          <span className="text-sm text-gray-500">{unit}</span>
        </div>
      </div>
    );
  };

  return (
    <div className="space-y-4 rounded-xl border border-gray-200 p-4 dark:border-gray-700">
      {message ? (
        <div
          role={message.kind === 'success' ? 'status' : 'alert'}
          className={`flex items-center gap-2 rounded-lg px-3 py-2 text-sm ${
            message.kind === 'success'
              ? 'bg-green-50 text-green-700 dark:bg-green-900/20 dark:text-green-300'
              : 'bg-red-50 text-red-700 dark:bg-red-900/20 dark:text-red-300'
          }`}
        >
          {message.kind === 'success' ? (
            <CheckCircle2 className="h-4 w-4 shrink-0" aria-hidden="true" />
          ) : (
            <AlertCircle className="h-4 w-4 shrink-0" aria-hidden="true" />
          )}
          <span>{message.text}</span>
        </div>
      ) : null}
      <p className="text-sm text-gray-600 dark:text-gray-400">
        Seuil global de référence:{' '}
        <strong>
          {scale20
            ? `${thresholdShown(globalThreshold, gradingSystem)}/20 (${Math.round(globalThreshold)}%)`
            : `${globalThreshold}%`}
        </strong>
      </p>
      {cycleRows.length > 0 ? (
        <div className="space-y-2">
          <h4 className="text-sm font-semibold text-gray-800 dark:text-gray-200">Cycles sans sections</h4>
          {cycleRows.map(renderRow)}
        </div>
      ) : null}
      {generalRows.length > 0 ? (
        <div className="space-y-2">
          <h4 className="text-sm font-semibold text-gray-800 dark:text-gray-200">🎓 Parcours Général</h4>
          {generalRows.map(renderRow)}
        </div>
      ) : null}
      {technicalRows.length > 0 ? (
        <div className="space-y-2">
          <h4 className="text-sm font-semibold text-gray-800 dark:text-gray-200">🔧 Parcours Technique</h4>
          {technicalRows.map(renderRow)}
        </div>
      ) : null}
      {dirty ? (
        <button
          type="button"
          disabled={saving}
          onClick={() => void submit()}
          className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-60"
        >
          {saving ? <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" /> : null}
          Enregistrer les seuils
        </button>
      ) : null}
      <p className="text-xs text-gray-500 dark:text-gray-400">
        💡 Les élèves avec une moyenne ≥ seuil seront automatiquement admis. La zone de repêchage
        s&apos;applique 5% en dessous du seuil.
      </p>
    </div>
  );
}
