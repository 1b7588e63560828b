import { motion } from 'framer-motion';
import { CircleAlert, CircleCheckBig, Clock } from 'lucide-react';
import { memo } from 'react';
import type { Period, PeriodKind, SubPeriod } from '../types/calendar';
import { formatFr, parseDate, parseDateOr, periodProgress, type TimeStatus } from '../utils/calendarDates';
import { CardMenu } from './CardMenu';
import { SubPeriodRow } from './SubPeriodRow';

export interface PeriodCardProps {
  period: Period;
  type: PeriodKind;
  onEdit: () => void;
  onDelete: () => void;
  onEditSubPeriod: (subPeriod: SubPeriod) => void;
}

const STATUS: Record<TimeStatus, { label: string; className: string; border: string; icon: typeof Clock }> = {
  upcoming: {
    label: 'À venir',
    className: 'text-blue-600 dark:text-blue-400',
    border: 'border-l-blue-500',
    icon: Clock,
  },
  finished: {
    label: 'Terminée',
    className: 'text-gray-500 dark:text-gray-400',
    border: 'border-l-gray-400',
    icon: CircleCheckBig,
  },
  active: {
    label: 'En cours',
    className: 'text-emerald-600 dark:text-emerald-400',
    border: 'border-l-emerald-500',
    icon: CircleAlert,
  },
};

export const PeriodCard = memo(function PeriodCard({
  period,
  type,
  onEdit,
  onDelete,
  onEditSubPeriod,
}: PeriodCardProps) {
  const info = periodProgress(period.startDate, period.endDate);
  const status = STATUS[info.status];
  const StatusIcon = status.icon;
  const subPeriods = period.subPeriods ?? [];
  const configured = subPeriods.filter((sp) => parseDate(sp.startDate) && parseDate(sp.endDate)).length;

  return (
    <motion.article
      initial={{ opacity: 0, y: 8 }}
      animate={{ opacity: 1, y: 0 }}
      whileHover={{ y: -2 }}
      aria-label={period.name}
      className={`space-y-3 rounded-xl border border-l-4 border-gray-200 bg-white p-4 shadow-sm dark:border-gray-700 dark:bg-gray-900 ${status.border}`}
    >
      <div className="flex items-start justify-between gap-2">
        <div>
          <div className="flex flex-wrap items-center gap-2">
            <h4 className="font-semibold text-gray-900 dark:text-white">{period.name}</h4>
            <span
              className={`rounded-full px-2 py-0.5 text-xs font-medium ${
                type === 'term'
                  ? 'bg-indigo-100 text-indigo-700 dark:bg-indigo-900/30 dark:text-indigo-300'
                  : 'bg-teal-100 text-teal-700 dark:bg-teal-900/30 dark:text-teal-300'
              }`}
            >
              {type === 'term' ? 'Trimestre' : 'Semestre'}
            </span>
          </div>
          <p className="mt-1 text-sm text-gray-600 dark:text-gray-300">
            {formatFr(parseDateOr(period.startDate), 'd MMM')} →{' '}
            {formatFr(parseDateOr(period.endDate), 'd MMM yyyy')}
          </p>
        </div>
        <CardMenu
          entries={[
            { label: 'Modifier', onSelect: onEdit },
            { label: 'Supprimer', onSelect: onDelete, danger: true },
          ]}
        />
      </div>
      <p className={`flex items-center gap-1 text-sm ${status.className}`}>
        <StatusIcon className="h-3.5 w-3.5" aria-hidden="true" />
        {status.label}
        {info.status === 'active' && (
          <span className="text-gray-500 dark:text-gray-400">• {info.remaining}j restants</span>
        )}
      </p>
      {info.status === 'active' && (
        <div className="h-1.5 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
          <motion.div
            className={`h-full rounded-full bg-gradient-to-r ${type === 'term' ? 'from-indigo-500 to-purple-500' : 'from-teal-500 to-cyan-500'}`}
            initial={{ width: 0 }}
            animate={{ width: `${info.progress}%` }}
          />
        </div>
      )}
      {subPeriods.length > 0 && (
        <div className="space-y-1.5">
          <div className="flex items-center justify-between text-xs">
            <span className="font-medium text-gray-700 dark:text-gray-300">Périodes</span>
            <span
              className={
                configured === subPeriods.length
                  ? 'text-lime-600 dark:text-lime-400'
                  : 'text-amber-600 dark:text-amber-400'
              }
            >
              {configured}/{subPeriods.length} configurées
            </span>
          </div>
          {subPeriods.map((sp) => (
            <SubPeriodRow key={sp.id} subPeriod={sp} onEdit={() => onEditSubPeriod(sp)} />
          ))}
        </div>
      )}
    </motion.article>
  );
});
