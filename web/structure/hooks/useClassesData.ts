import {
  pageFailure,
  pageNotLoaded,
  reasonOfFailure,
  runRequest,
  SERVICE_UNREACHABLE,
  failureWithoutAnswer,
} from '../../app/requests/outcome';
import { useApolloClient, useMutation, useQuery, type ApolloCache } from '@apollo/client';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { CacheTags } from '../../app/cache/CacheTags';
import { CacheTTL } from '../../app/cache/CacheTTL';
import { GET_SUBJECTS } from '../../app/graphql/operations/classes';
import { GET_SCHOOL_STATS } from '../../app/graphql/operations/school';
import { useCacheInvalidation } from '../../app/cache/useCacheInvalidation';
import { useCachedQuery } from '../../app/cache/useCachedQuery';
import { levelLabel } from '../../app/domain/formatClassDisplay';
import { useDebounce } from '../../app/hooks/useDebounce';
import { useNotification } from '../../app/notifications/useNotification';
import { useAuth } from '../../app/session/AuthContext';
import {
  ASSIGN_SUBJECT_TO_CLASS,
  CLASS_PAGE_SIZE,
  CREATE_CLASS,
  CREATE_MULTIPLE_CLASSES,
  DELETE_CLASS,
  GET_CLASS,
  GET_CLASS_KEYS,
  GET_CLASSES_PAGINATED,
  REMOVE_SUBJECT_FROM_CLASS,
  UPDATE_CLASS,
  UPDATE_CLASS_SUBJECT,
  type ClassListVariables,
  type ClassesPage,
  type CreateMultipleClassesAnswer,
  type GetClassData,
  type GetClassesPaginatedData,
  type GetSubjectsData,
  type ListedClassAnswer,
  type ServiceClassStats,
} from '../api/classOperations';
import { readEveryClass } from '../api/readEveryPage';
import { refreshFromNetwork } from '../../app/requests/refreshFromNetwork';
import { settle, type ClassFlowDeps, type ClassOps } from '../classes/classFlows';
import {
  mergeFullClass,
  toExistingClasses,
  toSchoolClass,
  toSectionChoices,
  toSubjectOptions,
} from '../classes/classRecords';
import { useClassStore } from '../stores/useClassStore';
import { mergeById, useLoadMore } from './pagedList';
import { useEveryTeacher } from './useEveryTeacher';
import type { ExistingClass, SchoolClass } from '../types/classes';

/** The classes page's own cache key: one entry per school, search and cycle. */
export function classesPageCacheKey(schoolId: string, search?: string, cycle?: string): string {
  let key = `classes-page:${schoolId}`;
  if (search) key += `:q:${search}`;
  if (cycle) key += `:c:${cycle}`;
  return key;
}

/** Removes a deleted class from a cached page and lowers its total. */
export function withoutClass(page: GetClassesPaginatedData, id: string): GetClassesPaginatedData {
  const list = page.classesPaginated;
  const classes = list.classes.filter((c) => c.id !== id);
  if (classes.length === list.classes.length) return page;
  return { ...page, classesPaginated: { ...list, classes, total: Math.max(0, list.total - 1) } };
}

/** The next page appended after the classes already there; every other field from the new page. */
export function mergeNextPage(
  previous: GetClassesPaginatedData,
  next: GetClassesPaginatedData,
): GetClassesPaginatedData {
  return {
    ...previous,
    classesPaginated: {
      ...next.classesPaginated,
      classes: mergeById(previous.classesPaginated.classes, next.classesPaginated.classes),
    },
  };
}

interface ClassKeysData {
  classesPaginated: Pick<ClassesPage, 'total' | 'hasMore'> & {
    classes: Pick<ListedClassAnswer, 'id' | 'niveau' | 'division' | 'section' | 'isActive'>[];
  };
}

/**
 * The classes page's data: the paged list behind the local cache, the store,
 * the subjects and teachers for the dialogs, and the flows' requests.
 */
