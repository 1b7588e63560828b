import {
  AlertTriangle,
  CheckCircle2,
  ChevronDown,
  Info,
  Loader2,
  Lock,
  Sparkles,
  X,
  XCircle,
} from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import {
  buildGenerationOptions,
  formatFooterTime,
  formatTileTime,
  initialGenerationSettings,
  ITERATION_STEP,
  MAX_ITERATIONS,
  MIN_ITERATIONS,
  orderedMessages,
  qualityBand,
  selectedClassesText,
  skippedText,
  type GenerationSettings,
  type QualityBand,
} from '../generationModel';
import type { GenerationOptionsInput, GenerationResultData, ScheduleClassOption } from '../types/schedule';
import { DialogFrame } from './DialogFrame';

export interface ScheduleGenerationModalProps {
  isOpen: boolean;
  onClose: () => void;
  classes: readonly ScheduleClassOption[];
  lockedSlotIds: readonly string[];
  lockedCount: number;
  /** The service's result, the reason it refused (a text), or null when there is neither. */
  onGenerate: (options: GenerationOptionsInput) => Promise<GenerationResultData | string | null>;
  onDone: () => void;
}

type Step = 'config' | 'running' | 'results';

const BAND_TILE: Record<QualityBand, string> = {
  emerald: 'bg-emerald-50 text-emerald-600 dark:bg-emerald-900/30 dark:text-emerald-300',
  amber: 'bg-amber-50 text-amber-600 dark:bg-amber-900/30 dark:text-amber-300',
  red: 'bg-red-50 text-red-600 dark:bg-red-900/30 dark:text-red-300',
};

function OptionSwitch({
  label,
  description,
  checked,
  onChange,
  extra,
}: {
  label: string;
  description: string;
  checked: boolean;
  onChange: (value: boolean) => void;
  extra?: ReactNode;
}) {
  return (
    <label className="flex cursor-pointer items-start gap-3 rounded-lg border border-gray-200 p-3 dark:border-gray-700">
      <input
        type="checkbox"
        role="switch"
        className="sr-only"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span
        aria-hidden="true"
        className={`relative mt-0.5 h-5 w-9 shrink-0 rounded-full ${checked ? 'bg-indigo-600' : 'bg-gray-300 dark:bg-gray-600'}`}
      >
        <span
          className={`absolute top-0.5 h-4 w-4 rounded-full bg-white shadow ${checked ? 'left-4' : 'left-0.5'}`}
        />
      </span>
      <span className="flex-1">
        <span className="flex items-center gap-2 text-sm font-medium text-gray-900 dark:text-white">
          {label}
          {extra}
        </span>
        <span className="block text-xs text-gray-500">{description}</span>
      </span>
    </label>
  );
}

