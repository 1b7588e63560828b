import type { TeacherFormStep } from '../../model/teacherForm';

export const STEP_NAMES: Record<TeacherFormStep, string> = {
  personal: 'Informations personnelles',
  professional: 'Contrat & Spécialité',
};

/** Where the form stands: "Étape n sur 2", the bar, and a button to each step. */
export function TeacherFormSteps({
  step,
  onStep,
  disabled,
}: {
  step: TeacherFormStep;
  onStep: (step: TeacherFormStep) => void;
  disabled: boolean;
}) {
  const stepNumber = step === 'personal' ? 1 : 2;
  return (
    <div className="border-b border-gray-200 px-6 py-3 dark:border-gray-700">
      <p className="text-sm text-gray-600 dark:text-gray-300">
        Étape {stepNumber} sur 2 · <span className="font-medium">{STEP_NAMES[step]}</span>
      </p>
      <div className="mt-2 h-1.5 rounded-full bg-gray-200">
        <div
          className="h-1.5 rounded-full bg-blue-600 transition-all"
          style={{ width: stepNumber === 1 ? '50%' : '100%' }}
          data-testid="step-progress"
        />
      </div>
      <div className="mt-2 flex gap-2">
        {(['personal', 'professional'] as const).map((s) => (
          <button
            key={s}
            type="button"
            disabled={disabled}
            onClick={() => onStep(s)}
            aria-current={step === s ? 'step' : undefined}
            className={`rounded-lg px-3 py-1 text-xs font-medium ${
              step === s ? 'bg-blue-100 text-blue-700' : 'text-gray-600 hover:bg-gray-100'
            }`}
          >
            {STEP_NAMES[s]}
          </button>
        ))}
      </div>
    </div>
  );
}

/**
 * Annuler, then Suivant on step 1, Retour and the save on step 2. Suivant and the save
 * submit the form, as Enter in one of its fields does.
 */
export function TeacherFormFooter({
  step,
  busy,
  submitText,
  onCancel,
  onBack,
}: {
  step: TeacherFormStep;
  busy: boolean;
  submitText: string;
  onCancel: () => void;
  onBack: () => void;
}) {
  return (
    <footer className="flex justify-end gap-2 border-t border-gray-200 px-6 py-4 dark:border-gray-700">
      <button
        type="button"
        onClick={onCancel}
        disabled={busy}
        className="rounded-lg border border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 disabled:opacity-50 dark:text-gray-200"
      >
        Annuler
      </button>
      {step === 'personal' ? (
        <button
          type="submit"
          className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
        >
          Suivant
        </button>
      ) : (
        <>
          <button
            type="button"
            onClick={onBack}
            className="rounded-lg border border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 dark:text-gray-200"
          >
            Retour
          </button>
          <button
            type="submit"
            disabled={busy}
            className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-60"
          >
            {submitText}
          </button>
        </>
      )}
    </footer>
  );
}
