import { motion } from 'framer-motion';
import {
  AlertTriangle,
  ArrowRight,
  ArrowUpRight,
  BookOpen,
  CircleUser,
  FileText,
  GraduationCap,
  RefreshCw,
  TrendingUp,
  Users,
  type LucideIcon,
} from 'lucide-react';
import { Badge } from '../components/Badge';
import { Card } from '../components/Card';
import type { RecentActivityNode, SchoolStats } from '../graphql/operations/school';
import { LoadFailure } from '../requests/LoadFailure';

type Tint = 'blue' | 'purple' | 'green' | 'orange' | 'gray';

const TINTS: Record<Tint, string> = {
  blue: 'bg-blue-100 text-blue-600 dark:bg-blue-900/30 dark:text-blue-400',
  purple: 'bg-purple-100 text-purple-600 dark:bg-purple-900/30 dark:text-purple-400',
  green: 'bg-green-100 text-green-600 dark:bg-green-900/30 dark:text-green-400',
  orange: 'bg-orange-100 text-orange-600 dark:bg-orange-900/30 dark:text-orange-400',
  gray: 'bg-gray-100 text-gray-600 dark:bg-gray-700/50 dark:text-gray-300',
};

interface Figure {
  title: string;
  value: keyof SchoolStats;
  change: keyof SchoolStats;
  icon: LucideIcon;
  tint: Tint;
}

const FIGURES: Figure[] = [
  { title: 'Élèves', value: 'totalStudents', change: 'previousMonthStudents', icon: Users, tint: 'blue' },
  { title: 'Classes', value: 'totalClasses', change: 'previousMonthClasses', icon: BookOpen, tint: 'purple' },
  {
    title: 'Enseignants',
    value: 'totalTeachers',
    change: 'previousMonthTeachers',
    icon: GraduationCap,
    tint: 'green',
  },
  {
    title: 'Parents',
    value: 'totalParents',
    change: 'previousMonthParents',
    icon: CircleUser,
    tint: 'orange',
  },
];

interface QuickAction {
  label: string;
  to: string;
  icon: LucideIcon;
  tint: Tint;
}

const QUICK_ACTIONS: QuickAction[] = [
  { label: 'Ajouter un élève', to: '/students', icon: Users, tint: 'blue' },
  { label: 'Créer une classe', to: '/classes', icon: BookOpen, tint: 'purple' },
  { label: 'Ajouter un enseignant', to: '/teachers', icon: GraduationCap, tint: 'green' },
  { label: 'Générer bulletins', to: '/reports', icon: FileText, tint: 'orange' },
];

function activityLook(type: string): { icon: LucideIcon; tint: Tint } {
  if (type === 'ENROLLMENT') return { icon: Users, tint: 'blue' };
  if (type === 'TEACHER') return { icon: GraduationCap, tint: 'green' };
  return { icon: FileText, tint: 'gray' };
}

function formatActivityDate(date: string): string {
  const parsed = new Date(date);
  if (Number.isNaN(parsed.getTime())) return date;
  return parsed.toLocaleDateString('fr-FR', { day: 'numeric', month: 'short', year: 'numeric' });
}

/** A refresh that failed: the figures on screen are the earlier ones, and why is said. */
export function figuresNotRefreshed(reason: string): string {
  return `Chiffres non actualisés. ${reason}`;
}

const enter = { initial: { opacity: 0, y: 20 }, animate: { opacity: 1, y: 0 } };

export interface DashboardContentProps {
  schoolName: string;
  plan?: string | null;
  // Counts may be missing from a partial answer; they read 0.
  stats: Partial<SchoolStats> | null | undefined;
  activity: RecentActivityNode[];
  /** Why the last refresh of the figures failed, when it did: the figures shown are the earlier ones. */
  refreshFailure?: string | null;
  /** Why the activity could not be read, when it could not; null otherwise. */
  activityFailure?: string | null;
  onRetryActivity?: () => void;
  refreshing: boolean;
  onRefresh: () => void;
  onOpen: (path: string) => void;
}

