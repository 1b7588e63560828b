import { motion } from 'framer-motion';
import { CircleAlert, CircleCheckBig, Clock, GraduationCap } from 'lucide-react';
import { memo } from 'react';
import type { ExamPeriod } from '../types/calendar';
import { days, formatFr, parseDateOr, periodProgress } from '../utils/calendarDates';
import { CardMenu } from './CardMenu';
import { NATIONAL_EXAM_DESCRIPTIONS } from './calendarStyles';

export function examTypeBadge(exam: Pick<ExamPeriod, 'type' | 'nationalExamType'>): string {
  switch (exam.type) {
    case 'TRIMESTER':
      return 'Examen Trimestre';
    case 'SEMESTER':
      return 'Examen Semestre';
    case 'NATIONAL':
      return exam.nationalExamType || 'Examen National';
    default:
      return 'Examen';
  }
}

export interface ExamPeriodCardProps {
  examPeriod: ExamPeriod;
  onEdit: () => void;
  onDelete: () => void;
}

export const ExamPeriodCard = memo(function ExamPeriodCard({
  examPeriod,
  onEdit,
  onDelete,
}: ExamPeriodCardProps) {
  const now = new Date();
  const info = periodProgress(examPeriod.startDate, examPeriod.endDate, now);
  const start = parseDateOr(examPeriod.startDate);
  const national =
    examPeriod.type === 'NATIONAL' && examPeriod.nationalExamType
      ? NATIONAL_EXAM_DESCRIPTIONS[examPeriod.nationalExamType]
      : undefined;

  return (
    <motion.article
      initial={{ opacity: 0, y: 8 }}
      animate={{ opacity: 1, y: 0 }}
      whileHover={{ y: -2 }}
      aria-label={examPeriod.name}
      className={`space-y-2 rounded-xl border border-l-4 border-gray-200 bg-white p-4 shadow-sm dark:border-gray-700 dark:bg-gray-900 ${
        info.status === 'finished' ? 'border-l-gray-400' : 'border-l-orange-500'
      }`}
    >
      <div className="flex items-start justify-between gap-2">
        <div className="flex flex-wrap items-center gap-2">
          <h4 className="font-semibold text-gray-900 dark:text-white">{examPeriod.name}</h4>
          <span className="rounded-full bg-orange-100 px-2 py-0.5 text-xs font-medium text-orange-700 dark:bg-orange-900/30 dark:text-orange-300">
            {examTypeBadge(examPeriod)}
          </span>
        </div>
        <CardMenu
          entries={[
            { label: 'Modifier', onSelect: onEdit },
            { label: 'Supprimer', onSelect: onDelete, danger: true },
          ]}
        />
      </div>
      {national && (
        <p className="flex items-center gap-1 text-xs text-orange-700 dark:text-orange-300">
          <GraduationCap className="h-3.5 w-3.5" aria-hidden="true" />
          {national}
        </p>
      )}
      <p className="text-sm text-gray-600 dark:text-gray-300">
        {formatFr(start, 'd MMM')} → {formatFr(parseDateOr(examPeriod.endDate), 'd MMM yyyy')}
      </p>
      {examPeriod.description && (
        <p className="line-clamp-2 text-xs text-gray-500 dark:text-gray-400">{examPeriod.description}</p>
      )}
      {info.status === 'upcoming' && (
        <p className="flex items-center gap-1 text-sm text-orange-600 dark:text-orange-400">
          <Clock className="h-3.5 w-3.5" aria-hidden="true" />À venir{' '}
          <span className="text-gray-500 dark:text-gray-400">• dans {days(start, now)}j</span>
        </p>
      )}
      {info.status === 'active' && (
        <>
          <p className="flex items-center gap-1 text-sm text-orange-600 dark:text-orange-400">
            <CircleAlert className="h-3.5 w-3.5" aria-hidden="true" />
            En cours <span className="text-gray-500 dark:text-gray-400">• {info.remaining}j restants</span>
          </p>
          <div className="h-1.5 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
            <motion.div
              className="h-full rounded-full bg-gradient-to-r from-orange-500 to-amber-500"
              initial={{ width: 0 }}
              animate={{ width: `${info.progress}%` }}
            />
          </div>
        </>
      )}
      {info.status === 'finished' && (
        <p className="flex items-center gap-1 text-sm text-gray-500 dark:text-gray-400">
          <CircleCheckBig className="h-3.5 w-3.5" aria-hidden="true" />
          Terminé
        </p>
      )}
    </motion.article>
  );
});
