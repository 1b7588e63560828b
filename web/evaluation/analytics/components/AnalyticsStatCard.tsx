import { motion } from 'framer-motion';
import { Minus, TrendingDown, TrendingUp, type LucideIcon } from 'lucide-react';

function TrendNote({ trend, value }: { trend: string; value: string }) {
  const [Icon, colour] =
    trend === 'up'
      ? [TrendingUp, 'text-green-600 dark:text-green-400']
      : trend === 'down'
        ? [TrendingDown, 'text-red-600 dark:text-red-400']
        : [Minus, 'text-gray-500 dark:text-gray-400'];
  return (
    <span
      data-testid="stat-trend"
      data-trend={trend}
      className={`inline-flex items-center gap-1 text-sm font-medium ${colour}`}
    >
      <Icon className="h-4 w-4" aria-hidden="true" />
      {value}
    </span>
  );
}

export function AnalyticsStatCard({
  title,
  value,
  unit,
  trend,
  trendValue,
  icon: Icon,
  color,
}: {
  title: string;
  value: string | number;
  unit?: string;
  trend?: string;
  trendValue?: string;
  icon: LucideIcon;
  /** Background class of the square behind the icon. */
  color: string;
}) {
  return (
    <motion.div
      data-testid="analytics-stat-card"
      initial={{ opacity: 0, y: 20 }}
      animate={{ opacity: 1, y: 0 }}
      className="rounded-xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-800 dark:bg-gray-900"
    >
      <div className="flex items-center justify-between">
        <div className={`flex h-11 w-11 items-center justify-center rounded-xl text-white ${color}`}>
          <Icon className="h-5 w-5" aria-hidden="true" />
        </div>
        {trend !== undefined && trendValue !== undefined && <TrendNote trend={trend} value={trendValue} />}
      </div>
      <p className="mt-4 text-sm text-gray-500 dark:text-gray-400">{title}</p>
      <p className="mt-1 text-2xl font-bold text-gray-900 dark:text-white">
        {value}
        {unit !== undefined && (
          <span className="ml-1 text-sm font-normal text-gray-500 dark:text-gray-400">{unit}</span>
        )}
      </p>
    </motion.div>
  );
}
