import { TreePalm } from 'lucide-react';
import { useCalendarForm } from '../hooks/useDialogSubmission';
import type { DateRange, Holiday, HolidayPayload } from '../types/calendar';
import { toDateInputValue } from '../utils/calendarDates';
import {
  HOLIDAY_SUGGESTIONS,
  initialHolidayForm,
  validateHolidayForm,
  withStart,
} from '../utils/holidayExamForm';
import { CalendarDialog, DateRangeFields, FIELD_CLASS, LABEL_CLASS } from './CalendarDialog';
import { HOLIDAY_TYPES } from './calendarStyles';

export interface HolidayFormModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (payload: HolidayPayload) => Promise<void>;
  holiday?: Holiday | null;
  academicYearId: string;
  academicYearDates?: DateRange | null;
}

export function HolidayFormModal({
  isOpen,
  onClose,
  onSubmit,
  holiday,
  academicYearId,
  academicYearDates,
}: HolidayFormModalProps) {
  const editing = Boolean(holiday);
  const { form, setForm, submitting, message, submit } = useCalendarForm(
    isOpen,
    `${holiday?.id ?? ''}|${academicYearId}`,
    () => initialHolidayForm(holiday, academicYearId),
    onClose,
  );

  if (!isOpen) return null;

  const yearStart = toDateInputValue(academicYearDates?.startDate) ?? undefined;
  const yearEnd = toDateInputValue(academicYearDates?.endDate) ?? undefined;

  return (
    <CalendarDialog
      onClose={onClose}
      size="lg"
      submitting={submitting}
      title={editing ? 'Modifier le congé' : 'Nouveau congé'}
      icon={<TreePalm className="h-5 w-5 text-amber-500" aria-hidden="true" />}
      message={message}
      onSubmit={() =>
        void submit(
          () => validateHolidayForm(form, academicYearDates),
          () => onSubmit(form),
        )
      }
      submitText={editing ? 'Enregistrer' : 'Créer'}
      tone="bg-amber-500 hover:bg-amber-600"
    >
      {!editing && (
        <div>
          <p className={LABEL_CLASS}>Suggestions</p>
          <div className="flex flex-wrap gap-2">
            {HOLIDAY_SUGGESTIONS.map((s) => (
              <button
                key={s.name}
                type="button"
                onClick={() => setForm({ ...form, name: s.name, type: s.type })}
                className="rounded-full border border-amber-200 bg-amber-50 px-3 py-1 text-xs text-amber-800 transition-colors hover:bg-amber-100 dark:border-amber-800 dark:bg-amber-900/20 dark:text-amber-300"
              >
                {s.name}
              </button>
            ))}
          </div>
        </div>
      )}
      <div>
        <label htmlFor="holiday-name" className={LABEL_CLASS}>
          Nom du congé
        </label>
        <input
          id="holiday-name"
          type="text"
          required
          placeholder="Vacances de Noël"
          value={form.name}
          onChange={(e) => setForm({ ...form, name: e.target.value })}
          className={FIELD_CLASS}
        />
      </div>
      <div>
        <p className={LABEL_CLASS}>Type</p>
        <div className="grid grid-cols-2 gap-2" role="group" aria-label="Type">
          {HOLIDAY_TYPES.map(({ value, label, icon: Icon, color }) => (
            <button
              key={value}
              type="button"
              aria-pressed={form.type === value}
              onClick={() => setForm({ ...form, type: value })}
              className={`flex items-center gap-2 rounded-lg border-2 px-3 py-2 text-left text-sm transition-colors ${
                form.type === value
                  ? 'border-amber-500 bg-amber-50 dark:bg-amber-900/20'
                  : 'border-gray-200 hover:border-gray-300 dark:border-gray-700'
              } text-gray-800 dark:text-gray-200`}
            >
              <Icon className={`h-4 w-4 ${color}`} aria-hidden="true" />
              {label}
            </button>
          ))}
        </div>
      </div>
      <DateRangeFields
        startDate={form.startDate}
        endDate={form.endDate}
        onStart={(startDate) => setForm((f) => withStart(f, startDate))}
        onEnd={(endDate) => setForm((f) => ({ ...f, endDate }))}
        startMin={yearStart}
        startMax={yearEnd}
        endMin={form.startDate || undefined}
        endMax={yearEnd}
      />
      <label className="flex items-center gap-2 text-sm text-gray-700 dark:text-gray-300">
        <input
          type="checkbox"
          checked={form.isRecurrent}
          onChange={(e) => setForm({ ...form, isRecurrent: e.target.checked })}
          className="h-4 w-4 rounded border-gray-300"
        />
        Récurrent chaque année (ex: jours fériés)
      </label>
    </CalendarDialog>
  );
}
