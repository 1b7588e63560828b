import { useApolloClient, useMutation, useQuery } from '@apollo/client';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useDebounce } from '../../../app/hooks/useDebounce';
import { firstRefusal, pageFailure, pageNotLoaded, reasonOfFailure } from '../../../app/requests/outcome';
import { useNotification } from '../../../app/notifications/useNotification';
import { useAuth } from '../../../app/session/AuthContext';
import { refreshFromNetwork } from '../../../app/requests/refreshFromNetwork';
import { mergeById, useLoadMore } from '../../hooks/pagedList';
import { useClassStore } from '../../stores/useClassStore';
import type { Subject } from '../../types/classes';
import {
  CREATE_MULTIPLE_SUBJECTS,
  CREATE_SUBJECT,
  DELETE_SUBJECT,
  GET_SUBJECTS_PAGINATED,
  SUBJECTS_PAGE_SIZE,
  UPDATE_SUBJECT,
  type CreateMultipleSubjectsAnswer,
  type GetSubjectsPaginatedData,
  type ServiceSubjectStats,
  type SubjectAnswer,
  type SubjectListVariables,
} from '../api/subjectOperations';
import type { SubjectBatch, SubjectFormValues } from '../components/SubjectFormModal';
import {
  failureMessage,
  generateSubjectCode,
  plural,
  subjectSharedFields,
  subjectUpdateInput,
  toSubjectRecord,
} from '../utils/subjectRules';

interface Answer<T> {
  data?: T | null;
  errors?: readonly { message: string }[];
}

/** An answer that carries errors, or a refusal inside its data, counts as a failure: its first reason is the message. */
const firstError = <T>(answer: Answer<T>): string | null => firstRefusal(answer);

function createdRecord(a: SubjectAnswer): Subject {
  return {
    ...toSubjectRecord(a),
    defaultCoefficient: 1,
    defaultHoursPerWeek: 2,
    isEPSTStandard: false,
    updatedAt: a.createdAt ?? undefined,
  };
}

