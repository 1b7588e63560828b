import { BarChart3, Layers, Plus, RefreshCw } from 'lucide-react';
import { useState } from 'react';

const OFFLINE_HINT = 'Action non disponible hors ligne';
const STAT_LABELS: Record<string, string> = {
  MATERNELLE: 'Maternelle',
  PRIMAIRE: 'Primaire',
  CTEB: 'CTEB',
  HUMANITES: 'Humanités',
};

/** The classes page's banner: its actions, and the school's figures that fold away. */
export function ClassesHeader({
  stats,
  offline,
  refreshing,
  onRefresh,
  onBatch,
  onCreate,
}: {
  /** Null while the list could not be loaded: no figure then stands for the school. */
  stats: { total: number; byCycle: Record<string, number | string>; avgStudentsPerClass: number } | null;
  offline: boolean;
  refreshing: boolean;
  onRefresh: () => void;
  onBatch: () => void;
  onCreate: () => void;
}) {
  const [statsOpen, setStatsOpen] = useState(true);
  const statCards: { key: string; label: string; value: number }[] = stats
    ? [
        { key: 'total', label: 'Classes', value: stats.total },
        ...Object.entries(stats.byCycle)
          .filter(([key]) => key !== '__typename')
          .map(([key, value]) => ({ key, label: STAT_LABELS[key] ?? key, value: Number(value) })),
        { key: 'avg', label: 'Moy./classe', value: stats.avgStudentsPerClass },
      ]
    : [];

  return (
    <section className="page-hero page-hero-fullbleed bg-gradient-to-br from-blue-600 via-indigo-600 to-purple-700 text-white">
      <div className="page-hero-inner">
        <div className="flex flex-wrap items-start justify-between gap-4">
          <div>
            <h1 className="text-3xl font-bold">Classes &amp; Matières</h1>
            <p className="mt-1 text-blue-100">Gérez la structure académique de votre établissement</p>
          </div>
          <div className="flex flex-wrap gap-2">
            <button
              type="button"
              onClick={() => setStatsOpen((open) => !open)}
              aria-pressed={statsOpen}
              className="inline-flex items-center gap-2 rounded-lg bg-white/15 px-4 py-2 text-sm font-medium hover:bg-white/25"
            >
              <BarChart3 className="h-4 w-4" aria-hidden="true" />
              Statistiques
            </button>
            <button
              type="button"
              onClick={onRefresh}
              disabled={refreshing}
              className="inline-flex items-center gap-2 rounded-lg bg-white/15 px-4 py-2 text-sm font-medium hover:bg-white/25 disabled:opacity-60"
            >
              <RefreshCw className={`h-4 w-4 ${refreshing ? 'animate-spin' : ''}`} aria-hidden="true" />
              {refreshing ? 'Actualisation...' : 'Actualiser'}
            </button>
            <button
              type="button"
              onClick={onBatch}
              disabled={offline}
              title={offline ? OFFLINE_HINT : 'Créer plusieurs classes de différents niveaux'}
              className="inline-flex items-center gap-2 rounded-lg bg-white/15 px-4 py-2 text-sm font-medium hover:bg-white/25 disabled:cursor-not-allowed disabled:opacity-50"
            >
              <Layers className="h-4 w-4" aria-hidden="true" />
              Création par lot
            </button>
            <button
              type="button"
              onClick={onCreate}
              disabled={offline}
              title={offline ? OFFLINE_HINT : undefined}
              className="inline-flex items-center gap-2 rounded-lg bg-white px-4 py-2 text-sm font-semibold text-blue-700 hover:bg-blue-50 disabled:cursor-not-allowed disabled:opacity-50"
            >
              <Plus className="h-4 w-4" aria-hidden="true" />
              Nouvelle classe
            </button>
          </div>
        </div>
        {statsOpen && stats && (
          <div
            className="stats-container mt-6 grid grid-cols-2 gap-3 md:grid-cols-6"
            data-testid="class-stats"
          >
            {statCards.map((card) => (
              <div key={card.key} className="rounded-xl bg-white/10 p-3 backdrop-blur-sm">
                <div className="text-2xl font-bold">{card.value}</div>
                <div className="text-sm text-blue-100">{card.label}</div>
              </div>
            ))}
          </div>
        )}
      </div>
    </section>
  );
}
