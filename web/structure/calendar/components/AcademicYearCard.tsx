import { motion } from 'framer-motion';
import { Calendar, CircleCheckBig, Clock } from 'lucide-react';
import { memo } from 'react';
import type { AcademicYear } from '../types/calendar';
import { containsNow, formatFr, parseDateOr, periodProgress, type TimeStatus } from '../utils/calendarDates';
import { CardMenu, type CardMenuEntry } from './CardMenu';
import { CardPress } from '../../../app/components/CardPress';

export interface AcademicYearCardProps {
  academicYear: AcademicYear;
  isSelected: boolean;
  onSelect: () => void;
  onEdit: () => void;
  onDelete: () => void;
  onSetCurrent?: () => void;
}

const YEAR_STATUS: Record<TimeStatus, { label: string; className: string; icon: typeof Clock }> = {
  upcoming: { label: 'À venir', className: 'text-blue-600 dark:text-blue-400', icon: Clock },
  finished: { label: 'Terminée', className: 'text-gray-500 dark:text-gray-400', icon: CircleCheckBig },
  active: { label: 'En cours', className: 'text-green-600 dark:text-green-400', icon: Calendar },
};

/** The first term, then semester, of the year whose days include today. */
export function periodInProgress(year: AcademicYear, now: Date = new Date()) {
  return [...(year.terms ?? []), ...(year.semesters ?? [])].find((p) =>
    containsNow(p.startDate, p.endDate, now),
  );
}

export const AcademicYearCard = memo(function AcademicYearCard({
  academicYear,
  isSelected,
  onSelect,
  onEdit,
  onDelete,
  onSetCurrent,
}: AcademicYearCardProps) {
  const now = new Date();
  const info = periodProgress(academicYear.startDate, academicYear.endDate, now);
  const status = YEAR_STATUS[info.status];
  const StatusIcon = status.icon;
  const current = periodInProgress(academicYear, now);
  const entries: CardMenuEntry[] = [
    ...(!academicYear.isCurrent && onSetCurrent
      ? [{ label: 'Définir comme courante', onSelect: onSetCurrent }]
      : []),
    { label: 'Modifier', onSelect: onEdit },
    { label: 'Supprimer', onSelect: onDelete, danger: true, separated: true },
  ];
  const frame = academicYear.isCurrent
    ? 'ring-2 ring-emerald-500'
    : isSelected
      ? 'ring-2 ring-blue-500'
      : 'ring-1 ring-gray-200 dark:ring-gray-700';

  return (
    <motion.article
      initial={{ opacity: 0, y: 8 }}
      animate={{ opacity: 1, y: 0 }}
      whileHover={{ y: -2 }}
      onClick={onSelect}
      aria-label={`Année scolaire ${academicYear.name}`}
      aria-current={isSelected ? 'true' : undefined}
      className={`relative cursor-pointer overflow-hidden rounded-xl bg-white shadow-sm dark:bg-gray-900 ${frame}`}
    >
      <div
        className={`h-1.5 bg-gradient-to-r ${academicYear.isCurrent ? 'from-emerald-500 to-teal-500' : 'from-blue-500 to-indigo-500'}`}
      />
      <div className="space-y-3 p-4">
        <div className="flex items-start justify-between gap-2">
          <div>
            <h3 className="text-lg font-semibold text-gray-900 dark:text-white">
              <CardPress pressed={isSelected} onPress={onSelect}>
                {academicYear.name}
              </CardPress>
            </h3>
            <p className={`mt-0.5 flex items-center gap-1 text-sm ${status.className}`}>
              <StatusIcon className="h-3.5 w-3.5" aria-hidden="true" />
              {status.label}
            </p>
          </div>
          <div className="flex items-center gap-1">
            {academicYear.isCurrent && (
              <span className="rounded-full bg-emerald-100 px-2 py-0.5 text-xs font-medium text-emerald-700 dark:bg-emerald-900/30 dark:text-emerald-300">
                Courante
              </span>
            )}
            <CardMenu entries={entries} />
          </div>
        </div>
        <p className="text-sm text-gray-600 dark:text-gray-300">
          {formatFr(parseDateOr(academicYear.startDate), 'd MMM yyyy')} →{' '}
          {formatFr(parseDateOr(academicYear.endDate), 'd MMM yyyy')}
        </p>
        {info.status === 'active' && (
          <div>
            <div className="mb-1 flex justify-between text-xs text-gray-500 dark:text-gray-400">
              <span>Progression</span>
              <span>{info.progress}%</span>
            </div>
            <div className="h-1.5 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
              <motion.div
                className="h-full rounded-full bg-gradient-to-r from-emerald-500 to-teal-500"
                initial={{ width: 0 }}
                animate={{ width: `${info.progress}%` }}
              />
            </div>
          </div>
        )}
        {current && (
          <p className="text-sm text-gray-700 dark:text-gray-300">
            Période en cours: <span className="font-medium">{current.name}</span>
          </p>
        )}
        <div className="grid grid-cols-3 gap-2 text-center">
          <Tile
            label="Périodes"
            value={(academicYear.terms?.length ?? 0) + (academicYear.semesters?.length ?? 0)}
          />
          <Tile label="Congés" value={academicYear.holidays?.length ?? 0} />
          <Tile label="Jours" value={info.length} />
        </div>
      </div>
    </motion.article>
  );
});

function Tile({ label, value }: { label: string; value: number }) {
  return (
    <div className="rounded-lg bg-gray-50 px-2 py-1.5 dark:bg-gray-800">
      <div className="text-base font-semibold text-gray-900 dark:text-white">{value}</div>
      <div className="text-xs text-gray-500 dark:text-gray-400">{label}</div>
    </div>
  );
}