export function useSubjectsData() {
  const { school, user } = useAuth();
  const schoolId = school?.id ?? user?.schoolId ?? '';
  const client = useApolloClient();
  const { addNotification } = useNotification();
  const filters = useClassStore((s) => s.subjectFilters);
  const setSubjects = useClassStore((s) => s.setSubjects);
  const addSubject = useClassStore((s) => s.addSubject);
  const updateSubject = useClassStore((s) => s.updateSubject);
  const deleteSubject = useClassStore((s) => s.deleteSubject);
  const deselectSubject = useClassStore((s) => s.deselectSubject);
  const search = useDebounce(filters.search, 300);

  const variables = useMemo<SubjectListVariables>(() => {
    const v: SubjectListVariables = { skip: 0, take: SUBJECTS_PAGE_SIZE };
    if (search) v.search = search;
    if (filters.type) v.type = filters.type;
    if (filters.category) v.category = filters.category;
    return v;
  }, [search, filters.type, filters.category]);
  const variablesRef = useRef(variables);
  useEffect(() => {
    variablesRef.current = variables;
  }, [variables]);

  const query = useQuery<GetSubjectsPaginatedData, SubjectListVariables>(GET_SUBJECTS_PAGINATED, {
    variables,
    fetchPolicy: 'cache-first',
    errorPolicy: 'all',
  });
  const page = query.data?.subjectsPaginated;
  const [stats, setStats] = useState<ServiceSubjectStats | null>(null);
  if (page?.stats && page.stats !== stats) setStats(page.stats);

  const answerSubjects = page?.subjects;
  useEffect(() => {
    if (!answerSubjects) return;
    const held = new Map(useClassStore.getState().subjects.map((s) => [s.id, s]));
    setSubjects(answerSubjects.map((a) => toSubjectRecord(a, held.get(a.id))));
  }, [answerSubjects, setSubjects]);

  const hasMore = page?.hasMore ?? false;
  const fetchMore = query.fetchMore;
  /** Asks for the next page; false when that request failed. */
  const { loadMore, loadingMore: isLoadingMore } = useLoadMore({
    rowCount: page?.subjects.length ?? 0,
    answer: page,
    hasMore,
    busy: query.loading,
    fetchPage: async (skip) => {
      const result = await fetchMore({
        variables: { ...variablesRef.current, skip, take: SUBJECTS_PAGE_SIZE },
        updateQuery: (previous, { fetchMoreResult }) => {
          if (!fetchMoreResult?.subjectsPaginated || !previous?.subjectsPaginated) return previous;
          const subjects = mergeById(
            previous.subjectsPaginated.subjects,
            fetchMoreResult.subjectsPaginated.subjects,
          );
          return { subjectsPaginated: { ...fetchMoreResult.subjectsPaginated, subjects } };
        },
      });
      const reason = pageFailure(result, result.data?.subjectsPaginated);
      if (reason) throw reason;
    },
    // A page that did not come is said, or the list would read as ending there.
    onFailure: (error) => addNotification({ type: 'error', message: pageNotLoaded(reasonOfFailure(error)) }),
  });

  const refetchQueries = useCallback(
    () => [{ query: GET_SUBJECTS_PAGINATED, variables: variablesRef.current }],
    [],
  );
  const [createMutation] = useMutation(CREATE_SUBJECT, { errorPolicy: 'all' });
  const [batchMutation] = useMutation(CREATE_MULTIPLE_SUBJECTS, { errorPolicy: 'all' });
  const [updateMutation] = useMutation(UPDATE_SUBJECT, { errorPolicy: 'all' });
  const [deleteMutation] = useMutation(DELETE_SUBJECT, { errorPolicy: 'all' });

  /** Rejects on failure, after notifying, so that the form stays open with its input. */
  const create = async (v: SubjectFormValues) => {
    if (!schoolId) {
      const message = 'Impossible de créer la matière: école non identifiée. Veuillez vous reconnecter.';
      addNotification({ type: 'error', message });
      throw new Error(message);
    }
    let answer: Answer<{ createSubject?: SubjectAnswer }>;
    try {
      answer = await createMutation({
        variables: {
          input: {
            name: v.name,
            code: v.code || generateSubjectCode(v.name),
            schoolId,
            ...subjectSharedFields(v),
            ...(v.parentSubjectId ? { parentSubjectId: v.parentSubjectId } : {}),
            isActive: true,
          },
        },
        refetchQueries: refetchQueries(),
      });
    } catch (error) {
      console.error('Error creating subject:', error);
      addNotification({
        type: 'error',
        message: failureMessage(error, 'Erreur lors de la création de la matière'),
      });
      throw error;
    }
    const refused = firstError(answer);
    if (refused || !answer.data?.createSubject) {
      const message = refused ?? 'Erreur lors de la création de la matière';
      addNotification({ type: 'error', message });
      throw new Error(message);
    }
    addSubject(createdRecord(answer.data.createSubject));
    addNotification({ type: 'success', message: 'Matière créée avec succès' });
  };

  const createBatch = async (b: SubjectBatch) => {
    if (!schoolId) {
      const message = 'Impossible de créer les matières: école non identifiée. Veuillez vous reconnecter.';
      addNotification({ type: 'error', message });
      throw new Error(message);
    }
    let answer: Answer<{ createMultipleSubjects?: CreateMultipleSubjectsAnswer }>;
    try {
      answer = await batchMutation({
        variables: {
          input: {
            schoolId,
            ...subjectSharedFields(b),
            ...(b.parentSubjectId ? { parentSubjectId: b.parentSubjectId } : {}),
            subjects: b.rows.map((r) => ({ name: r.name, code: r.code })),
          },
        },
        refetchQueries: refetchQueries(),
      });
    } catch (error) {
      console.error('Error creating subjects:', error);
      addNotification({
        type: 'error',
        message: failureMessage(error, 'Erreur lors de la création des matières'),
      });
      throw error;
    }
    const refused = firstError(answer);
    const made = answer.data?.createMultipleSubjects;
    if (refused || !made) {
      const message = refused ?? 'Erreur lors de la création des matières';
      console.error('Error creating subjects:', message);
      addNotification({ type: 'error', message });
      throw new Error(message);
    }
    for (const s of made.subjects) addSubject(createdRecord(s));
    const n = made.subjects.length;
    addNotification({
      type: 'success',
      message: `${n} matière${plural(n)} créée${plural(n)} : ${made.subjectNames.join(', ')}`,
    });
  };

  const update = async (id: string, v: SubjectFormValues) => {
    let answer: Answer<{ updateSubject?: SubjectAnswer }>;
    try {
      answer = await updateMutation({
        variables: {
          id,
          input: subjectUpdateInput(v),
        },
        refetchQueries: refetchQueries(),
      });
    } catch (error) {
      console.error('Error updating subject:', error);
      addNotification({
        type: 'error',
        message: failureMessage(error, 'Erreur lors de la modification de la matière'),
      });
      throw error;
    }
    const refused = firstError(answer);
    const a = answer.data?.updateSubject;
    if (refused || !a) {
      const message = refused ?? 'Erreur lors de la modification de la matière';
      addNotification({ type: 'error', message });
      throw new Error(message);
    }
    updateSubject(id, {
      name: a.name,
      code: a.code ?? '',
      type: a.type ?? undefined,
      category: a.category ?? undefined,
      cycles: a.cycles ?? [],
      niveaux: a.niveaux ?? [],
      filieres: a.filieres ?? [],
      parentSubjectId: a.parentSubjectId ?? undefined,
      isActive: a.isActive ?? true,
      updatedAt: new Date().toISOString(),
    });
    addNotification({ type: 'success', message: 'Matière modifiée avec succès' });
  };

  /** True when the subject is gone, so that the confirmation may close. */
  const remove = async (subject: Subject): Promise<boolean> => {
    if (subject.id.startsWith('epst-')) {
      deleteSubject(subject.id);
      deselectSubject(subject.id);
      addNotification({ type: 'success', message: 'Matière locale supprimée' });
      return true;
    }
    try {
      const answer: Answer<{ deleteSubject?: { id: string } }> = await deleteMutation({
        variables: { id: subject.id },
        refetchQueries: refetchQueries(),
      });
      const refused = firstError(answer);
      if (refused || !answer.data?.deleteSubject) {
        addNotification({ type: 'error', message: refused ?? 'Erreur lors de la suppression de la matière' });
        return false;
      }
    } catch (error) {
      console.error('Error deleting subject:', error);
      addNotification({
        type: 'error',
        message: failureMessage(error, 'Erreur lors de la suppression de la matière'),
      });
      return false;
    }
    deleteSubject(subject.id);
    deselectSubject(subject.id);
    addNotification({ type: 'success', message: 'Matière supprimée avec succès' });
    return true;
  };

  const refresh = async () => {
    const outcome = await refreshFromNetwork(client, GET_SUBJECTS_PAGINATED, variablesRef.current);
    if (outcome.ok) addNotification({ type: 'success', message: 'Matières actualisées' });
    else {
      console.error('Error refreshing subjects:', outcome.reason);
      addNotification({ type: 'error', message: outcome.message ?? outcome.reason });
    }
  };

  return {
    schoolId,
    loading: query.loading,
    // A refused first page: its reason, not an empty school.
    loadError: !page && !query.loading && query.error ? reasonOfFailure(query.error) : null,
    retryLoad: () => void query.refetch().catch(() => {}),
    total: page?.total ?? 0,
    hasMore,
    isLoadingMore,
    stats,
    loadMore,
    create,
    createBatch,
    update,
    remove,
    refresh,
  };
}