export function DashboardContent({
  schoolName,
  plan,
  stats,
  activity,
  refreshFailure = null,
  activityFailure = null,
  onRetryActivity = () => {},
  refreshing,
  onRefresh,
  onOpen,
}: DashboardContentProps) {
  return (
    <div className="space-y-8">
      <motion.header {...enter} className="flex flex-col gap-4 md:flex-row md:items-start md:justify-between">
        <div>
          <h1 className="text-3xl font-bold text-gray-900 dark:text-white">Bienvenue, {schoolName} 👋</h1>
          <p className="mt-1 text-gray-600 dark:text-gray-400">
            Voici un aperçu de votre établissement aujourd&apos;hui
          </p>
        </div>
        <div className="flex items-center gap-3">
          <button
            type="button"
            onClick={onRefresh}
            disabled={refreshing}
            aria-label="Actualiser les données"
            title="Actualiser les données"
            className="rounded-lg border border-gray-200 bg-white p-2 text-gray-600 transition-colors hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-60 dark:border-gray-700 dark:bg-gray-800 dark:text-gray-300 dark:hover:bg-gray-700"
          >
            <RefreshCw className={`h-5 w-5 ${refreshing ? 'animate-spin' : ''}`} aria-hidden="true" />
          </button>
          {plan && (
            <Badge variant="primary" size="lg" dot>
              {plan}
            </Badge>
          )}
        </div>
      </motion.header>

      {refreshFailure && (
        <p
          role="alert"
          className="flex items-start gap-2 rounded-lg border border-amber-300 bg-amber-50 px-4 py-3 text-sm text-amber-900 dark:border-amber-700 dark:bg-amber-950/40 dark:text-amber-200"
        >
          <AlertTriangle className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
          {figuresNotRefreshed(refreshFailure)}
        </p>
      )}

      <div className="grid grid-cols-1 gap-6 md:grid-cols-2 lg:grid-cols-4">
        {FIGURES.map((figure, index) => {
          const Icon = figure.icon;
          const value = stats?.[figure.value] ?? 0;
          const change = stats?.[figure.change];
          return (
            <motion.div
              key={figure.title}
              initial={{ opacity: 0, y: 20 }}
              animate={{ opacity: 1, y: 0 }}
              transition={{ delay: index * 0.1 }}
            >
              <Card variant="elevated" hoverable data-testid="stat-card" className="relative h-full">
                {change != null && change !== 0 && (
                  <span className="absolute top-4 right-4 inline-flex items-center gap-0.5 text-sm font-medium text-green-600 dark:text-green-400">
                    <ArrowUpRight className="h-4 w-4" aria-hidden="true" />+{change} mois préc.
                  </span>
                )}
                <div className={`mb-4 inline-flex rounded-lg p-3 ${TINTS[figure.tint]}`}>
                  <Icon className="h-6 w-6" aria-hidden="true" />
                </div>
                <p className="text-sm font-medium text-gray-600 dark:text-gray-400">{figure.title}</p>
                <p className="mt-1 text-3xl font-bold text-gray-900 dark:text-white">
                  {value.toLocaleString()}
                </p>
              </Card>
            </motion.div>
          );
        })}
      </div>

      <motion.div {...enter} transition={{ delay: 0.4 }}>
        <Card variant="elevated">
          <div className="mb-4 flex items-center gap-3">
            <div className={`rounded-lg p-2 ${TINTS.blue}`}>
              <TrendingUp className="h-5 w-5" aria-hidden="true" />
            </div>
            <div>
              <h2 className="text-lg font-semibold text-gray-900 dark:text-white">Actions rapides</h2>
              <p className="text-sm text-gray-500 dark:text-gray-400">Accès rapide</p>
            </div>
          </div>
          <div className="space-y-3">
            {QUICK_ACTIONS.map((action) => {
              const Icon = action.icon;
              return (
                <button
                  key={action.to}
                  type="button"
                  onClick={() => onOpen(action.to)}
                  className="group flex w-full items-center gap-3 rounded-lg border border-gray-200 p-3 text-left transition-colors hover:bg-gray-50 dark:border-gray-700 dark:hover:bg-gray-700/50"
                >
                  <span className={`rounded-lg p-2 ${TINTS[action.tint]}`}>
                    <Icon className="h-5 w-5" aria-hidden="true" />
                  </span>
                  <span className="flex-1 font-medium text-gray-900 dark:text-white">{action.label}</span>
                  <ArrowRight
                    className="h-4 w-4 text-gray-400 transition-transform group-hover:translate-x-1"
                    aria-hidden="true"
                  />
                </button>
              );
            })}
          </div>
        </Card>
      </motion.div>

      {(activity.length > 0 || activityFailure) && (
        <motion.div {...enter} transition={{ delay: 0.5 }}>
          <Card variant="elevated" data-testid="recent-activity">
            <div className="mb-4 flex items-center gap-3">
              <div className={`rounded-lg p-2 ${TINTS.gray}`}>
                <FileText className="h-5 w-5" aria-hidden="true" />
              </div>
              <div>
                <h2 className="text-lg font-semibold text-gray-900 dark:text-white">Activité récente</h2>
                <p className="text-sm text-gray-500 dark:text-gray-400">Dernières actions dans votre école</p>
              </div>
            </div>
            {activityFailure && <LoadFailure reason={activityFailure} onRetry={onRetryActivity} />}
            <ul className="divide-y divide-gray-100 dark:divide-gray-700">
              {activity.map((entry, index) => {
                const look = activityLook(entry.type);
                const Icon = look.icon;
                return (
                  <li key={index} data-testid="activity-row" className="flex items-center gap-3 py-3">
                    <span className={`rounded-lg p-2 ${TINTS[look.tint]}`} data-activity-type={entry.type}>
                      <Icon className="h-4 w-4" aria-hidden="true" />
                    </span>
                    <div className="min-w-0 flex-1">
                      <p className="font-medium text-gray-900 dark:text-white">{entry.description}</p>
                      {entry.entityName && (
                        <p className="truncate text-sm text-gray-500 dark:text-gray-400">
                          {entry.entityName}
                        </p>
                      )}
                    </div>
                    <time dateTime={entry.date} className="shrink-0 text-sm text-gray-500 dark:text-gray-400">
                      {formatActivityDate(entry.date)}
                    </time>
                  </li>
                );
              })}
            </ul>
          </Card>
        </motion.div>
      )}
    </div>
  );
}
