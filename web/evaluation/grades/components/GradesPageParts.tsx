import type { LucideIcon } from 'lucide-react';
import { Skeleton } from '../../../app/components/Skeleton';
import type { HeroFigure, Tone } from '../types/dashboardBands';

const HERO_TONES: Record<Tone, { box: string; value: string }> = {
  green: { box: 'bg-emerald-400/30 ring-emerald-200/70', value: 'text-emerald-50' },
  yellow: { box: 'bg-amber-400/35 ring-amber-200/70', value: 'text-amber-50' },
  red: { box: 'bg-red-500/40 ring-red-200/70', value: 'text-red-50' },
};

export function GradesHeroStat({ label, value, tone }: HeroFigure) {
  return (
    <div
      data-testid="hero-stat"
      data-tone={tone}
      className={`rounded-xl px-4 py-3 ring-1 ${HERO_TONES[tone].box}`}
    >
      <div className="text-xs tracking-wide text-white/80 uppercase">{label}</div>
      <div className={`text-2xl font-bold ${HERO_TONES[tone].value}`}>{value}</div>
    </div>
  );
}

export function GradesTabButton({
  label,
  icon: Icon,
  active,
  badge,
  onClick,
}: {
  label: string;
  icon: LucideIcon;
  active: boolean;
  badge?: number;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      aria-label={label}
      onClick={onClick}
      className={`relative inline-flex items-center gap-2 rounded-lg px-4 py-2 text-sm font-medium transition ${
        active
          ? 'bg-indigo-600 text-white shadow'
          : 'text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700'
      }`}
    >
      <Icon className="h-4 w-4" aria-hidden="true" />
      <span className="hidden sm:inline">{label}</span>
      {badge !== undefined && badge > 0 && (
        <span
          data-testid="tab-badge"
          className="rounded-full bg-yellow-400 px-1.5 text-xs font-bold text-yellow-950"
        >
          {badge}
        </span>
      )}
    </button>
  );
}

const placeholderCard = (rows: number, key: string) => (
  <div
    key={key}
    className="space-y-3 rounded-xl border border-gray-200 bg-white p-5 dark:border-gray-700 dark:bg-gray-800"
  >
    <Skeleton width="40%" height={20} />
    {Array.from({ length: rows }, (_, i) => (
      <Skeleton key={i} height={16} />
    ))}
  </div>
);

/**
 * Stands in for the page's content while its first data arrives; drawn inside the
 * page's own layout, which thus stays mounted when the data comes.
 */
export function GradesSkeleton() {
  return (
    <div data-testid="grades-skeleton" aria-busy="true" className="space-y-6">
      <div className="page-hero page-hero-fullbleed bg-gradient-to-br from-indigo-600 via-purple-600 to-fuchsia-600">
        <div className="page-hero-inner space-y-4">
          <div className="flex items-center gap-4">
            <Skeleton variant="circular" width={40} height={40} className="bg-white/30" />
            <Skeleton width={260} height={28} className="bg-white/30" />
            <div className="ml-auto flex gap-2">
              <Skeleton variant="rectangular" width={90} height={32} className="bg-white/30" />
              <Skeleton variant="rectangular" width={90} height={32} className="bg-white/30" />
            </div>
          </div>
          <div className="grid grid-cols-2 gap-3 sm:grid-cols-5">
            {Array.from({ length: 5 }, (_, i) => (
              <Skeleton key={i} variant="rectangular" height={64} className="bg-white/30" />
            ))}
          </div>
        </div>
      </div>
      <Skeleton variant="rectangular" height={44} />
      <div className="grid gap-6 lg:grid-cols-3">
        <div className="space-y-6 lg:col-span-2">{[0, 1].map((i) => placeholderCard(4, `l${i}`))}</div>
        <div className="space-y-6">{[0, 1, 2].map((i) => placeholderCard(3, `r${i}`))}</div>
      </div>
    </div>
  );
}
