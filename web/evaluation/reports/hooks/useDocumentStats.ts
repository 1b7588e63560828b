import { useMutation, useQuery } from '@apollo/client';
import { useCallback } from 'react';
import {
  GET_DOCUMENT_STATS,
  REFRESH_DOCUMENT_STATS,
  type GetDocumentStatsData,
  type RefreshDocumentStatsData,
} from '../api/reportOperations';
import { failureWithoutAnswer, runRequest } from '../../../app/requests/outcome';

/** The document counters and their refresh; a refused read is named, not shown as zeros. */
export function useDocumentStats() {
  const query = useQuery<GetDocumentStatsData>(GET_DOCUMENT_STATS, {
    fetchPolicy: 'cache-first',
    notifyOnNetworkStatusChange: true,
  });
  const { refetch } = query;
  const reload = useCallback(() => {
    void refetch().catch(() => {});
  }, [refetch]);

  const [refreshStats, refreshState] = useMutation<RefreshDocumentStatsData>(REFRESH_DOCUMENT_STATS);
  const refresh = useCallback(async () => {
    const outcome = await runRequest(() => refreshStats());
    if (!outcome.ok) {
      window.alert(outcome.reason);
      return;
    }
    reload();
  }, [refreshStats, reload]);

  return {
    stats: query.data?.documentStats ?? null,
    failure: failureWithoutAnswer({ data: query.data?.documentStats, error: query.error }),
    loading: query.loading,
    refreshing: refreshState.loading,
    reload,
    refresh,
  };
}
