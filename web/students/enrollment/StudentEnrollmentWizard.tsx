import { useApolloClient, useMutation, useQuery } from '@apollo/client';
import { AlertTriangle, ChevronLeft, ChevronRight, Loader2, RotateCcw, WifiOff, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from 'react';
import {
  GET_CURRENT_ACADEMIC_YEAR,
  type GetCurrentAcademicYearData,
  type GetCurrentAcademicYearVariables,
} from '../../app/graphql/operations/calendar';
import { GET_SCHOOL_STATS } from '../../app/graphql/operations/school';
import { useNetworkStatus } from '../../app/network/useNetworkStatus';
import { useNotification } from '../../app/notifications/useNotification';
import { useAuth } from '../../app/session/AuthContext';
import { sessionScope } from '../../app/session/sessionEnd';
import { GET_PARENTS } from '../parents/api/parentOperations';
import { forgetKeptParents } from '../parents/hooks/useParents';
import { closeDialog, Modal } from '../../app/components/Modal';
import { FormAlert } from '../../app/pages/FormAlert';
import { outcomeOfFailure } from '../../app/requests/outcome';
import { useOutcomeRunner } from '../../app/requests/useOutcomeRunner';
import {
  CHECK_STUDENT_DUPLICATES,
  ENROLL_STUDENT,
  ENROLL_STUDENT_WITH_PARENT,
  type CheckStudentDuplicatesData,
  type CheckStudentDuplicatesVariables,
  type EnrollStudentData,
  type EnrollStudentWithParentData,
  type EnrollmentAnswer,
} from './api/enrollmentOperations';
import { EnrollmentResult } from './components/EnrollmentResult';
import { EnrollmentStepper } from './components/EnrollmentStepper';
import {
  buildEnrollStudentInput,
  buildEnrollStudentWithParentInput,
  buildEnrollmentOutcome,
  duplicateWarning,
  type EnrollmentOutcome,
} from './enrollmentSubmission';
import type { SetEnrollmentField, SetNewParentField, StepErrors } from './enrollmentTypes';
import {
  ENROLLMENT_RELATIONSHIP_OPTIONS,
  INITIAL_ENROLLMENT_FORM,
  computeAgeWarning,
  enrollmentFormReducer,
  parseEnrollmentDraft,
  type EnrollmentFormAction,
  type EnrollmentFormData,
  type RestoredEnrollmentDraft,
  readEnrollmentDraft,
  removeEnrollmentDraft,
  validateEnrollmentStep,
  writeEnrollmentDraft,
} from './formModel';
import { searchEnrollmentParents, type EnrollmentParentRow } from './parentSearch';
import { openEnrollmentClasses, type EnrollmentClass } from './schoolingOptions';
import { Step1Identity } from './steps/Step1Identity';
import { Step2Scolarite } from './steps/Step2Scolarite';
import { Step3Parent } from './steps/Step3Parent';
import { Step4Payment } from './steps/Step4Payment';
import { Step5Recap } from './steps/Step5Recap';

export interface StudentEnrollmentWizardProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess?: () => void;
  classes: readonly EnrollmentClass[];
  mode?: 'enroll';
}

export const DRAFT_SAVE_DELAY_MS = 500;
const LAST_STEP = 5;
const NO_PARENTS: EnrollmentParentRow[] = [];

interface GetParentsRows {
  parents: EnrollmentParentRow[] | null;
}

interface WizardState {
  form: EnrollmentFormData;
  step: number;
}

type WizardAction =
  | EnrollmentFormAction
  | { type: 'SET_STEP'; step: number | ((current: number) => number) }
  | { type: 'RESTORE_DRAFT'; draft: RestoredEnrollmentDraft };