function GenerationOptionsPanel({
  classes,
  settings,
  lockedCount,
  advanced,
  onSettings,
  onAdvanced,
}: {
  classes: readonly ScheduleClassOption[];
  settings: GenerationSettings;
  lockedCount: number;
  advanced: boolean;
  onSettings: (patch: Partial<GenerationSettings>) => void;
  onAdvanced: () => void;
}) {
  const selected = new Set(settings.selectedClassIds);
  const allSelected = classes.length > 0 && classes.every((c) => selected.has(c.id));
  const toggle = (id: string) =>
    onSettings({
      selectedClassIds: selected.has(id)
        ? settings.selectedClassIds.filter((c) => c !== id)
        : [...settings.selectedClassIds, id],
    });
  return (
    <div className="space-y-5">
      <section className="space-y-2">
        <div className="flex items-center justify-between">
          <h3 className="text-sm font-semibold text-gray-700 dark:text-gray-200">Classes à planifier</h3>
          <button
            type="button"
            className="text-xs font-medium text-indigo-600 hover:underline"
            onClick={() => onSettings({ selectedClassIds: allSelected ? [] : classes.map((c) => c.id) })}
          >
            {allSelected ? 'Tout désélectionner' : 'Tout sélectionner'}
          </button>
        </div>
        <div className="premium-scrollbar max-h-48 space-y-1 overflow-y-auto rounded-lg border border-gray-200 p-2 dark:border-gray-700">
          {classes.length === 0 ? (
            <p className="p-2 text-sm text-gray-500">Aucune classe disponible</p>
          ) : (
            classes.map((c) => (
              <label
                key={c.id}
                className="flex cursor-pointer items-center gap-2 rounded px-2 py-1 text-sm hover:bg-gray-50 dark:hover:bg-gray-800"
              >
                <input type="checkbox" checked={selected.has(c.id)} onChange={() => toggle(c.id)} />
                {replaceLevelIds(c.name)}
              </label>
            ))
          )}
        </div>
      </section>
      <section className="space-y-2">
        <h3 className="text-sm font-semibold text-gray-700 dark:text-gray-200">Options</h3>
        <OptionSwitch
          label="Optimiser l'équilibre des journées"
          description="Répartit les cours de manière équilibrée sur la semaine"
          checked={settings.optimizeBalance}
          onChange={(v) => onSettings({ optimizeBalance: v })}
        />
        <OptionSwitch
          label="Conserver les créneaux verrouillés"
          description="Les créneaux verrouillés ne seront pas modifiés"
          checked={settings.preserveLocked}
          onChange={(v) => onSettings({ preserveLocked: v })}
          extra={
            <>
              <Lock className="h-3.5 w-3.5" aria-hidden="true" />
              {lockedCount > 0 && (
                <span
                  className="rounded-full bg-amber-100 px-2 text-xs font-semibold text-amber-700"
                  data-testid="locked-count"
                >
                  {lockedCount}
                </span>
              )}
            </>
          }
        />
      </section>
      <section className="space-y-2">
        <button
          type="button"
          className="flex items-center gap-1 text-sm font-semibold text-gray-700 dark:text-gray-200"
          onClick={onAdvanced}
        >
          <ChevronDown className={`h-4 w-4 transition ${advanced ? 'rotate-180' : ''}`} aria-hidden="true" />
          Options avancées
        </button>
        {advanced && (
          <div className="space-y-1 rounded-lg bg-gray-50 p-3 dark:bg-gray-800">
            <label htmlFor="generation-iterations" className="text-sm text-gray-700 dark:text-gray-200">
              Itérations maximum : {settings.maxIterations.toLocaleString('fr-FR')}
            </label>
            <input
              id="generation-iterations"
              type="range"
              className="w-full"
              min={MIN_ITERATIONS}
              max={MAX_ITERATIONS}
              step={ITERATION_STEP}
              value={settings.maxIterations}
              onChange={(e) => onSettings({ maxIterations: Number(e.target.value) })}
            />
            <div className="flex justify-between text-xs text-gray-500">
              <span>100 (rapide)</span>
              <span>10 000 (précis)</span>
            </div>
          </div>
        )}
      </section>
    </div>
  );
}

function GenerationRunning() {
  return (
    <div className="flex flex-col items-center gap-3 py-10 text-center">
      <Loader2 className="h-10 w-10 animate-spin text-indigo-600" aria-hidden="true" />
      <p className="text-lg font-semibold text-gray-900 dark:text-white">Génération en cours…</p>
      <p className="text-sm text-gray-600 dark:text-gray-300">
        L'algorithme place les créneaux de manière optimale en respectant vos contraintes.
      </p>
      <p className="text-xs text-gray-500">Vérification des contraintes, placement et optimisation…</p>
    </div>
  );
}

function ResultTile({
  label,
  value,
  className,
  note,
}: {
  label: string;
  value: string;
  className: string;
  note?: ReactNode;
}) {
  return (
    <div className={`rounded-xl p-4 ${className}`} data-testid="result-tile">
      <div className="text-xs font-medium opacity-80">{label}</div>
      <div className="text-2xl font-bold">{value}</div>
      {note}
    </div>
  );
}

