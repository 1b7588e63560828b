import { TrendingUp, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

export type HeroStatColor = 'green' | 'yellow' | 'red' | 'blue' | 'gray';

const HERO_COLORS: Record<HeroStatColor, string> = {
  green: 'bg-green-400/25 ring-green-200/40',
  yellow: 'bg-yellow-400/25 ring-yellow-200/40',
  red: 'bg-red-500/25 ring-red-200/40',
  blue: 'bg-blue-400/25 ring-blue-200/40',
  gray: 'bg-white/15 ring-white/20',
};

export function FinanceHeroStat({
  icon: Icon,
  label,
  value,
  color = 'gray',
}: {
  icon: LucideIcon;
  label: string;
  value: string;
  color?: HeroStatColor;
}) {
  return (
    <div
      data-testid="finance-hero-stat"
      data-color={color}
      className={`flex items-center gap-3 rounded-xl px-4 py-3 text-white ring-1 backdrop-blur-sm ${HERO_COLORS[color]}`}
    >
      <Icon className="h-5 w-5 shrink-0" aria-hidden="true" />
      <div className="min-w-0">
        <p className="text-xs text-white/80">{label}</p>
        <p className="text-lg leading-tight font-bold">{value}</p>
      </div>
    </div>
  );
}

export function FinanceTabButton({
  icon: Icon,
  label,
  isActive,
  onClick,
  badge,
  badgeColor = 'blue',
}: {
  icon: LucideIcon;
  label: string;
  isActive: boolean;
  onClick: () => void;
  badge?: number;
  badgeColor?: 'blue' | 'red';
}) {
  const badgeClass = isActive
    ? 'bg-white text-green-700'
    : badgeColor === 'red'
      ? 'bg-red-500 text-white'
      : 'bg-green-500 text-white';
  return (
    <button
      type="button"
      role="tab"
      aria-selected={isActive}
      aria-label={label}
      title={label}
      onClick={onClick}
      className={`inline-flex items-center gap-2 rounded-lg px-3 py-2 text-sm font-medium whitespace-nowrap transition-colors sm:px-4 ${
        isActive
          ? 'bg-green-600 text-white shadow-sm'
          : 'text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800'
      }`}
    >
      <Icon className="h-4 w-4" aria-hidden="true" />
      <span className="hidden sm:inline">{label}</span>
      {badge !== undefined && badge > 0 && (
        <span
          data-testid="finance-tab-badge"
          className={`rounded-full px-2 py-0.5 text-xs font-semibold ${badgeClass}`}
        >
          {badge}
        </span>
      )}
    </button>
  );
}

export function FinanceStatCard({
  icon: Icon,
  label,
  value,
  bgColor,
  trend,
  trendUp,
}: {
  icon: LucideIcon;
  label: string;
  value: string;
  bgColor: string;
  trend?: string;
  trendUp?: boolean;
}) {
  return (
    <div
      data-testid="finance-stat-card"
      className="rounded-xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-800 dark:bg-gray-900"
    >
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0">
          <p className="text-sm text-gray-500 dark:text-gray-400">{label}</p>
          <p className="mt-1 text-2xl font-bold text-gray-900 dark:text-white">{value}</p>
          {trend !== undefined && (
            <p
              data-testid="finance-stat-trend"
              className={`mt-1 inline-flex items-center gap-1 text-xs font-medium ${
                trendUp ? 'text-green-600 dark:text-green-400' : 'text-gray-500 dark:text-gray-400'
              }`}
            >
              {trendUp && <TrendingUp className="h-3.5 w-3.5" aria-hidden="true" />}
              {trend}
            </p>
          )}
        </div>
        <div
          className={`flex h-11 w-11 shrink-0 items-center justify-center rounded-xl text-white ${bgColor}`}
        >
          <Icon className="h-5 w-5" aria-hidden="true" />
        </div>
      </div>
    </div>
  );
}

export function FinanceQuickAction({
  icon: Icon,
  title,
  description,
  onClick,
}: {
  icon: LucideIcon;
  title: string;
  description: string;
  onClick?: () => void;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="flex flex-col items-center gap-2 rounded-xl border border-gray-200 bg-white p-4 text-center transition-colors hover:border-green-300 hover:bg-green-50 dark:border-gray-800 dark:bg-gray-900 dark:hover:border-green-700 dark:hover:bg-green-900/20"
    >
      <span className="flex h-10 w-10 items-center justify-center rounded-lg bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300">
        <Icon className="h-5 w-5" aria-hidden="true" />
      </span>
      <span className="text-sm font-semibold text-gray-900 dark:text-white">{title}</span>
      <span className="text-xs text-gray-500 dark:text-gray-400">{description}</span>
    </button>
  );
}

export function Chip({ className, children }: { className: string; children: ReactNode }) {
  return (
    <span className={`inline-flex items-center rounded-full px-2.5 py-0.5 text-xs font-medium ${className}`}>
      {children}
    </span>
  );
}

export function SearchField({
  value,
  placeholder,
  onChange,
}: {
  value: string;
  placeholder: string;
  onChange: (value: string) => void;
}) {
  return (
    <input
      type="search"
      value={value}
      placeholder={placeholder}
      aria-label={placeholder}
      onChange={(event) => onChange(event.target.value)}
      className="w-full max-w-md rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:border-green-500 focus:ring-2 focus:ring-green-500/30 focus:outline-none dark:border-gray-700 dark:bg-gray-900 dark:text-white"
    />
  );
}

export function DataTable({ headers, children }: { headers: string[]; children: ReactNode }) {
  return (
    <div className="overflow-x-auto rounded-xl border border-gray-200 bg-white dark:border-gray-800 dark:bg-gray-900">
      <table className="min-w-full divide-y divide-gray-200 text-sm dark:divide-gray-800">
        <thead className="bg-gray-50 dark:bg-gray-800/60">
          <tr>
            {headers.map((header) => (
              <th
                key={header}
                scope="col"
                className="px-4 py-3 text-left text-xs font-semibold tracking-wide text-gray-500 uppercase dark:text-gray-400"
              >
                {header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody className="divide-y divide-gray-100 dark:divide-gray-800">{children}</tbody>
      </table>
    </div>
  );
}

export function IconButton({
  icon: Icon,
  label,
  onClick,
  tone = 'gray',
}: {
  icon: LucideIcon;
  label: string;
  onClick?: () => void;
  tone?: 'gray' | 'blue' | 'red' | 'green';
}) {
  const tones = {
    gray: 'text-gray-500 hover:bg-gray-100 dark:text-gray-400 dark:hover:bg-gray-800',
    blue: 'text-blue-600 hover:bg-blue-50 dark:text-blue-400 dark:hover:bg-blue-900/30',
    red: 'text-red-600 hover:bg-red-50 dark:text-red-400 dark:hover:bg-red-900/30',
    green: 'text-green-600 hover:bg-green-50 dark:text-green-400 dark:hover:bg-green-900/30',
  };
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      className={`rounded-lg p-2 transition-colors ${tones[tone]}`}
    >
      <Icon className="h-4 w-4" aria-hidden="true" />
    </button>
  );
}

export const cellClass = 'px-4 py-3 whitespace-nowrap text-gray-700 dark:text-gray-300';
