import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { CacheKeys } from '../../../app/cache/CacheKeys';
import { CacheTags } from '../../../app/cache/CacheTags';
import { CacheTTL } from '../../../app/cache/CacheTTL';
import { useCacheInvalidation } from '../../../app/cache/useCacheInvalidation';
import { useCachedQuery } from '../../../app/cache/useCachedQuery';
import {
  GET_TEACHERS_PAGE_DATA,
  type GetTeachersPageDataData,
  type TeacherFilterVariables,
} from '../../../app/graphql/operations/people';
import { useDebounce } from '../../../app/hooks/useDebounce';
import { notRefreshed, pageFailure, reasonOfFailure } from '../../../app/requests/outcome';
import { useUIStore } from '../../../app/stores/useUIStore';
import { useClassStore } from '../../../structure/stores/useClassStore';
import {
  applicableTeacherFilters,
  computeTeacherStats,
  filterTeachers,
  filtersNarrowLoadedTeachers,
  schoolTeacherLoad,
  teachersFoundCount,
  toTeacherRecord,
  type TeacherRecord,
  type TeacherWireRow,
} from '../../model/teacher';
import { useTeacherStore } from '../../stores/teacherStore';
import { useSchoolTeacherLoad } from './useSchoolTeacherLoad';
import { appendTeacherPage, PAGE_SIZE, teacherFilterInput, toStoreSubjects } from './teachersPageData';

const { setTeachers, selectAllTeachers } = useTeacherStore.getState();

// The client's cache hands back the same row while a teacher is unchanged: its record is
// kept as well, so that a further page redraws only its own cards, not every card held.
const records = new WeakMap<TeacherWireRow, TeacherRecord>();
function recordOf(row: TeacherWireRow): TeacherRecord {
  let record = records.get(row);
  if (!record) {
    record = toTeacherRecord(row);
    records.set(row, record);
  }
  return record;
}
const { addNotification } = useUIStore.getState();

/**
 * The loaded teachers of the school: the service's pages of 20 (search, status and category sent),
 * narrowed by the page's other filters, with the further pages and the refreshes.
 */
