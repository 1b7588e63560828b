import { CalendarRange } from 'lucide-react';
import { useMemo } from 'react';
import { useCalendarForm } from '../hooks/useDialogSubmission';
import type { DateRange, Period, PeriodKind, PeriodPayload } from '../types/calendar';
import { formatFrDay, toDateInputValue } from '../utils/calendarDates';
import {
  initialPeriodForm,
  KIND_WORD,
  PERIOD_NAME_OPTIONS,
  periodLists,
  validatePeriodForm,
} from '../utils/periodForm';
import { CalendarDialog, DateRangeFields, FIELD_CLASS, LABEL_CLASS } from './CalendarDialog';

export interface PeriodFormModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (payload: PeriodPayload) => Promise<void>;
  period?: Period | null;
  type: PeriodKind;
  academicYearId: string;
  academicYearDates?: DateRange | null;
  existingPeriods?: Period[];
}

const NO_PERIODS: Period[] = [];

export function PeriodFormModal({
  isOpen,
  onClose,
  onSubmit,
  period,
  type,
  academicYearId,
  academicYearDates,
  existingPeriods = NO_PERIODS,
}: PeriodFormModalProps) {
  const editing = Boolean(period);
  const kind = KIND_WORD[type].toLowerCase();
  const { form, setForm, submitting, message, submit } = useCalendarForm<PeriodPayload>(
    isOpen,
    `${period?.id ?? ''}|${type}|${academicYearId}`,
    () => initialPeriodForm(type, period, academicYearId, academicYearDates, existingPeriods),
    onClose,
  );

  const lists = useMemo(
    () => periodLists(type, existingPeriods, period?.id),
    [type, existingPeriods, period?.id],
  );
  const yearStart = toDateInputValue(academicYearDates?.startDate) ?? undefined;
  const yearEnd = toDateInputValue(academicYearDates?.endDate) ?? undefined;

  if (!isOpen) return null;

  const noFreeName = !editing && lists.freeNames.length === 0;
  const tone = type === 'term' ? 'indigo' : 'teal';

  return (
    <CalendarDialog
      onClose={onClose}
      submitting={submitting}
      title={editing ? `Modifier le ${kind}` : `Nouveau ${kind}`}
      icon={
        <CalendarRange
          className={`h-5 w-5 ${type === 'term' ? 'text-indigo-600 dark:text-indigo-400' : 'text-teal-600 dark:text-teal-400'}`}
          aria-hidden="true"
        />
      }
      message={message}
      onSubmit={() =>
        void submit(
          () => validatePeriodForm(form, academicYearDates, existingPeriods, period?.id),
          () => onSubmit(form),
        )
      }
      submitText={editing ? 'Enregistrer' : 'Créer'}
      tone={tone === 'indigo' ? 'bg-indigo-600 hover:bg-indigo-700' : 'bg-teal-600 hover:bg-teal-700'}
    >
      <div>
        <label htmlFor="period-name" className={LABEL_CLASS}>
          Nom du {kind} <span className="text-red-500">*</span>
        </label>
        {noFreeName ? (
          <p className="rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-800 dark:bg-amber-900/20 dark:text-amber-300">
            Tous les {kind}s ont déjà été créés pour cette année scolaire.
          </p>
        ) : (
          <select
            id="period-name"
            required
            disabled={editing}
            value={form.name}
            onChange={(e) => setForm({ ...form, name: e.target.value })}
            className={FIELD_CLASS}
          >
            {PERIOD_NAME_OPTIONS[type].map((name) => {
              const used = lists.usedNames.includes(name);
              return (
                <option key={name} value={name} disabled={used}>
                  {used ? `${name} (déjà créé)` : name}
                </option>
              );
            })}
          </select>
        )}
        {editing && (
          <p className="mt-1 text-xs text-gray-500 dark:text-gray-400">
            Le nom ne peut pas être modifié en édition.
          </p>
        )}
      </div>
      <DateRangeFields
        startDate={form.startDate}
        endDate={form.endDate}
        onStart={(startDate) => setForm((f) => ({ ...f, startDate }))}
        onEnd={(endDate) => setForm((f) => ({ ...f, endDate }))}
        startMin={yearStart}
        startMax={yearEnd}
        endMin={form.startDate || undefined}
        endMax={yearEnd}
        disabledRanges={lists.takenRanges}
      />
      {yearStart && yearEnd && (
        <p className="text-xs text-gray-500 dark:text-gray-400">
          Les dates doivent être comprises entre le {formatFrDay(yearStart)} et le {formatFrDay(yearEnd)}.
        </p>
      )}
    </CalendarDialog>
  );
}
