import { useQuery } from '@apollo/client';
import { CircleAlert, RefreshCw } from 'lucide-react';
import { useNavigate } from 'react-router';
import { Button } from '../components/Button';
import { Card } from '../components/Card';
import { DashboardSkeleton } from '../components/Skeleton';
import { DashboardContent } from '../dashboard/DashboardContent';
import {
  GET_RECENT_ACTIVITY,
  GET_SCHOOL_STATS,
  type GetRecentActivityData,
  type GetSchoolStatsData,
} from '../graphql/operations/school';
import { GET_CURRENT_SCHOOL, type GetCurrentSchoolData } from '../graphql/operations/session';
import { MainLayout } from '../layout/MainLayout';
import { failureWithoutAnswer, reasonOfFailure } from '../requests/outcome';
import { useAuth } from '../session/AuthContext';

const ACTIVITY_LIMIT = 5;

export function Dashboard() {
  const { school, loading: sessionLoading } = useAuth();
  const navigate = useNavigate();
  const schoolId = school?.id;

  // Without its school the page has no figures to ask for: it waits for the session's read,
  // and when that read failed it asks once more here, to name the reason and to retry. The
  // answer reaches the session through the client's cache.
  const schoolRead = useQuery<GetCurrentSchoolData>(GET_CURRENT_SCHOOL, {
    skip: Boolean(schoolId) || sessionLoading,
    fetchPolicy: 'cache-first',
    notifyOnNetworkStatusChange: true,
  });

  const stats = useQuery<GetSchoolStatsData>(GET_SCHOOL_STATS, {
    variables: { schoolId },
    skip: !schoolId,
    fetchPolicy: 'cache-first',
    notifyOnNetworkStatusChange: true,
  });
  const activity = useQuery<GetRecentActivityData>(GET_RECENT_ACTIVITY, {
    variables: { schoolId, limit: ACTIVITY_LIMIT },
    skip: !schoolId,
    fetchPolicy: 'cache-first',
  });

  // A failed run is shown through the query's own error state.
  const reloadStats = () => {
    stats.refetch().catch(() => undefined);
  };

  const statsFailure = failureWithoutAnswer({ data: stats.data?.schoolStats, error: stats.error });
  const schoolFailure = !schoolId && schoolRead.error ? reasonOfFailure(schoolRead.error) : null;
  // A refresh refused over figures already shown: they stay, and the refusal is named.
  const refreshFailure =
    stats.error && stats.data?.schoolStats && !stats.loading ? reasonOfFailure(stats.error) : null;
  // Refused, the activity would simply be missing, as for a school with none.
  const activityFailure = failureWithoutAnswer({
    data: activity.data?.recentActivity,
    error: activity.error,
  });

  const failure = schoolFailure ?? statsFailure;
  const retry = schoolFailure ? () => void schoolRead.refetch().catch(() => undefined) : reloadStats;

  let body;
  if (!schoolId && !schoolFailure) {
    // Figures of a school not yet known would read as the school's own zeros.
    body = <DashboardSkeleton />;
  } else if (stats.loading && !stats.data?.schoolStats) {
    body = <DashboardSkeleton />;
  } else if (failure) {
    body = (
      <Card
        variant="bordered"
        className="mx-auto max-w-xl border-red-200 bg-red-50 text-center dark:border-red-900 dark:bg-red-950/40"
      >
        <CircleAlert className="mx-auto mb-3 h-10 w-10 text-red-500" aria-hidden="true" />
        <h2 className="mb-1 text-lg font-semibold text-red-800 dark:text-red-200">Erreur de chargement</h2>
        <p className="mb-2 text-sm text-red-700 dark:text-red-300">
          Impossible de charger les données du tableau de bord.
        </p>
        <p className="mb-4 text-sm text-red-700 dark:text-red-300" data-testid="dashboard-failure">
          {failure}
        </p>
        <Button
          type="button"
          variant="danger"
          onClick={retry}
          loading={schoolFailure ? schoolRead.loading : stats.loading}
          leftIcon={<RefreshCw className="h-4 w-4" aria-hidden="true" />}
        >
          Réessayer
        </Button>
      </Card>
    );
  } else {
    body = (
      <DashboardContent
        schoolName={school?.name ?? ''}
        plan={school?.plan}
        stats={stats.data?.schoolStats}
        refreshFailure={refreshFailure}
        activity={activity.data?.recentActivity ?? []}
        activityFailure={activityFailure}
        onRetryActivity={() => void activity.refetch().catch(() => undefined)}
        refreshing={stats.loading}
        onRefresh={reloadStats}
        onOpen={(path) => navigate(path)}
      />
    );
  }

  return <MainLayout>{body}</MainLayout>;
}