export function useTeachersList(schoolId: string) {
  const { invalidateTag } = useCacheInvalidation();
  const setSubjects = useClassStore((s) => s.setSubjects);
  const subjects = useClassStore((s) => s.subjects);
  const teachers = useTeacherStore((s) => s.teachers);
  const filters = useTeacherStore((s) => s.filters);

  const debouncedSearch = useDebounce(filters.search, 300);
  const variables = useMemo<TeacherFilterVariables>(
    () => ({ filter: teacherFilterInput(schoolId, debouncedSearch, filters.status, filters.category) }),
    [schoolId, debouncedSearch, filters.status, filters.category],
  );

  const query = useCachedQuery<GetTeachersPageDataData, TeacherFilterVariables>(GET_TEACHERS_PAGE_DATA, {
    cacheKey: CacheKeys.teachers(schoolId),
    cacheTags: [CacheTags.teachers(schoolId)],
    ttl: CacheTTL.long,
    queryOptions: { variables, skip: !schoolId },
  });
  const { data, fetchMore, refetch } = query;

  const rows = data?.teachers?.teachers;
  // A further page's request settles before its rows reach the store: until they do, the next
  // page's offset is not known, and asking then would append the same page twice. A new first
  // page (other filters, a refresh) holds fewer.
  const awaitedRowsRef = useRef(0);
  useEffect(() => {
    if (!rows) return;
    awaitedRowsRef.current = Math.min(awaitedRowsRef.current, rows.length);
    const apply = () => setTeachers(rows.map(recordOf));
    // A further page reaches the store in a task of its own: drawing its cards no longer
    // shares a frame with the client's cache taking the answer in.
    const held = useTeacherStore.getState().teachers;
    const appended =
      held.length > 0 &&
      rows.length > held.length &&
      records.get(rows[0]) === held[0] &&
      records.get(rows[held.length - 1]) === held[held.length - 1];
    if (!appended) {
      apply();
      return;
    }
    const timer = setTimeout(apply, 0);
    return () => clearTimeout(timer);
  }, [rows]);
  const pageSubjects = data?.subjects;
  useEffect(() => {
    if (pageSubjects) setSubjects(toStoreSubjects(pageSubjects));
  }, [pageSubjects, setSubjects]);

  const total = data?.teachers?.total ?? 0;
  const hasMore = data?.teachers?.hasMore ?? false;
  const [isLoadingMore, setIsLoadingMore] = useState(false);
  const loadingMoreRef = useRef(false);
  // Why the last further page failed, for the filters it was asked under: nothing more is asked
  // on its own until the user asks again, so a refusing service is not asked in a loop.
  const [moreFailure, setMoreFailure] = useState<{
    reason: string;
    variables: TeacherFilterVariables;
  } | null>(null);
  const loadMoreError = moreFailure && moreFailure.variables === variables ? moreFailure.reason : null;

  const shown = useMemo(
    () => filterTeachers(teachers, applicableTeacherFilters(filters), undefined, subjects),
    [teachers, filters, subjects],
  );
  const storeStats = useMemo(() => computeTeacherStats(teachers), [teachers]);

  const loadMoreTeachers = useCallback(async () => {
    // Past every teacher held, whatever the page's own filters show.
    const skip = useTeacherStore.getState().teachers.length;
    if (!hasMore || loadingMoreRef.current || skip < awaitedRowsRef.current) return;
    loadingMoreRef.current = true;
    setIsLoadingMore(true);
    try {
      const result = await fetchMore({
        variables: { filter: { ...variables.filter, skip, take: PAGE_SIZE } },
        updateQuery: (previous, { fetchMoreResult }) => appendTeacherPage(previous, fetchMoreResult),
      });
      const reason = pageFailure(result, result.data?.teachers);
      if (reason) setMoreFailure({ reason, variables });
      else awaitedRowsRef.current = skip + (result.data?.teachers?.teachers.length ?? 0);
    } catch (error) {
      console.error('Erreur lors du chargement:', error);
      setMoreFailure({ reason: reasonOfFailure(error), variables });
    } finally {
      loadingMoreRef.current = false;
      setIsLoadingMore(false);
    }
  }, [hasMore, fetchMore, variables]);

  /** "Réessayer" under a refused page: the failure goes while the page is asked again. */
  const retryLoadMore = useCallback(() => {
    setMoreFailure(null);
    void loadMoreTeachers();
  }, [loadMoreTeachers]);

  // While the page's filters hide every loaded teacher, later pages are read at once: there
  // is no list to scroll down to the marker. So they are while a filter the service does not
  // apply narrows the list: what it finds, and how many, covers the whole school.
  // Not after a refused page: the user asks again ("Réessayer").
  const narrowed = filtersNarrowLoadedTeachers(filters);
  // "Sélectionner tout" over a list read in part: the rest is read first, then every teacher
  // shown is selected; other filters or a refused page drop the request.
  const [selectAllFor, setSelectAllFor] = useState<TeacherFilterVariables | null>(null);
  const selectingAll = selectAllFor === variables && !loadMoreError;
  const readOn =
    (shown.length === 0 || narrowed || selectingAll) && teachers.length > 0 && hasMore && !loadMoreError;
  useEffect(() => {
    if (!selectAllFor || (selectingAll && hasMore)) return;
    // The answer's rows, not the store's: a further page reaches the store a task later.
    if (selectingAll)
      selectAllTeachers(
        filterTeachers((rows ?? []).map(recordOf), applicableTeacherFilters(filters), undefined, subjects),
      );
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the request ends once every page is read
    setSelectAllFor(null);
  }, [selectAllFor, selectingAll, hasMore, filters, subjects, rows]);
  const selectAll = useCallback(() => {
    if (hasMore) setSelectAllFor(variables);
    else selectAllTeachers(shown);
  }, [hasMore, variables, shown]);
  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- a load of remote data starts here
    if (readOn && !isLoadingMore) void loadMoreTeachers();
  }, [readOn, isLoadingMore, loadMoreTeachers, teachers]);

  // The hours tiles cover the school: while the list read holds only part of it (further pages,
  // or the service's filters), every teacher's hours are read apart, again at each refresh.
  const [readRound, setReadRound] = useState(0);
  const f = variables.filter;
  const wholeSchoolRead = !hasMore && !f.search && !f.status && !f.category;
  const schoolLoad = useSchoolTeacherLoad(schoolId, !wholeSchoolRead && data !== undefined, readRound);
  const loadedLoad = useMemo(() => schoolTeacherLoad(teachers), [teachers]);
  const load = wholeSchoolRead ? loadedLoad : schoolLoad;

  /** After a save or a deletion: the cached answers are forgotten, then read again. */
  const refresh = useCallback(async () => {
    if (!schoolId) return;
    setReadRound((n) => n + 1);
    try {
      await invalidateTag(CacheTags.teachers(schoolId));
    } catch (error) {
      console.error('Erreur lors du rafraîchissement:', error);
    }
    const failure = await refetch();
    // The list on screen stays as it was: say so rather than let it pass for the new one.
    if (failure) addNotification({ type: 'error', message: notRefreshed(failure) });
  }, [schoolId, invalidateTag, refetch]);

  const [refreshing, setRefreshing] = useState(false);
  const reload = async () => {
    if (!schoolId) return;
    setReadRound((n) => n + 1);
    setRefreshing(true);
    try {
      const failure = await refetch();
      if (failure) addNotification({ type: 'error', message: notRefreshed(failure) });
    } finally {
      setRefreshing(false);
    }
  };

  return {
    query,
    variables,
    teachers,
    filters,
    subjects,
    shown,
    total,
    hasMore,
    isLoadingMore,
    /** Selects every teacher the filters find in the school, reading the pages not read yet. */
    selectAll,
    selectingAll,
    /** How many teachers the filters find in the school, not only among those read. */
    foundCount: teachersFoundCount(shown.length, { total, hasMore }, filters),
    loadMoreTeachers,
    refresh,
    reload,
    refreshing,
    nothingLoaded: data === undefined && query.loading,
    // The first page failed and nothing stands in for it: its reason, not an empty school.
    loadError: data === undefined && !query.loading && query.error ? reasonOfFailure(query.error) : null,
    loadMoreError,
    retryLoadMore,
    /** "Réessayer" of a failed first page: its panel shows the new failure, if any. */
    retryLoad: (): void => void refetch(),
    stats: {
      total: data?.teachers?.stats?.total ?? storeStats.total,
      actif: data?.teachers?.stats?.actif ?? storeStats.byStatus.ACTIF ?? 0,
      hoursAssigned: load?.hoursAssigned ?? null,
      overloaded: load?.overloaded ?? null,
      enConge: data?.teachers?.stats?.enConge ?? storeStats.byStatus.EN_CONGE ?? 0,
    },
  };
}

export type TeachersList = ReturnType<typeof useTeachersList>;
