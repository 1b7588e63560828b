import { useMutation } from '@apollo/client';
import { useCallback, useMemo, useState } from 'react';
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
  onError: (message: string) => void;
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

  const [updateStudent, { loading: submitting }] = useMutation<UpdateStudentData, UpdateStudentVariables>(
    UPDATE_STUDENT,
    { errorPolicy: 'all' },
  );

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
    try {
      const input = buildUpdateInput(values, base);
      const answer = await updateStudent({ variables: { id: student.id, input } });
      const first = answer.errors?.[0];
      if (first) {
        onError(first.message);
        return;
      }
      const unsaved = unsavedFields(input, answer.data?.updateStudent as Record<string, unknown> | null);
      if (unsaved.length > 0) onError(`Le service n'a pas enregistré : ${unsaved.join(', ')}`);
      else onSuccess();
    } catch (error) {
      // No answer at all: the dialog stays open with what was typed.
      onError(error instanceof Error ? error.message : String(error));
    }
  }, [current, onError, onSuccess, student.id, updateStudent]);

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