export function useClassesData() {
  const { school, user } = useAuth();
  const schoolId = school?.id ?? user?.schoolId ?? '';
  const client = useApolloClient();
  const { addNotification } = useNotification();
  const { invalidateTag } = useCacheInvalidation();

  const classFilters = useClassStore((s) => s.classFilters);
  const setClasses = useClassStore((s) => s.setClasses);
  const serviceSearch = useDebounce(classFilters.search, 300);
  const cycle = classFilters.cycle || undefined;

  const variables = useMemo<ClassListVariables>(() => {
    const v: ClassListVariables = { schoolId, skip: 0, take: CLASS_PAGE_SIZE };
    if (serviceSearch) v.search = serviceSearch;
    if (cycle) v.cycle = cycle;
    return v;
  }, [schoolId, serviceSearch, cycle]);
  const variablesRef = useRef(variables);
  useEffect(() => {
    variablesRef.current = variables;
  }, [variables]);

  const list = useCachedQuery<GetClassesPaginatedData, ClassListVariables>(GET_CLASSES_PAGINATED, {
    cacheKey: classesPageCacheKey(schoolId, serviceSearch, cycle),
    cacheTags: [CacheTags.classes(schoolId)],
    ttl: CacheTTL.session,
    queryOptions: { variables, skip: !schoolId },
  });

  const page = list.data?.classesPaginated;
  const [serviceStats, setServiceStats] = useState<ServiceClassStats | null>(null);

  // Once an answer has brought statistics, each later one replaces them; none clears them.
  if (page?.stats && page.stats !== serviceStats) setServiceStats(page.stats);

  const answerClasses = page?.classes;
  useEffect(() => {
    if (!answerClasses) return;
    const now = new Date().toISOString();
    setClasses(answerClasses.map((c) => toSchoolClass(c, schoolId, now)));
  }, [answerClasses, schoolId, setClasses]);

  const subjectsQuery = useQuery<GetSubjectsData>(GET_SUBJECTS, { skip: !schoolId });
  const everyTeacher = useEveryTeacher(schoolId);
  const { teachers } = everyTeacher;
  // A refused read of the choices must not read as a school without subjects or teachers.
  const choicesFailure = failureWithoutAnswer(subjectsQuery) ?? everyTeacher.loadError;
  const refetchSubjects = subjectsQuery.refetch;
  const retryTeachers = everyTeacher.retry;
  const retryChoices = useCallback(() => {
    void refetchSubjects().catch(() => {});
    retryTeachers();
  }, [refetchSubjects, retryTeachers]);
  const subjects = useMemo(() => subjectsQuery.data?.subjects ?? [], [subjectsQuery.data]);
  const subjectOptions = useMemo(() => toSubjectOptions(subjects, teachers, false), [subjects, teachers]);
  const batchSubjectOptions = useMemo(() => toSubjectOptions(subjects, teachers, true), [subjects, teachers]);
  const sectionChoices = useMemo(() => toSectionChoices(subjects), [subjects]);

  const hasMore = page?.hasMore ?? false;
  const fetchMore = list.fetchMore;
  /** Asks for the next page; false when that request failed. */
  const { loadMore, loadingMore } = useLoadMore({
    rowCount: page?.classes.length ?? 0,
    answer: page,
    hasMore,
    fetchPage: async (skip) => {
      const result = await fetchMore({
        variables: { ...variablesRef.current, skip, take: CLASS_PAGE_SIZE },
        updateQuery: (previous, { fetchMoreResult }) =>
          fetchMoreResult?.classesPaginated && previous?.classesPaginated
            ? mergeNextPage(previous, fetchMoreResult)
            : previous,
      });
      const reason = pageFailure(result, result.data?.classesPaginated);
      if (reason) throw reason;
    },
    onFailure: (error) => addNotification({ type: 'error', message: pageNotLoaded(reasonOfFailure(error)) }),
  });

  /** The list asked again from the network; the reason of its failure, or null. */
  const refresh = useCallback(async (): Promise<string | null> => {
    const outcome = await refreshFromNetwork(client, GET_CLASSES_PAGINATED, variablesRef.current);
    return outcome.ok ? null : (outcome.message ?? outcome.reason);
  }, [client]);

  const listRefetch = useCallback(
    () => [{ query: GET_CLASSES_PAGINATED, variables: variablesRef.current }],
    [],
  );
  const withStats = useCallback(
    () => [...listRefetch(), { query: GET_SCHOOL_STATS, variables: { schoolId } }],
    [listRefetch, schoolId],
  );

  const [createClassMut, createState] = useMutation<{ createClass: { id: string } | null }>(CREATE_CLASS, {
    refetchQueries: withStats,
  });
  const [createMultipleMut, createMultipleState] = useMutation<{
    createMultipleClasses: CreateMultipleClassesAnswer | null;
  }>(CREATE_MULTIPLE_CLASSES, { refetchQueries: withStats });
  const [updateClassMut, updateState] = useMutation(UPDATE_CLASS, { refetchQueries: listRefetch });
  const [deleteClassMut, deleteState] = useMutation<{ deleteClass: { id: string } | null }>(DELETE_CLASS, {
    refetchQueries: withStats,
  });
  const [assignMut] = useMutation(ASSIGN_SUBJECT_TO_CLASS, { refetchQueries: listRefetch });
  const [updateSubjectMut] = useMutation(UPDATE_CLASS_SUBJECT, { refetchQueries: listRefetch });
  const [removeSubjectMut] = useMutation(REMOVE_SUBJECT_FROM_CLASS, { refetchQueries: listRefetch });

  const ops = useMemo<ClassOps>(
    () => ({
      createClass: async (input) => {
        const r = await settle(() => createClassMut({ variables: { input } }));
        return r.ok ? { ok: true, data: r.data?.createClass ?? null } : r;
      },
      createMultipleClasses: async (input) => {
        const r = await settle(() => createMultipleMut({ variables: { input } }));
        return r.ok ? { ok: true, data: r.data?.createMultipleClasses ?? null } : r;
      },
      updateClass: (id, input) => settle(() => updateClassMut({ variables: { id, input } })),
      deleteClass: (id) =>
        settle(() =>
          deleteClassMut({
            variables: { id },
            update: (cache: ApolloCache<unknown>, result) => {
              if (!result.data?.deleteClass) return;
              cache.updateQuery<GetClassesPaginatedData, ClassListVariables>(
                { query: GET_CLASSES_PAGINATED, variables: variablesRef.current },
                (cached) => (cached?.classesPaginated ? withoutClass(cached, id) : cached),
              );
            },
          }),
        ),
      assignSubject: (input) => settle(() => assignMut({ variables: { input } })),
      updateClassSubject: (id, input) => settle(() => updateSubjectMut({ variables: { id, input } })),
      removeSubject: (id) => settle(() => removeSubjectMut({ variables: { id } })),
    }),
    [
      createClassMut,
      createMultipleMut,
      updateClassMut,
      deleteClassMut,
      assignMut,
      updateSubjectMut,
      removeSubjectMut,
    ],
  );

  /**
   * Every class of the school, not only the pages loaded so far: a class that
   * sits on a page not yet shown is still a duplicate.
   */
  const fetchAllClassKeys = useCallback(async (): Promise<ExistingClass[]> => {
    const found = await readEveryClass<ClassKeysData['classesPaginated']['classes'][number]>(
      client,
      GET_CLASS_KEYS,
      schoolId,
    );
    return toExistingClasses(
      found.map((c) => ({
        id: c.id,
        niveau: c.niveau ?? '',
        division: c.division ?? '',
        section: c.section ?? null,
        isActive: c.isActive !== false,
      })),
    );
  }, [client, schoolId]);

  const activeClasses = useCallback(async (): Promise<ExistingClass[]> => {
    const loaded = toExistingClasses(useClassStore.getState().classes);
    try {
      const all = await fetchAllClassKeys();
      const ids = new Set(all.map((c) => c.id));
      return [...all, ...loaded.filter((c) => !ids.has(c.id))];
    } catch (error) {
      console.error('Error fetching all classes, checking against the loaded ones:', error);
      return loaded;
    }
  }, [fetchAllClassKeys]);

  const deps = useMemo<ClassFlowDeps>(
    () => ({
      schoolId,
      ops,
      activeClasses,
      notify: (type, message) => addNotification({ type, message }),
      invalidateClasses: () => invalidateTag(CacheTags.classes(schoolId)),
      levelLabel,
    }),
    [schoolId, ops, activeClasses, addNotification, invalidateTag],
  );

  /**
   * The full class before the details open. When that read fails, the known record with the
   * reason: its pupils, subjects and teachers were not read, and must not show as none.
   */
  const loadFullClass = useCallback(
    async (
      known: SchoolClass,
      forDetails: boolean,
    ): Promise<{ record: SchoolClass; failure: string | null }> => {
      const outcome = await runRequest(() =>
        client.query<GetClassData>({
          query: GET_CLASS,
          variables: { id: known.id },
          fetchPolicy: 'network-only',
        }),
      );
      const stored = outcome.data?.class;
      if (outcome.ok && stored) return { record: mergeFullClass(known, stored, forDetails), failure: null };
      return {
        record: known,
        failure: outcome.ok ? 'Erreur: Classe introuvable' : (outcome.reason ?? SERVICE_UNREACHABLE),
      };
    },
    [client],
  );

  /** The stored class for the edit form: the record, or why it could not be read (nothing else stands in). */
  const readStoredClass = useCallback(
    async (known: SchoolClass): Promise<{ record: SchoolClass } | { reason: string }> => {
      const outcome = await runRequest(() =>
        client.query<GetClassData>({
          query: GET_CLASS,
          variables: { id: known.id },
          fetchPolicy: 'network-only',
        }),
      );
      if (!outcome.ok) return { reason: outcome.reason ?? SERVICE_UNREACHABLE };
      const stored = outcome.data?.class;
      if (!stored) return { reason: 'Erreur: Classe introuvable' };
      return { record: mergeFullClass(known, stored, false) };
    },
    [client],
  );

  return {
    schoolId,
    list,
    pagination: { total: page?.total ?? 0, hasMore, loadingMore },
    // The typed search has not reached the service yet: its answer will replace the list.
    searchPending: (classFilters.search ?? '') !== (serviceSearch ?? ''),
    serviceStats,
    loadMore,
    refresh,
    teachers,
    subjectOptions,
    batchSubjectOptions,
    sectionChoices,
    choicesFailure,
    retryChoices,
    deps,
    activeClasses,
    loadFullClass,
    readStoredClass,
    pending: {
      creating: createState.loading || createMultipleState.loading,
      creatingMany: createMultipleState.loading,
      updating: updateState.loading,
      deleting: deleteState.loading,
    },
  };
}
