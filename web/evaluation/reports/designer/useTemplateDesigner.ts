import { useMutation, useQuery } from '@apollo/client';
import { useCallback, useEffect, useRef, useState } from 'react';
import { failureWithoutAnswer, runRequest } from '../../../app/requests/outcome';
import { useRecordGuard } from '../../../app/requests/useRecordGuard';
import { GET_CLASSES, type GetClassesData } from '../../../app/graphql/operations/classes';
import {
  CREATE_REPORT_CARD_TEMPLATE,
  DELETE_REPORT_CARD_TEMPLATE,
  GET_DEFAULT_EDUCATION_SYSTEM,
  GET_REPORT_CARD_TEMPLATES,
  GET_SCHOOL_FOR_TEMPLATE,
  removeDeletedTemplateFromCache,
  UPDATE_REPORT_CARD_TEMPLATE,
  type CreateReportCardTemplateData,
  type CreateReportCardTemplateVariables,
  type DeleteReportCardTemplateData,
  type DeleteReportCardTemplateVariables,
  type GetDefaultEducationSystemData,
  type GetReportCardTemplatesData,
  type GetSchoolForTemplateData,
  type ReportCardTemplateType,
  type UpdateReportCardTemplateData,
  type UpdateReportCardTemplateVariables,
} from '../api/templateOperations';
import {
  buildTemplateInput,
  loadForm,
  newTemplateDefaults,
  validateForm,
  type EditorOpening,
  type FormErrors,
  type TemplateEditorForm,
} from './templateForm';

/** The template list, the reference records and the editor of the templates tab. */
export function useTemplateDesigner() {
  const templatesQuery = useQuery<GetReportCardTemplatesData>(GET_REPORT_CARD_TEMPLATES, {
    fetchPolicy: 'cache-first',
    notifyOnNetworkStatusChange: true,
  });
  const schoolQuery = useQuery<GetSchoolForTemplateData>(GET_SCHOOL_FOR_TEMPLATE, {
    fetchPolicy: 'cache-first',
  });
  const educationQuery = useQuery<GetDefaultEducationSystemData>(GET_DEFAULT_EDUCATION_SYSTEM, {
    fetchPolicy: 'cache-first',
  });
  const classesQuery = useQuery<GetClassesData>(GET_CLASSES, { fetchPolicy: 'cache-first' });

  const [createTemplate, createState] = useMutation<
    CreateReportCardTemplateData,
    CreateReportCardTemplateVariables
  >(CREATE_REPORT_CARD_TEMPLATE);
  const [updateTemplate, updateState] = useMutation<
    UpdateReportCardTemplateData,
    UpdateReportCardTemplateVariables
  >(UPDATE_REPORT_CARD_TEMPLATE);
  const [deleteTemplate] = useMutation<DeleteReportCardTemplateData, DeleteReportCardTemplateVariables>(
    DELETE_REPORT_CARD_TEMPLATE,
    { update: removeDeletedTemplateFromCache },
  );

  const school = schoolQuery.data?.currentSchool ?? null;
  // The form's defaults and header come from the school's record: the editor waits for it.
  const schoolRecord = useRecordGuard(schoolQuery);
  const templates = templatesQuery.data?.reportCardTemplates?.templates ?? [];
  const refetchTemplates = templatesQuery.refetch;

  const [opening, setOpening] = useState<EditorOpening | null>(null);
  const [form, setForm] = useState<TemplateEditorForm>(() => newTemplateDefaults(school));
  const [errors, setErrors] = useState<FormErrors>({});

  // Set by the user's first change: from then on nothing loads the form over what was typed.
  const touched = useRef(false);
  const open = useCallback(
    (next: EditorOpening) => {
      touched.current = false;
      setOpening(next);
      setForm(loadForm(next, school));
      setErrors({});
    },
    [school],
  );
  const close = useCallback(() => setOpening(null), []);

  // A school record that arrives or changes while the editor is open loads the
  // form again the way it was opened, as long as the user has changed nothing.
  const seenSchool = useRef(school);
  useEffect(() => {
    if (seenSchool.current === school) return;
    seenSchool.current = school;
    if (opening && !touched.current) setForm(loadForm(opening, school));
  }, [school, opening]);

  const editing = opening?.kind === 'edit' ? opening.template : null;

  const updateForm = useCallback((patch: Partial<TemplateEditorForm>) => {
    touched.current = true;
    setForm((f) => ({ ...f, ...patch }));
    setErrors((e) => {
      let next = e;
      if ('name' in patch && e.name) next = { ...next, name: undefined };
      if ('classIds' in patch && e.classIds) next = { ...next, classIds: undefined };
      return next;
    });
  }, []);

  const schoolLoaded = schoolRecord.loaded;
  const save = useCallback(async () => {
    if (!schoolLoaded) return;
    const found = validateForm(form);
    if (found.name || found.classIds) {
      setErrors(found);
      return;
    }
    const input = buildTemplateInput(form);
    const outcome = await runRequest<unknown>(() =>
      editing
        ? updateTemplate({ variables: { id: editing.id, input } })
        : createTemplate({ variables: { input } }),
    );
    if (!outcome.ok) {
      setErrors({ name: outcome.reason ?? 'Erreur lors de la sauvegarde. Veuillez réessayer.' });
      return;
    }
    void refetchTemplates();
    setOpening(null);
  }, [schoolLoaded, form, editing, updateTemplate, createTemplate, refetchTemplates]);

  const setDefault = useCallback(
    async (template: ReportCardTemplateType) => {
      if (!window.confirm(`Définir "${template.name}" comme modèle par défaut ?`)) return;
      const outcome = await runRequest(() =>
        updateTemplate({ variables: { id: template.id, input: { isDefault: true } } }),
      );
      if (!outcome.ok) {
        window.alert(outcome.reason);
        return;
      }
      void refetchTemplates();
    },
    [updateTemplate, refetchTemplates],
  );

  const remove = useCallback(
    async (template: ReportCardTemplateType) => {
      if (!window.confirm(`Êtes-vous sûr de vouloir supprimer le modèle "${template.name}" ?`)) return;
      const outcome = await runRequest(() => deleteTemplate({ variables: { id: template.id } }));
      if (!outcome.ok) {
        // The template may already have left the cached list; the service kept it.
        void refetchTemplates();
        window.alert(outcome.reason);
      }
    },
    [deleteTemplate, refetchTemplates],
  );

  return {
    templates,
    templatesLoading: templatesQuery.loading,
    // Refused, the list would read as a school without templates.
    templatesFailure: failureWithoutAnswer({
      data: templatesQuery.data?.reportCardTemplates,
      error: templatesQuery.error,
    }),
    refetchTemplates,
    school,
    schoolRecord,
    educationSystem: educationQuery.data?.defaultEducationSystem ?? null,
    classes: classesQuery.data?.classes ?? [],
    // Refused, the scope would read as a school without classes.
    classesFailure: failureWithoutAnswer(classesQuery),
    retryClasses: () => void classesQuery.refetch().catch(() => undefined),
    isOpen: opening !== null,
    editing,
    open,
    close,
    form,
    updateForm,
    errors,
    save,
    setDefault,
    remove,
    creating: createState.loading,
    updating: updateState.loading,
  };
}

export type TemplateDesigner = ReturnType<typeof useTemplateDesigner>;
