import type { GenerateReportCardsInput } from '../api/reportOperations';

// The report-card generation form, held by the reports page so that it
// survives closing the dialog, and the request built from it.

export interface GenerationForm {
  classId: string;
  termId: string;
  /** Empty: the school's default template. */
  templateId: string;
  selectAll: boolean;
  /** In the order the pupils were ticked. */
  selectedStudentIds: string[];
}

export const INITIAL_GENERATION_FORM: GenerationForm = {
  classId: '',
  termId: '',
  templateId: '',
  selectAll: true,
  selectedStudentIds: [],
};

/** A new class starts again from all its pupils. */
export const chooseClass = (form: GenerationForm, classId: string): GenerationForm => ({
  ...form,
  classId,
  selectAll: true,
  selectedStudentIds: [],
});

export const toggleSelectAll = (form: GenerationForm): GenerationForm => ({
  ...form,
  selectAll: !form.selectAll,
  selectedStudentIds: [],
});

export const toggleStudent = (form: GenerationForm, studentId: string): GenerationForm => ({
  ...form,
  selectedStudentIds: form.selectedStudentIds.includes(studentId)
    ? form.selectedStudentIds.filter((id) => id !== studentId)
    : [...form.selectedStudentIds, studentId],
});

/** The pupils the request names: the whole roster, or the ticked ones in ticking order. */
export function studentIdsOf(form: GenerationForm, roster: ReadonlyArray<{ id: string }>): string[] {
  return form.selectAll ? roster.map((s) => s.id) : [...form.selectedStudentIds];
}

export function generationInput(
  form: GenerationForm,
  roster: ReadonlyArray<{ id: string }>,
): GenerateReportCardsInput {
  return {
    classId: form.classId,
    termId: form.termId,
    ...(form.templateId !== '' ? { templateId: form.templateId } : {}),
    studentIds: studentIdsOf(form, roster),
  };
}
