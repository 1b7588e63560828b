import { Calendar } from 'lucide-react';
import { useCalendarForm } from '../hooks/useDialogSubmission';
import type { AcademicYear, AcademicYearPayload } from '../types/calendar';
import { initialYearForm, validateYearForm, withDate } from '../utils/yearForm';
import { CalendarDialog, DateRangeFields, FIELD_CLASS, LABEL_CLASS } from './CalendarDialog';

export interface AcademicYearFormModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (payload: AcademicYearPayload) => Promise<void>;
  academicYear?: AcademicYear | null;
  schoolId: string;
}

export function AcademicYearFormModal({
  isOpen,
  onClose,
  onSubmit,
  academicYear,
  schoolId,
}: AcademicYearFormModalProps) {
  const editing = Boolean(academicYear);
  const { form, setForm, submitting, message, submit } = useCalendarForm(
    isOpen,
    '',
    () => initialYearForm(academicYear, schoolId),
    onClose,
  );

  if (!isOpen) return null;

  const changeDate = (field: 'startDate' | 'endDate', value: string) =>
    setForm((current) => withDate(current, field, value, !editing));

  return (
    <CalendarDialog
      onClose={onClose}
      submitting={submitting}
      title={editing ? "Modifier l'année scolaire" : 'Nouvelle année scolaire'}
      icon={<Calendar className="h-5 w-5 text-blue-600 dark:text-blue-400" aria-hidden="true" />}
      message={message}
      onSubmit={() =>
        void submit(
          () => validateYearForm(form),
          () => onSubmit(form),
        )
      }
      submitText={editing ? 'Enregistrer' : 'Créer'}
      tone="bg-blue-600 hover:bg-blue-700"
    >
      <div>
        <label htmlFor="academic-year-name" className={LABEL_CLASS}>
          Nom de l'année
        </label>
        <input
          id="academic-year-name"
          type="text"
          required
          placeholder="2024-2025"
          value={form.name}
          onChange={(e) => setForm({ ...form, name: e.target.value })}
          className={FIELD_CLASS}
        />
      </div>
      <DateRangeFields
        startDate={form.startDate}
        endDate={form.endDate}
        onStart={(value) => changeDate('startDate', value)}
        onEnd={(value) => changeDate('endDate', value)}
      />
      <label className="flex items-center gap-2 text-sm text-gray-700 dark:text-gray-300">
        <input
          type="checkbox"
          checked={form.isCurrent}
          onChange={(e) => setForm({ ...form, isCurrent: e.target.checked })}
          className="h-4 w-4 rounded border-gray-300 text-blue-600"
        />
        Définir comme année scolaire courante
      </label>
    </CalendarDialog>
  );
}
