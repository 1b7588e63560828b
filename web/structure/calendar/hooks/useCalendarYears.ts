import { useApolloClient, useQuery } from '@apollo/client';
import { useCallback, useMemo, useState } from 'react';
import toast from 'react-hot-toast';
import { CacheKeys } from '../../../app/cache/CacheKeys';
import { CacheTags } from '../../../app/cache/CacheTags';
import { CacheTTL } from '../../../app/cache/CacheTTL';
import { useCacheInvalidation } from '../../../app/cache/useCacheInvalidation';
import { useCachedQuery } from '../../../app/cache/useCachedQuery';
import { GET_ACADEMIC_YEARS, GET_MY_CURRENT_ACADEMIC_YEAR } from '../../../app/graphql/operations/calendar';
import {
  GET_ACADEMIC_YEAR_STATS,
  type GetAcademicYearsData,
  type GetAcademicYearStatsData,
  type GetMyCurrentAcademicYearData,
} from '../api/calendarOperations';
import { failureWithoutAnswer } from '../../../app/requests/outcome';
import { refreshFromNetwork } from '../../../app/requests/refreshFromNetwork';
import { sessionScope } from '../../../app/session/sessionEnd';
import { findCurrentYear, findShownYear, sortYear } from '../utils/calendarSelection';
import type { CalendarRefreshes } from './calendarHandlers';

/**
 * The school's years, the one shown (the selected one, else the current one), its statistics,
 * and the refreshes the changes start.
 */
export function useCalendarYears(schoolId: string) {
  const client = useApolloClient();
  const { invalidateTag } = useCacheInvalidation();

  const tags = useMemo(() => [CacheTags.dashboard(schoolId)], [schoolId]);
  const listVariables = useMemo(() => ({ schoolId }), [schoolId]);
  const list = useCachedQuery<GetAcademicYearsData>(GET_ACADEMIC_YEARS, {
    cacheKey: CacheKeys.academicYears(schoolId),
    cacheTags: tags,
    ttl: CacheTTL.reference,
    queryOptions: { variables: listVariables, skip: !schoolId },
  });
  const currentQuery = useCachedQuery<GetMyCurrentAcademicYearData>(GET_MY_CURRENT_ACADEMIC_YEAR, {
    cacheKey: `${CacheKeys.academicYears(schoolId)}:current`,
    cacheTags: tags,
    ttl: CacheTTL.reference,
    queryOptions: { skip: !schoolId },
  });

  const years = useMemo(() => list.data?.academicYears ?? [], [list.data]);
  const myCurrent = currentQuery.data?.myCurrentAcademicYear ?? null;
  // A current-year answer that names a year the list no longer has is stale.
  const trustedCurrent =
    myCurrent && (!list.data || years.some((y) => y.id === myCurrent.id)) ? myCurrent : null;
  const currentYear = findCurrentYear(years, trustedCurrent);

  const [selectedId, setSelectedId] = useState<string | null>(null);
  // A selected year that the list no longer has (deleted) counts as no selection;
  // while nothing is selected, the current year is.
  const selectionGone =
    selectedId !== null && list.data !== undefined && !years.some((y) => y.id === selectedId);
  if (selectionGone) setSelectedId(null);
  else if (selectedId === null && currentYear) setSelectedId(currentYear.id);
  const shownYear = findShownYear(years, selectedId, currentYear);

  const statsId = selectedId ?? trustedCurrent?.id ?? null;
  const stats = useQuery<GetAcademicYearStatsData>(GET_ACADEMIC_YEAR_STATS, {
    variables: { academicYearId: statsId ?? '' },
    skip: !statsId,
    fetchPolicy: 'cache-first',
  });

  const sorted = useMemo(() => sortYear(shownYear), [shownYear]);
  const yearDates = useMemo(
    () => (shownYear ? { startDate: shownYear.startDate, endDate: shownYear.endDate } : undefined),
    [shownYear],
  );

  const refetchList = list.refetch;
  const refetchCurrent = currentQuery.refetch;
  const refetchStats = stats.refetch;
  const refreshStats = useCallback(async () => {
    if (!statsId) return;
    try {
      await refetchStats({ academicYearId: statsId });
    } catch (error) {
      console.error('[Calendar] Statistics refresh failed:', error);
    }
  }, [refetchStats, statsId]);
  const refresh = useMemo<CalendarRefreshes>(
    () => ({
      // The year changes also move the current year, which the service decides.
      years: async (dropTag) => {
        // The tag goes first, so that it cannot remove the answers stored next.
        if (dropTag) await invalidateTag(CacheTags.dashboard(schoolId));
        void refetchList();
        void refetchCurrent();
      },
      list: () => void refetchList(),
      listAndStats: () => {
        void refetchList();
        void refreshStats();
      },
    }),
    [invalidateTag, refetchCurrent, refetchList, refreshStats, schoolId],
  );

  const [refreshing, setRefreshing] = useState(false);
  const refreshAll = async () => {
    // The next account hears nothing of a refresh from the session before.
    const inSession = sessionScope();
    const say = (text: string) => {
      if (inSession()) toast.error(text);
    };
    const unreachable = () => say("Impossible d'actualiser les données : le serveur est injoignable.");
    setRefreshing(true);
    const outcome = await refreshFromNetwork(client, GET_ACADEMIC_YEARS, listVariables);
    if (!outcome.ok) {
      // A refusal is said in the service's words.
      if (outcome.message) say(outcome.message);
      else unreachable();
    } else if (statsId && inSession()) {
      try {
        await refetchStats({ academicYearId: statsId });
      } catch (error) {
        console.error('[Calendar] Refresh failed:', error);
        unreachable();
      }
    }
    setRefreshing(false);
  };

  return {
    list,
    // A refused list with nothing to stand in for it: its reason, not a school without years.
    listFailure: failureWithoutAnswer(list),
    years,
    selectedId,
    select: setSelectedId,
    shownYear,
    sorted,
    yearDates,
    stats: { data: stats.data?.academicYearStats, loading: stats.loading },
    refresh,
    refreshAll,
    refreshing,
  };
}

export type CalendarYears = ReturnType<typeof useCalendarYears>;
