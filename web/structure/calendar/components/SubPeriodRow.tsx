import { CircleAlert, CircleCheck } from 'lucide-react';
import { memo } from 'react';
import type { SubPeriod } from '../types/calendar';
import { formatFr, parseDate } from '../utils/calendarDates';

export const SubPeriodRow = memo(function SubPeriodRow({
  subPeriod,
  onEdit,
}: {
  subPeriod: SubPeriod;
  onEdit: () => void;
}) {
  const start = parseDate(subPeriod.startDate);
  const end = parseDate(subPeriod.endDate);
  const configured = start !== null && end !== null;
  return (
    <button
      type="button"
      onClick={onEdit}
      className={`flex w-full items-center gap-2 rounded-lg px-3 py-1.5 text-left text-xs transition-colors ${
        configured
          ? 'bg-lime-50 text-lime-800 hover:bg-lime-100 dark:bg-lime-900/20 dark:text-lime-300'
          : 'bg-amber-50 text-amber-800 hover:bg-amber-100 dark:bg-amber-900/20 dark:text-amber-300'
      }`}
    >
      {configured ? (
        <CircleCheck className="h-3.5 w-3.5 shrink-0" aria-hidden="true" />
      ) : (
        <CircleAlert className="h-3.5 w-3.5 shrink-0" aria-hidden="true" />
      )}
      <span className="font-medium">{subPeriod.name}</span>
      <span className="ml-auto">
        {configured ? `${formatFr(start, 'd MMM')} → ${formatFr(end, 'd MMM')}` : 'Définir les dates'}
      </span>
    </button>
  );
});
