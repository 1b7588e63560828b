import {
  BarChart3,
  Clock,
  RefreshCw,
  Upload,
  UserCheck,
  UserPlus,
  Users,
  UserX,
  type LucideIcon,
} from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { CacheStatusBadge, type CacheStatusBadgeProps } from '../../app/cache/CacheStatusBadge';
import { Button } from '../../app/components/Button';
import { RESTING_SHADOW } from '../components/restingShadow';
import type { StudentStats } from '../stores/studentStore';

const OFFLINE_HINT = 'Action non disponible hors ligne';

function StatTile({
  icon,
  label,
  value,
  tone,
}: {
  icon: ReactNode;
  label: string;
  value: number;
  tone: string;
}) {
  return (
    <div className={`flex items-center gap-3 rounded-xl bg-white/70 p-4 ${RESTING_SHADOW} dark:bg-white/5`}>
      <span className={`rounded-lg p-2 ${tone}`}>{icon}</span>
      <div>
        <p className="text-2xl font-bold text-gray-900 dark:text-white">{value}</p>
        <p className="text-xs text-gray-600 dark:text-gray-400">{label}</p>
      </div>
    </div>
  );
}

const STAT_TILES: readonly { Icon: LucideIcon; label: string; value: keyof StudentStats; tone: string }[] = [
  { Icon: Users, label: 'Total Élèves', value: 'total', tone: 'bg-blue-100 text-blue-600' },
  { Icon: UserCheck, label: 'Avec Classe', value: 'withClass', tone: 'bg-green-100 text-green-600' },
  { Icon: UserX, label: 'Sans Classe', value: 'withoutClass', tone: 'bg-orange-100 text-orange-600' },
  { Icon: Users, label: 'Avec Parents', value: 'withParents', tone: 'bg-purple-100 text-purple-600' },
  { Icon: Clock, label: 'En attente', value: 'pending', tone: 'bg-amber-100 text-amber-600' },
];

interface StudentsHeaderProps {
  schoolName: string | undefined;
  cache: CacheStatusBadgeProps;
  /** Null while the list could not be loaded: no figure stands for the school then. */
  stats: StudentStats | null;
  offline: boolean;
  onImport: () => void;
  onRefresh: () => void;
  onEnroll: () => void;
}

/** The title, the page's actions and the figures over the list. */
export function StudentsHeader({
  schoolName,
  cache,
  stats,
  offline,
  onImport,
  onRefresh,
  onEnroll,
}: StudentsHeaderProps) {
  const [showStats, setShowStats] = useState(true);
  return (
    <header className="page-hero page-hero-fullbleed bg-gradient-to-br from-blue-50 to-indigo-100 dark:from-gray-900 dark:to-gray-800">
      <div className="page-hero-inner space-y-4">
        <div className="flex flex-wrap items-start justify-between gap-4">
          <div>
            <div className="flex items-center gap-3">
              <h1 className="text-2xl font-bold text-gray-900 dark:text-white">Gestion des Élèves</h1>
              <CacheStatusBadge
                fromCache={cache.fromCache}
                cacheAge={cache.cacheAge}
                isOffline={cache.isOffline}
                revalidating={cache.revalidating}
              />
            </div>
            <p className="text-sm text-gray-600 dark:text-gray-400">{schoolName || 'Votre établissement'}</p>
          </div>
          <div className="flex flex-wrap items-center gap-2">
            <span title={offline ? OFFLINE_HINT : undefined}>
              <Button
                variant="outline"
                disabled={offline}
                onClick={onImport}
                leftIcon={<Upload className="h-4 w-4" aria-hidden="true" />}
              >
                Importer
              </Button>
            </span>
            <Button
              variant="outline"
              aria-label="Actualiser la liste"
              title="Actualiser la liste"
              onClick={onRefresh}
            >
              <RefreshCw className="h-4 w-4" aria-hidden="true" />
            </Button>
            <span title={offline ? OFFLINE_HINT : undefined}>
              <Button
                disabled={offline}
                onClick={onEnroll}
                leftIcon={<UserPlus className="h-4 w-4" aria-hidden="true" />}
              >
                Inscrire un élève
              </Button>
            </span>
          </div>
        </div>
        {stats && (
          <>
            <button
              type="button"
              onClick={() => setShowStats((s) => !s)}
              className="flex items-center gap-1.5 text-sm text-blue-700 hover:underline dark:text-blue-300"
            >
              <BarChart3 className="h-4 w-4" aria-hidden="true" />
              {showStats ? 'Masquer les statistiques' : 'Afficher les statistiques'}
            </button>
            {showStats && (
              <div data-testid="student-stats" className="grid grid-cols-2 gap-3 md:grid-cols-5">
                {STAT_TILES.map(({ Icon, label, value, tone }) => (
                  <StatTile
                    key={label}
                    icon={<Icon className="h-5 w-5" />}
                    label={label}
                    value={stats[value]}
                    tone={tone}
                  />
                ))}
              </div>
            )}
          </>
        )}
      </div>
    </header>
  );
}