function GenerationResult({ result }: { result: GenerationResultData }) {
  const band = qualityBand(result.qualityScore);
  const conflicts = result.conflicts?.length ?? 0;
  const messages = orderedMessages(result.messages ?? []);
  const improvements = result.improvements ?? [];
  return (
    <div className="space-y-4">
      {result.success ? (
        <div className="flex items-center gap-2 rounded-lg bg-green-50 p-3 text-sm font-semibold text-green-800 dark:bg-green-900/30 dark:text-green-200">
          <CheckCircle2 className="h-5 w-5" aria-hidden="true" />
          Génération réussie
        </div>
      ) : (
        <div className="flex items-center gap-2 rounded-lg bg-red-50 p-3 text-sm font-semibold text-red-800 dark:bg-red-900/30 dark:text-red-200">
          <AlertTriangle className="h-5 w-5" aria-hidden="true" />
          {partialBanner(conflicts, result.slotsSkipped)}
        </div>
      )}
      <div className="grid grid-cols-2 gap-3">
        <ResultTile
          label="Créneaux placés"
          value={String(result.slotsGenerated)}
          className="bg-gray-50 text-gray-900 dark:bg-gray-800 dark:text-white"
          note={
            result.slotsSkipped > 0 ? (
              <div className="text-xs text-amber-600">{skippedText(result.slotsSkipped)}</div>
            ) : undefined
          }
        />
        <ResultTile
          label="Score de qualité"
          value={`${Math.round(result.qualityScore)}%`}
          className={BAND_TILE[band]}
        />
        <ResultTile
          label="Temps"
          value={formatTileTime(result.generationTime ?? 0)}
          className="bg-gray-50 text-gray-900 dark:bg-gray-800 dark:text-white"
        />
        <ResultTile
          label="Conflits"
          value={String(conflicts)}
          className={
            conflicts > 0
              ? 'bg-red-50 text-red-600 dark:bg-red-900/30'
              : 'bg-emerald-50 text-emerald-600 dark:bg-emerald-900/30'
          }
        />
      </div>
      {messages.length > 0 && (
        <section className="space-y-1">
          <h3 className="text-sm font-semibold text-gray-700 dark:text-gray-200">Messages</h3>
          {messages.map((m, i) => (
            <div key={i} className="flex items-start gap-2 text-sm" data-testid="generation-message">
              {m.type === 'error' && <XCircle className="h-4 w-4 shrink-0 text-red-500" aria-hidden="true" />}
              {m.type === 'warning' && (
                <AlertTriangle className="h-4 w-4 shrink-0 text-amber-500" aria-hidden="true" />
              )}
              {m.type === 'info' && <Info className="h-4 w-4 shrink-0 text-blue-500" aria-hidden="true" />}
              <span>{m.message}</span>
            </div>
          ))}
        </section>
      )}
      {improvements.length > 0 && (
        <section className="space-y-1">
          <h3 className="text-sm font-semibold text-gray-700 dark:text-gray-200">
            Suggestions d'amélioration
          </h3>
          <ul className="list-disc pl-5 text-sm text-gray-600 dark:text-gray-300">
            {improvements.map((text, i) => (
              <li key={i}>{text}</li>
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}

/** The partial banner says what the result holds: remaining conflicts, slots left out, or neither. */
export function partialBanner(conflicts: number, skipped: number): string {
  if (conflicts > 0) return 'Génération partielle — des conflits subsistent';
  if (skipped > 0) return `Génération partielle — ${skippedText(skipped)}`;
  return 'Génération partielle';
}

function GenerationError({ reason }: { reason: string | null }) {
  return (
    <div className="flex flex-col items-center gap-2 py-8 text-center">
      <XCircle className="h-10 w-10 text-red-500" aria-hidden="true" />
      <p className="text-lg font-semibold text-gray-900 dark:text-white">Erreur de génération</p>
      <p role="alert" className="text-sm text-gray-600 dark:text-gray-300">
        {reason ??
          'La génération a échoué. Vérifiez que les matières sont bien assignées aux classes et que des enseignants sont disponibles.'}
      </p>
    </div>
  );
}

export function ScheduleGenerationModal({
  isOpen,
  onClose,
  classes,
  lockedSlotIds,
  lockedCount,
  onGenerate,
  onDone,
}: ScheduleGenerationModalProps) {
  const [step, setStep] = useState<Step>('config');
  const [result, setResult] = useState<GenerationResultData | null>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  const [settings, setSettings] = useState<GenerationSettings>(() =>
    initialGenerationSettings(classes.map((c) => c.id)),
  );
  const [advanced, setAdvanced] = useState(false);
  const [wasOpen, setWasOpen] = useState(isOpen);
  // Each opening starts from the start values, every class selected.
  if (isOpen !== wasOpen) {
    setWasOpen(isOpen);
    if (isOpen) {
      setStep('config');
      setResult(null);
      setRefusal(null);
      setSettings(initialGenerationSettings(classes.map((c) => c.id)));
      setAdvanced(false);
    }
  }

  if (!isOpen) return null;

  // Once a generation ran, whatever closes the dialog reads the grid again: a partial run placed slots too.
  const close = () => {
    if (step === 'running') return;
    if (step === 'results') onDone();
    onClose();
  };

  const run = async () => {
    setStep('running');
    const answer = await onGenerate(buildGenerationOptions(settings, lockedSlotIds));
    setResult(typeof answer === 'string' ? null : answer);
    setRefusal(typeof answer === 'string' ? answer : null);
    setStep('results');
  };

  const subtitle =
    step === 'config'
      ? 'Configurez les options puis lancez'
      : step === 'running'
        ? 'Génération en cours…'
        : result?.success === true
          ? 'Génération terminée'
          : 'Génération partielle';

  return (
    <DialogFrame label="Génération automatique" onBackdrop={close} busy={step === 'running'}>
      <div className="flex items-start justify-between border-b border-gray-100 px-6 py-4 dark:border-gray-800">
        <div className="flex items-center gap-3">
          <Sparkles className="h-6 w-6 text-indigo-600" aria-hidden="true" />
          <div>
            <h2 className="text-lg font-bold text-gray-900 dark:text-white">Génération automatique</h2>
            <p className="text-sm text-gray-500">{subtitle}</p>
          </div>
        </div>
        {step !== 'running' && (
          <button
            type="button"
            aria-label="Fermer"
            onClick={close}
            className="rounded-lg p-1.5 text-gray-400 hover:bg-gray-100 dark:hover:bg-gray-800"
          >
            <X className="h-5 w-5" />
          </button>
        )}
      </div>
      <div className="premium-scrollbar flex-1 overflow-y-auto px-6 py-4">
        {step === 'config' && (
          <GenerationOptionsPanel
            classes={classes}
            settings={settings}
            lockedCount={lockedCount}
            advanced={advanced}
            onSettings={(patch) => setSettings((current) => ({ ...current, ...patch }))}
            onAdvanced={() => setAdvanced((v) => !v)}
          />
        )}
        {step === 'running' && <GenerationRunning />}
        {step === 'results' &&
          (result ? <GenerationResult result={result} /> : <GenerationError reason={refusal} />)}
      </div>
      <div className="flex items-center justify-between gap-3 border-t border-gray-100 px-6 py-4 dark:border-gray-800">
        {step === 'config' && (
          <>
            <span className="text-sm text-gray-500" data-testid="selected-classes">
              {selectedClassesText(settings.selectedClassIds.length, classes.length)}
            </span>
            <div className="flex gap-2">
              <button
                type="button"
                onClick={onClose}
                className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200"
              >
                Annuler
              </button>
              <button
                type="button"
                disabled={settings.selectedClassIds.length === 0}
                onClick={() => void run()}
                className="rounded-lg bg-indigo-600 px-4 py-2 text-sm font-semibold text-white hover:bg-indigo-700 disabled:opacity-50"
              >
                Lancer la génération
              </button>
            </div>
          </>
        )}
        {step === 'running' && <span className="text-sm text-gray-500">Veuillez patienter…</span>}
        {step === 'results' && (
          <>
            <span className="text-sm text-gray-500" data-testid="generation-footer-time">
              {formatFooterTime(result?.generationTime)}
            </span>
            <button
              type="button"
              onClick={close}
              className="rounded-lg bg-indigo-600 px-4 py-2 text-sm font-semibold text-white hover:bg-indigo-700"
            >
              Voir l'emploi du temps
            </button>
          </>
        )}
      </div>
    </DialogFrame>
  );
}