function wizardReducer(state: WizardState, action: WizardAction): WizardState {
  switch (action.type) {
    case 'SET_STEP': {
      const step = typeof action.step === 'function' ? action.step(state.step) : action.step;
      return step === state.step ? state : { ...state, step };
    }
    case 'RESTORE_DRAFT':
      return {
        form: action.draft.actions.reduce(enrollmentFormReducer, state.form),
        step: action.draft.step ?? state.step,
      };
    default: {
      const form = enrollmentFormReducer(state.form, action);
      return form === state.form ? state : { ...state, form };
    }
  }
}

const INITIAL_WIZARD_STATE: WizardState = { form: INITIAL_ENROLLMENT_FORM, step: 1 };

const identityKey = (form: EnrollmentFormData) =>
  JSON.stringify([form.firstName, form.lastName, form.birthDate]);

export function StudentEnrollmentWizard({
  isOpen,
  onClose,
  onSuccess,
  classes: allClasses,
}: StudentEnrollmentWizardProps) {
  const classes = useMemo(() => openEnrollmentClasses(allClasses), [allClasses]);
  const { school } = useAuth();
  const schoolId = school?.id ?? '';
  const { addNotification } = useNotification();
  const { isOnline } = useNetworkStatus();
  const client = useApolloClient();

  const [{ form, step }, dispatch] = useReducer(wizardReducer, INITIAL_WIZARD_STATE);
  const setStep = useCallback(
    (next: number | ((current: number) => number)) => dispatch({ type: 'SET_STEP', step: next }),
    [],
  );
  const [parentSearch, setParentSearch] = useState('');
  const [errors, setErrors] = useState<StepErrors>({});
  const [duplicateText, setDuplicateText] = useState<string | null>(null);
  const [duplicateChecked, setDuplicateChecked] = useState(false);
  // A new name or birth date needs a new duplicate check.
  const [checkedIdentity, setCheckedIdentity] = useState(() => identityKey(form));
  if (checkedIdentity !== identityKey(form)) {
    setCheckedIdentity(identityKey(form));
    setDuplicateText(null);
    setDuplicateChecked(false);
  }
  const [outcome, setOutcome] = useState<EnrollmentOutcome | null>(null);
  const draftLookedFor = useRef(false);
  const checkingDuplicates = useRef(false);
  const [checking, setChecking] = useState(false);

  const skip = !isOpen || !schoolId;
  const parentsQuery = useQuery<GetParentsRows>(GET_PARENTS, {
    variables: { schoolId },
    skip,
    fetchPolicy: 'cache-first',
    notifyOnNetworkStatusChange: true,
  });
  // A failed read is not an empty list: it shows its reason, or the user would create a duplicate.
  const parentsLoadError = parentsQuery.error ? outcomeOfFailure(parentsQuery.error).reason : null;
  const yearQuery = useQuery<GetCurrentAcademicYearData, GetCurrentAcademicYearVariables>(
    GET_CURRENT_ACADEMIC_YEAR,
    {
      variables: { schoolId },
      skip,
      fetchPolicy: 'cache-first',
    },
  );
  const yearName = yearQuery.data?.currentAcademicYear?.name ?? '';

  const mutationOptions = useMemo(
    () => ({
      refetchQueries: [{ query: GET_SCHOOL_STATS, variables: { schoolId } }],
    }),
    [schoolId],
  );
  const [enrollStudent] = useMutation<EnrollStudentData>(ENROLL_STUDENT, mutationOptions);
  const [enrollWithParent] = useMutation<EnrollStudentWithParentData>(
    ENROLL_STUDENT_WITH_PARENT,
    mutationOptions,
  );
  const enrolment = useOutcomeRunner();
  const enrolling = enrolment.busy;
  const clearRefusal = enrolment.clear;

  const setField: SetEnrollmentField = useCallback((field, value) => {
    dispatch({ type: 'SET_FIELD', field, value });
  }, []);
  const setNewParentField: SetNewParentField = useCallback((field, value) => {
    dispatch({ type: 'SET_NEW_PARENT_FIELD', field, value });
  }, []);

  useEffect(() => {
    if (yearName) dispatch({ type: 'SET_ACADEMIC_YEAR', value: yearName });
  }, [yearName]);

  // Restore once per opening; the flag is dropped again on closing.
  useEffect(() => {
    if (!isOpen) {
      draftLookedFor.current = false;
      return;
    }
    if (draftLookedFor.current) return;
    draftLookedFor.current = true;
    const draft = parseEnrollmentDraft(readEnrollmentDraft());
    if (!draft) return;
    dispatch({ type: 'RESTORE_DRAFT', draft });
    addNotification({ type: 'info', message: 'Brouillon précédent restauré' });
  }, [isOpen, addNotification]);

  // Debounced draft save; closing (or an outcome) cancels a write still waiting.
  useEffect(() => {
    if (!isOpen || outcome) return;
    const timer = window.setTimeout(() => writeEnrollmentDraft(form, step), DRAFT_SAVE_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [isOpen, outcome, form, step]);

  const ageWarning = useMemo(
    () => computeAgeWarning(form.birthDate, form.cycle),
    [form.birthDate, form.cycle],
  );

  const parentRows = parentsQuery.data?.parents ?? NO_PARENTS;
  const parentChoices = useMemo(
    () => searchEnrollmentParents(parentRows, parentSearch),
    [parentRows, parentSearch],
  );
  const selectedParent = useMemo(
    () => (form.parentId ? parentRows.find((row) => row.id === form.parentId) : undefined),
    [parentRows, form.parentId],
  );
  const selectedClass = useMemo(() => classes.find((c) => c.id === form.classId), [classes, form.classId]);

  const checkDuplicates = async (): Promise<boolean> => {
    checkingDuplicates.current = true;
    setChecking(true);
    try {
      const variables: CheckStudentDuplicatesVariables = {
        schoolId,
        firstName: form.firstName,
        lastName: form.lastName,
        birthDate: form.birthDate,
      };
      let result: CheckStudentDuplicatesData['checkStudentDuplicates'] | undefined;
      try {
        const answer = await client.query<CheckStudentDuplicatesData>({
          query: CHECK_STUDENT_DUPLICATES,
          variables,
          fetchPolicy: 'network-only',
          errorPolicy: 'all',
        });
        result = answer.data?.checkStudentDuplicates;
      } catch {
        result = undefined;
      }
      setDuplicateChecked(true);
      if (!result) {
        addNotification({ type: 'warning', message: 'Vérification des doublons impossible' });
        return true;
      }
      const warning = duplicateWarning(result, form);
      setDuplicateText(warning);
      return warning === null;
    } finally {
      checkingDuplicates.current = false;
      setChecking(false);
    }
  };

  const goToNextStep = async () => {
    const stepErrors = validateEnrollmentStep(step, form);
    const messages = Object.values(stepErrors);
    if (messages.length > 0) {
      setErrors(stepErrors);
      addNotification({ type: 'error', message: messages[0] });
      return;
    }
    setErrors({});
    if (step === 1 && !duplicateChecked && isOnline && schoolId) {
      if (checkingDuplicates.current) return;
      if (!(await checkDuplicates())) return;
    }
    setStep((current) => Math.min(LAST_STEP, current + 1));
  };

  const goBack = () => setStep((current) => Math.max(1, current - 1));

  const submitEnrollment = async () => {
    const withNewParent = form.createNewParent;
    const inSession = sessionScope();
    const outcome = withNewParent
      ? await enrolment.run(() =>
          enrollWithParent({ variables: { input: buildEnrollStudentWithParentInput(form, schoolId) } }),
        )
      : await enrolment.run(() =>
          enrollStudent({ variables: { input: buildEnrollStudentInput(form, schoolId) } }),
        );
    // Ignored: a submission is already running. An answer after the session ended is not
    // the next account's: its draft and its parents list stay as they are.
    if (!outcome || !inSession()) return;
    const data = outcome.data as EnrollStudentData & EnrollStudentWithParentData;
    const answer: EnrollmentAnswer | null | undefined = withNewParent
      ? data?.enrollStudentWithParent
      : data?.enrollStudent;
    if (outcome.ok && answer?.success) {
      setOutcome(buildEnrollmentOutcome(answer, form, withNewParent, school?.name));
      removeEnrollmentDraft();
      // The parents list is read cache-first: the next enrolment (a sibling) must find the
      // parent just created instead of creating it again.
      if (withNewParent) {
        void client
          .query({ query: GET_PARENTS, variables: { schoolId }, fetchPolicy: 'network-only' })
          .catch(() => undefined);
        forgetKeptParents(schoolId);
      }
      return;
    }
    // The form and the draft stay, so "Inscrire" can be pressed again; the reason shows above it.
    enrolment.setReason(
      answer && answer.success === false
        ? answer.message || "Erreur lors de l'inscription"
        : (outcome.message ?? outcome.reason ?? "Erreur lors de l'inscription"),
    );
  };

  const resetEnrollmentWizard = useCallback(() => {
    setStep(1);
    dispatch({ type: 'RESET' });
    if (yearName) dispatch({ type: 'SET_ACADEMIC_YEAR', value: yearName });
    setParentSearch('');
    setDuplicateText(null);
    setDuplicateChecked(false);
    setErrors({});
    setOutcome(null);
    removeEnrollmentDraft();
    draftLookedFor.current = false;
    clearRefusal();
  }, [yearName, setStep, clearRefusal]);

  const closeEnrollmentWizard = useCallback(() => {
    draftLookedFor.current = false;
    clearRefusal();
    onClose();
  }, [onClose, clearRefusal]);

  const closeEnrollmentResult = useCallback(() => {
    setOutcome(null);
    resetEnrollmentWizard();
    onClose();
    onSuccess?.();
  }, [resetEnrollmentWizard, onClose, onSuccess]);

  if (!isOpen) return null;
  if (outcome) return <EnrollmentResult outcome={outcome} onClose={closeEnrollmentResult} />;

  const hasName = form.firstName !== '' || form.lastName !== '';
  // Typed input is kept as a draft, so closing loses nothing and asks nothing; it waits for a running request.
  const busy = enrolling || checking;
  const cancel = () => closeDialog(closeEnrollmentWizard, { busy });

  return (
    <Modal
      isOpen
      onClose={closeEnrollmentWizard}
      busy={busy}
      labelledBy="enrollment-wizard-title"
      showCloseButton={false}
      noPadding
      panelClassName="flex max-h-[95vh] w-[calc(100%-2rem)] max-w-3xl flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-slate-900"
    >
      <header className="flex items-start justify-between border-b border-slate-200 px-6 py-4 dark:border-slate-700">
        <div>
          <h2 id="enrollment-wizard-title" className="text-lg font-bold text-slate-800 dark:text-slate-100">
            Inscription élève
          </h2>
          <p className="text-sm text-slate-500 dark:text-slate-400">
            {form.academicYear || 'Année scolaire'}
          </p>
        </div>
        <button
          type="button"
          aria-label="Fermer"
          onClick={cancel}
          disabled={busy}
          className="rounded-full disabled:opacity-40 p-1.5 text-slate-500 hover:bg-slate-100 dark:hover:bg-slate-800"
        >
          <X size={20} />
        </button>
      </header>

      <EnrollmentStepper currentStep={step} />

      <div className="premium-scrollbar flex-1 overflow-y-auto px-6 py-4">
        {step === 1 && (
          <div className="space-y-3">
            {duplicateText && (
              <div className="rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-800 dark:border-amber-700 dark:bg-amber-950/30 dark:text-amber-200">
                <p className="flex items-start gap-2 font-medium">
                  <AlertTriangle size={16} className="mt-0.5 shrink-0" aria-hidden="true" />
                  {duplicateText}
                </p>
                <p className="mt-1 text-xs">
                  Cliquez &quot;Suivant&quot; à nouveau pour continuer malgré tout.
                </p>
              </div>
            )}
            {!isOnline && (
              <p className="flex items-center gap-2 text-sm text-slate-500">
                <WifiOff size={14} aria-hidden="true" /> Vérification des doublons impossible hors-ligne
              </p>
            )}
            <Step1Identity form={form} setField={setField} errors={errors} />
          </div>
        )}
        {step === 2 && (
          <div className="space-y-3">
            {ageWarning && (
              <p
                role="alert"
                className="flex items-start gap-2 rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-800 dark:border-amber-700 dark:bg-amber-950/30 dark:text-amber-200"
              >
                <AlertTriangle size={16} className="mt-0.5 shrink-0" aria-hidden="true" />
                {ageWarning}
              </p>
            )}
            <Step2Scolarite form={form} setField={setField} errors={errors} classes={classes} />
          </div>
        )}
        {step === 3 && (
          <Step3Parent
            form={form}
            setField={setField}
            setNewParentField={setNewParentField}
            errors={errors}
            parents={parentChoices}
            selectedParent={selectedParent}
            loading={parentsQuery.loading}
            loadError={parentsLoadError}
            onRetry={() => void parentsQuery.refetch().catch(() => undefined)}
            allParents={parentRows}
            search={parentSearch}
            onSearchChange={setParentSearch}
            relationshipOptions={ENROLLMENT_RELATIONSHIP_OPTIONS}
          />
        )}
        {step === 4 && <Step4Payment form={form} setField={setField} errors={errors} />}
        {step === 5 && (
          <Step5Recap form={form} selectedParent={selectedParent} selectedClass={selectedClass} />
        )}
      </div>

      {step === LAST_STEP && enrolment.reason && (
        <div className="px-6 pb-3">
          <FormAlert text={enrolment.reason} />
        </div>
      )}

      <footer className="flex items-center justify-between gap-2 border-t border-slate-200 px-6 py-3 dark:border-slate-700">
        <div className="flex items-center gap-2">
          {step === 1 ? (
            <button
              type="button"
              onClick={cancel}
              disabled={busy}
              className="rounded-lg disabled:opacity-40 border border-slate-300 px-4 py-2 text-sm text-slate-700 hover:bg-slate-50 dark:text-slate-200 dark:border-slate-600 dark:hover:bg-slate-800"
            >
              Annuler
            </button>
          ) : (
            <button
              type="button"
              onClick={goBack}
              disabled={busy}
              className="inline-flex items-center gap-1 rounded-lg disabled:opacity-40 border border-slate-300 px-4 py-2 text-sm text-slate-700 hover:bg-slate-50 dark:text-slate-200 dark:border-slate-600 dark:hover:bg-slate-800"
            >
              <ChevronLeft size={16} aria-hidden="true" /> Retour
            </button>
          )}
          {hasName && (
            <button
              type="button"
              title="Réinitialiser le formulaire"
              onClick={resetEnrollmentWizard}
              disabled={busy}
              className="disabled:opacity-40 inline-flex items-center gap-1 rounded-lg px-3 py-2 text-sm text-slate-500 hover:bg-slate-100 dark:hover:bg-slate-800"
            >
              <RotateCcw size={14} aria-hidden="true" /> Réinitialiser
            </button>
          )}
        </div>
        <span className="text-sm text-slate-500" data-testid="enrollment-step-counter">
          {step}/5
        </span>
        {step < LAST_STEP ? (
          <button
            type="button"
            onClick={() => void goToNextStep()}
            className="inline-flex items-center gap-1 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
          >
            Suivant <ChevronRight size={16} aria-hidden="true" />
          </button>
        ) : (
          <button
            type="button"
            disabled={enrolling}
            onClick={() => void submitEnrollment()}
            className="inline-flex items-center gap-2 rounded-lg bg-green-600 px-4 py-2 text-sm font-medium text-white hover:bg-green-700 disabled:opacity-60"
          >
            {enrolling && <Loader2 size={16} className="animate-spin" aria-hidden="true" />}
            Inscrire
          </button>
        )}
      </footer>
    </Modal>
  );
}
