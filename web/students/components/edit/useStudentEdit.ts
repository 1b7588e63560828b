import { useMutation } from '@apollo/client';
import { useCallback, useMemo, useState } from 'react';
import { SERVICE_UNREACHABLE } from '../../../app/requests/outcome';
import { useOutcomeRunner } from '../../../app/requests/useOutcomeRunner';
import { firstMessagesByField, studentEditSchema } from '../../enrollment/formModel';
import {
  UPDATE_STUDENT,
  type UpdateStudentData,
  type UpdateStudentVariables,
} from '../../api/studentOperations';
import type { DetailedStudent, ProfileStudent } from '../../types/students';
import {
  buildStudentEditForm,
  buildUpdateInput,
  hasChanges,
  isDirty,
  unsavedFields,
  type StudentEditErrors,
  type StudentEditField,
  type StudentEditFormData,
} from './studentEditForm';

export interface UseStudentEditOptions {
  student: ProfileStudent;
  detailedStudent: DetailedStudent | undefined;
  onSuccess: () => void;
  /** The reason to show, ready ("Erreur: …" or the unreachable text). */
  onError: (reason: string) => void;
}

interface FormState {
  base: StudentEditFormData;
  values: StudentEditFormData;
  errors: StudentEditErrors;
}

const fresh = (base: StudentEditFormData): FormState => ({ base, values: base, errors: {} });

export function useStudentEdit({ student, detailedStudent, onSuccess, onError }: UseStudentEditOptions) {
  const initial = useMemo(() => buildStudentEditForm(student, detailedStudent), [student, detailedStudent]);
  const [state, setState] = useState<FormState>(() => fresh(initial));
  // A newer record (the detail arriving, a save) rebuilds the form from it.
  if (state.base !== initial) setState(fresh(initial));
  const current = state.base === initial ? state : fresh(initial);

  const [updateStudent] = useMutation<UpdateStudentData, UpdateStudentVariables>(UPDATE_STUDENT);
  const { busy: submitting, run } = useOutcomeRunner();

  const updateField = useCallback((field: StudentEditField, value: string) => {
    setState((s) => {
      const errors = { ...s.errors };
      delete errors[field];
      return { ...s, values: { ...s.values, [field]: value }, errors };
    });
  }, []);

  const resetForm = useCallback(() => setState((s) => fresh(s.base)), []);

  const handleSubmit = useCallback(async () => {
    const { values, base } = current;
    const parsed = studentEditSchema.safeParse(values);
    if (!parsed.success) {
      const errors = firstMessagesByField(parsed.error.issues);
      setState((s) => ({ ...s, errors }));
      return;
    }
    if (!hasChanges(values, base)) {
      onSuccess();
      return;
    }
    const input = buildUpdateInput(values, base);
    const outcome = await run(() => updateStudent({ variables: { id: student.id, input } }));
    if (!outcome) return;
    // A refusal, or no answer at all: the dialog stays open with what was typed.
    if (!outcome.ok) {
      onError(outcome.reason ?? SERVICE_UNREACHABLE);
      return;
    }
    const unsaved = unsavedFields(input, outcome.data?.updateStudent as Record<string, unknown> | null);
    if (unsaved.length > 0) onError(`Erreur: Le service n'a pas enregistré : ${unsaved.join(', ')}`);
    else onSuccess();
  }, [current, onError, onSuccess, run, student.id, updateStudent]);

  return {
    formData: current.values,
    errors: current.errors,
    dirty: isDirty(current.values, current.base),
    submitting,
    updateField,
    handleSubmit,
    resetForm,
  };
}
