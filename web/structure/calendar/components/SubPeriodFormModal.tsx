import { CalendarCheck } from 'lucide-react';
import { useMemo, useState } from 'react';
import { DateInput } from '../../../app/components/DateInput';
import { useDialogSubmission, useResetOn } from '../hooks/useDialogSubmission';
import type { DateRange, SubPeriod } from '../types/calendar';
import { formatFrDay, toDateInputValue } from '../utils/calendarDates';
import { dayRanges, initialSubPeriodForm, validateSubPeriodForm } from '../utils/periodForm';
import { CalendarDialog, DialogButtons } from './CalendarDialog';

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
  const [form, setForm] = useState(() => initialSubPeriodForm(subPeriod));
  const { submitting, message, setMessage, submit } = useDialogSubmission(onClose);

  useResetOn(`${isOpen}|${subPeriod?.id ?? ''}`, () => {
    if (!isOpen) return;
    setForm(initialSubPeriodForm(subPeriod));
    setMessage(null);
  });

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
      blockEscape={submitting}
      title={subPeriod.name}
      icon={<CalendarCheck className="h-5 w-5 text-lime-600 dark:text-lime-400" aria-hidden="true" />}
      message={message}
      onSubmit={() =>
        void submit(
          () => validateSubPeriodForm(form, subPeriod.id, parentName, parentDates, siblingSubPeriods),
          () => onSubmit(subPeriod.id, form),
        )
      }
      footer={
        <DialogButtons
          onCancel={onClose}
          submitting={submitting}
          submitText="Enregistrer"
          tone="bg-lime-600 hover:bg-lime-700"
        />
      }
    >
      <p className="rounded-lg bg-lime-50 px-3 py-2 text-sm text-lime-800 dark:bg-lime-900/20 dark:text-lime-300">
        {parentName} : {formatFrDay(parentDates.startDate)} — {formatFrDay(parentDates.endDate)}
      </p>
      <div className="grid grid-cols-2 gap-4">
        <DateInput
          label="Date de début"
          placeholder="Sélectionner"
          required
          value={form.startDate}
          onChange={(startDate) => setForm((f) => ({ ...f, startDate }))}
          min={parentStart}
          max={parentEnd}
          disabledRanges={greyed}
        />
        <DateInput
          label="Date de fin"
          placeholder="Sélectionner"
          required
          value={form.endDate}
          onChange={(endDate) => setForm((f) => ({ ...f, endDate }))}
          min={form.startDate || parentStart}
          max={parentEnd}
          disabledRanges={greyed}
        />
      </div>
    </CalendarDialog>
  );
}
