import { useMutation, useQuery } from '@apollo/client';
import { useCallback, useEffect, useRef, useState } from 'react';
import { GET_CLASSES, type GetClassesData } from '../../../app/graphql/operations/classes';
import { logger } from '../../../app/lib/logger';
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

type GraphErrors = readonly { message: string }[] | undefined;

const firstMessage = (errors: GraphErrors) => (errors && errors.length > 0 ? errors[0].message : null);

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
  const templates = templatesQuery.data?.reportCardTemplates?.templates ?? [];
  const refetchTemplates = templatesQuery.refetch;

  const [opening, setOpening] = useState<EditorOpening | null>(null);
  const [form, setForm] = useState<TemplateEditorForm>(() => newTemplateDefaults(school));
  const [errors, setErrors] = useState<FormErrors>({});

  const open = useCallback(
    (next: EditorOpening) => {
      setOpening(next);
      setForm(loadForm(next, school));
      setErrors({});
    },
    [school],
  );
  const close = useCallback(() => setOpening(null), []);

  // A school record that arrives or changes while the editor is open loads the
  // form again the way it was opened.
  const seenSchool = useRef(school);
  useEffect(() => {
    if (seenSchool.current === school) return;
    seenSchool.current = school;
    /* eslint-disable-next-line react-hooks/set-state-in-effect -- the defaults depend on the school's record */
    if (opening) setForm(loadForm(opening, school));
  }, [school, opening]);

  const editing = opening?.kind === 'edit' ? opening.template : null;

  const updateForm = useCallback((patch: Partial<TemplateEditorForm>) => {
    setForm((f) => ({ ...f, ...patch }));
    setErrors((e) => {
      let next = e;
      if ('name' in patch && e.name) next = { ...next, name: undefined };
      if ('classIds' in patch && e.classIds) next = { ...next, classIds: undefined };
      return next;
    });
  }, []);

  const save = useCallback(async () => {
    const found = validateForm(form);
    if (found.name || found.classIds) {
      setErrors(found);
      return;
    }
    const input = buildTemplateInput(form);
    try {
      const answer = editing
        ? await updateTemplate({ variables: { id: editing.id, input } })
        : await createTemplate({ variables: { input } });
      const message = firstMessage(answer.errors);
      if (message !== null) {
        setErrors({ name: `Erreur: ${message}` });
        return;
      }
      void refetchTemplates();
      setOpening(null);
    } catch (failure) {
      console.error('Error saving template:', failure);
      setErrors({ name: 'Erreur lors de la sauvegarde. Veuillez réessayer.' });
    }
  }, [form, editing, updateTemplate, createTemplate, refetchTemplates]);

  const setDefault = useCallback(
    async (template: ReportCardTemplateType) => {
      if (!window.confirm(`Définir "${template.name}" comme modèle par défaut ?`)) return;
      try {
        const answer = await updateTemplate({ variables: { id: template.id, input: { isDefault: true } } });
        const message = firstMessage(answer.errors);
        if (message !== null) {
          window.alert(`Erreur: ${message}`);
          return;
        }
        void refetchTemplates();
      } catch (failure) {
        logger.error('Error setting default template:', failure);
      }
    },
    [updateTemplate, refetchTemplates],
  );

  const remove = useCallback(
    async (template: ReportCardTemplateType) => {
      if (!window.confirm(`Êtes-vous sûr de vouloir supprimer le modèle "${template.name}" ?`)) return;
      try {
        const answer = await deleteTemplate({ variables: { id: template.id } });
        const message = firstMessage(answer.errors);
        if (message !== null) {
          // The template already left the cached list; the service may have kept it.
          void refetchTemplates();
          window.alert(`Erreur: ${message}`);
        }
      } catch (failure) {
        logger.error('Error deleting template:', failure);
      }
    },
    [deleteTemplate, refetchTemplates],
  );

  return {
    templates,
    templatesLoading: templatesQuery.loading,
    refetchTemplates,
    school,
    educationSystem: educationQuery.data?.defaultEducationSystem ?? null,
    classes: classesQuery.data?.classes ?? [],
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
