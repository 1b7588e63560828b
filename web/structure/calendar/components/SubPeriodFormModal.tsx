import { CalendarCheck } from 'lucide-react';
import { useMemo } from 'react';
import { useCalendarForm } from '../hooks/useDialogSubmission';
import type { DateRange, SubPeriod } from '../types/calendar';
import { formatFrDay, toDateInputValue } from '../utils/calendarDates';
import { dayRanges, initialSubPeriodForm, validateSubPeriodForm } from '../utils/periodForm';
import { CalendarDialog, DateRangeFields } from './CalendarDialog';

export interface SubPeriodFormModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (id: string, dates: { startDate: string; endDate: string }) => Promise<void>;
  subPeriod: SubPeriod | null | undefined;
  parentName: string;
  parentDates: DateRange;
  siblingSubPeriods?: SubPeriod[];
}

const NO_SIBLINGS: SubPeriod[] = [];

export function SubPeriodFormModal({
  isOpen,
  onClose,
  onSubmit,
  subPeriod,
  parentName,
  parentDates,
  siblingSubPeriods = NO_SIBLINGS,
}: SubPeriodFormModalProps) {
  const { form, setForm, submitting, message, submit } = useCalendarForm(
    isOpen,
    subPeriod?.id ?? '',
    () => initialSubPeriodForm(subPeriod),
    onClose,
  );

  const greyed = useMemo(
    () => dayRanges(siblingSubPeriods.filter((s) => s.id !== subPeriod?.id)),
    [siblingSubPeriods, subPeriod?.id],
  );
  const parentStart = toDateInputValue(parentDates.startDate) ?? undefined;
  const parentEnd = toDateInputValue(parentDates.endDate) ?? undefined;

  if (!isOpen || !subPeriod) return null;

  return (
    <CalendarDialog
      onClose={onClose}
      submitting={submitting}
      title={subPeriod.name}
      icon={<CalendarCheck className="h-5 w-5 text-lime-600 dark:text-lime-400" aria-hidden="true" />}
      message={message}
      onSubmit={() =>
        void submit(
          () => validateSubPeriodForm(form, subPeriod.id, parentName, parentDates, siblingSubPeriods),
          () => onSubmit(subPeriod.id, form),
        )
      }
      tone="bg-lime-600 hover:bg-lime-700"
    >
      <p className="rounded-lg bg-lime-50 px-3 py-2 text-sm text-lime-800 dark:bg-lime-900/20 dark:text-lime-300">
        {parentName} : {formatFrDay(parentDates.startDate)} — {formatFrDay(parentDates.endDate)}
      </p>
      <DateRangeFields
        startDate={form.startDate}
        endDate={form.endDate}
        onStart={(startDate) => setForm((f) => ({ ...f, startDate }))}
        onEnd={(endDate) => setForm((f) => ({ ...f, endDate }))}
        startMin={parentStart}
        startMax={parentEnd}
        endMin={form.startDate || parentStart}
        endMax={parentEnd}
        disabledRanges={greyed}
      />
    </CalendarDialog>
  );
}
