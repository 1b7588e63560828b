import { Plus, RefreshCw, Upload } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { CacheStatusBadge } from '../../../app/cache/CacheStatusBadge';
import { StatsBarSkeleton } from '../../../app/components/Skeleton';
import type { TeachersList } from './useTeachersList';

function StatTile({ label, value, color }: { label: string; value: ReactNode; color: string }) {
  return (
    <div className="rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800">
      <p className={`text-2xl font-bold ${color}`}>{value}</p>
      <p className="text-sm text-gray-500">{label}</p>
    </div>
  );
}

const secondaryButton =
  'inline-flex items-center gap-2 rounded-lg border border-gray-300 bg-white px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:opacity-50 dark:bg-gray-800 dark:text-gray-200';

/** Title, cache state, the page's commands and the statistic tiles. */
export function TeachersPageHeader({
  list,
  isOnline,
  onImport,
  onCreate,
}: {
  list: Pick<TeachersList, 'query' | 'refreshing' | 'reload' | 'nothingLoaded' | 'loadError' | 'stats'>;
  isOnline: boolean;
  onImport: () => void;
  onCreate: () => void;
}) {
  const [showStats, setShowStats] = useState(true);
  const { query, refreshing, stats } = list;
  const offlineTitle = isOnline ? undefined : 'Non disponible hors connexion';
  return (
    <div className="page-hero page-hero-fullbleed">
      <div className="page-hero-inner">
        <div className="flex flex-wrap items-start justify-between gap-4">
          <div>
            <div className="flex items-center gap-3">
              <h1 className="text-2xl font-bold text-gray-900 dark:text-white">Gestion des Enseignants</h1>
              <CacheStatusBadge
                fromCache={query.fromCache}
                cacheAge={query.cacheAge}
                isOffline={query.isOffline}
                revalidating={query.revalidating}
              />
            </div>
            <p className="text-gray-500">Personnel pédagogique et administratif</p>
          </div>
          <div className="flex flex-wrap gap-2">
            <button
              type="button"
              onClick={onImport}
              disabled={!isOnline}
              title={offlineTitle}
              className={secondaryButton}
            >
              <Upload className="h-4 w-4" aria-hidden="true" />
              Importer
            </button>
            <button
              type="button"
              onClick={() => void list.reload()}
              disabled={refreshing}
              className={secondaryButton}
            >
              <RefreshCw className={`h-4 w-4 ${refreshing ? 'animate-spin' : ''}`} aria-hidden="true" />
              {refreshing ? 'Actualisation...' : 'Actualiser'}
            </button>
            <button
              type="button"
              onClick={onCreate}
              disabled={!isOnline}
              title={offlineTitle}
              className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
            >
              <Plus className="h-4 w-4" aria-hidden="true" />
              Nouvel enseignant
            </button>
          </div>
        </div>
        <button
          type="button"
          onClick={() => setShowStats((v) => !v)}
          className="mt-3 text-sm text-blue-600 hover:underline"
        >
          {showStats ? 'Masquer les statistiques' : 'Afficher les statistiques'}
        </button>
        {/* A refused list has no figures to show: zeros would read as the school's own. */}
        {showStats &&
          !list.loadError &&
          (list.nothingLoaded ? (
            <div className="mt-3">
              <StatsBarSkeleton />
            </div>
          ) : (
            <div className="mt-3 grid grid-cols-2 gap-3 md:grid-cols-5" data-testid="teacher-stats">
              <StatTile label="Total enseignants" value={stats.total} color="text-gray-900 dark:text-white" />
              <StatTile label="Actifs" value={stats.actif} color="text-green-600" />
              {/* Hours of the whole school only: a figure of the pages read would pass for it. */}
              <StatTile
                label="Heures assignées"
                value={stats.hoursAssigned === null ? '—' : `${stats.hoursAssigned}h`}
                color="text-blue-600"
              />
              <StatTile label="Surchargés" value={stats.overloaded ?? '—'} color="text-red-600" />
              <StatTile label="En congé" value={stats.enConge} color="text-yellow-600" />
            </div>
          ))}
      </div>
    </div>
  );
}
