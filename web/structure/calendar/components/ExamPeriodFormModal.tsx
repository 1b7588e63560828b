import { FileText } from 'lucide-react';
import { useMemo } from 'react';
import { useCalendarForm } from '../hooks/useDialogSubmission';
import type { DateRange, ExamPeriod, ExamPeriodPayload, Period } from '../types/calendar';
import { formatFrDay, toDateInputValue } from '../utils/calendarDates';
import {
  examGreyedRanges,
  examParent,
  findExamStartBound,
  initialExamForm,
  NATIONAL_EXAMS,
  SEMESTER_EXAM_NAMES,
  TERM_EXAM_NAMES,
  validateExamForm,
  withExamParent,
  withExamType,
  withNationalExam,
  withStart,
} from '../utils/holidayExamForm';
import { CalendarDialog, DateRangeFields, FIELD_CLASS, LABEL_CLASS } from './CalendarDialog';
import { EXAM_TYPES } from './calendarStyles';

export interface ExamPeriodFormModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (payload: ExamPeriodPayload) => Promise<void>;
  examPeriod?: ExamPeriod | null;
  academicYearId: string;
  academicYearDates?: DateRange | null;
  terms?: Period[];
  semesters?: Period[];
}

const NONE: Period[] = [];

export function ExamPeriodFormModal({
  isOpen,
  onClose,
  onSubmit,
  examPeriod,
  academicYearId,
  academicYearDates,
  terms = NONE,
  semesters = NONE,
}: ExamPeriodFormModalProps) {
  const editing = Boolean(examPeriod);
  const { form, setForm, submitting, message, submit } = useCalendarForm<ExamPeriodPayload>(
    isOpen,
    `${examPeriod?.id ?? ''}|${academicYearId}|${terms.length}|${semesters.length}`,
    () => initialExamForm(examPeriod, academicYearId, terms, semesters),
    onClose,
  );

  const parent = examParent(form, terms, semesters);
  const bound = useMemo(() => findExamStartBound(parent), [parent]);
  const greyed = useMemo(() => examGreyedRanges(parent), [parent]);

  if (!isOpen) return null;

  const yearStart = toDateInputValue(academicYearDates?.startDate) ?? undefined;
  const yearEnd = toDateInputValue(academicYearDates?.endDate) ?? undefined;
  const national = form.type === 'NATIONAL';
  const startMin = national ? undefined : (bound?.bound ?? yearStart);
  const endMin = form.startDate || (national ? undefined : (bound?.bound ?? undefined));
  const hasKind = { TRIMESTER: terms.length > 0, SEMESTER: semesters.length > 0, NATIONAL: true };

  return (
    <CalendarDialog
      onClose={onClose}
      size="lg"
      submitting={submitting}
      title={editing ? "Modifier la période d'examen" : "Nouvelle période d'examen"}
      icon={<FileText className="h-5 w-5 text-orange-500" aria-hidden="true" />}
      message={message}
      onSubmit={() =>
        void submit(
          () => validateExamForm(form, academicYearDates, terms, semesters),
          () => onSubmit(form),
        )
      }
      submitText={editing ? 'Enregistrer' : 'Créer'}
      tone="bg-orange-500 hover:bg-orange-600"
    >
      <div>
        <p className={LABEL_CLASS}>Type d'examen</p>
        <div className="grid grid-cols-3 gap-2" role="group" aria-label="Type d'examen">
          {EXAM_TYPES.map(({ value, label, icon: Icon }) => {
            const enabled = hasKind[value];
            return (
              <button
                key={value}
                type="button"
                disabled={!enabled}
                aria-pressed={form.type === value}
                title={
                  enabled ? undefined : `Aucun ${value === 'TRIMESTER' ? 'trimestre' : 'semestre'} défini`
                }
                onClick={() => setForm((f) => withExamType(f, value))}
                className={`flex flex-col items-center gap-1 rounded-lg border-2 px-2 py-3 text-center text-xs font-medium transition-colors disabled:cursor-not-allowed disabled:opacity-40 ${
                  form.type === value
                    ? 'border-orange-500 bg-orange-50 text-orange-800 dark:bg-orange-900/20 dark:text-orange-200'
                    : 'border-gray-200 text-gray-700 hover:border-gray-300 dark:border-gray-700 dark:text-gray-300'
                }`}
              >
                <Icon className="h-5 w-5 text-orange-500" aria-hidden="true" />
                {label}
              </button>
            );
          })}
        </div>
      </div>

      {form.type === 'TRIMESTER' && (
        <ParentAndName
          id="exam-term"
          parentLabel="Trimestre associé"
          placeholder="Sélectionner un trimestre"
          parents={terms}
          parentId={form.termId}
          onParent={(p) => setForm((f) => withExamParent(f, 'termId', p))}
          names={TERM_EXAM_NAMES}
          name={form.name}
          onName={(name) => setForm((f) => ({ ...f, name }))}
        />
      )}
      {form.type === 'SEMESTER' && (
        <ParentAndName
          id="exam-semester"
          parentLabel="Semestre associé"
          placeholder="Sélectionner un semestre"
          parents={semesters}
          parentId={form.semesterId}
          onParent={(p) => setForm((f) => withExamParent(f, 'semesterId', p))}
          names={SEMESTER_EXAM_NAMES}
          name={form.name}
          onName={(name) => setForm((f) => ({ ...f, name }))}
        />
      )}
      {national && (
        <>
          <div>
            <p className={LABEL_CLASS}>Type d'examen national</p>
            <div className="space-y-2" role="group" aria-label="Type d'examen national">
              {NATIONAL_EXAMS.map((exam) => (
                <button
                  key={exam.value}
                  type="button"
                  aria-pressed={form.nationalExamType === exam.value}
                  onClick={() => setForm((f) => withNationalExam(f, exam.value))}
                  className={`w-full rounded-lg border-2 px-3 py-2 text-left transition-colors ${
                    form.nationalExamType === exam.value
                      ? 'border-orange-500 bg-orange-50 dark:bg-orange-900/20'
                      : 'border-gray-200 hover:border-gray-300 dark:border-gray-700'
                  }`}
                >
                  <span className="block text-sm font-medium text-gray-900 dark:text-white">
                    {exam.label}
                  </span>
                  <span className="block text-xs text-gray-500 dark:text-gray-400">{exam.description}</span>
                </button>
              ))}
            </div>
          </div>
          {form.nationalExamType && (
            <div>
              <label htmlFor="exam-name" className={LABEL_CLASS}>
                Nom de l'examen
              </label>
              <input
                id="exam-name"
                type="text"
                required
                placeholder="ENAFEP 2025"
                value={form.name}
                onChange={(e) => setForm({ ...form, name: e.target.value })}
                className={FIELD_CLASS}
              />
            </div>
          )}
        </>
      )}

      <DateRangeFields
        startDate={form.startDate}
        endDate={form.endDate}
        onStart={(startDate) => setForm((f) => withStart(f, startDate))}
        onEnd={(endDate) => setForm((f) => ({ ...f, endDate }))}
        startMin={startMin}
        startMax={national ? undefined : yearEnd}
        endMin={endMin}
        endMax={national ? undefined : yearEnd}
        disabledRanges={greyed}
      />
      {bound && (
        <p className="rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800 dark:border-amber-800 dark:bg-amber-900/20 dark:text-amber-300">
          L'examen doit commencer après la « {bound.subPeriod.name} » ({formatFrDay(bound.subPeriod.endDate)})
        </p>
      )}
    </CalendarDialog>
  );
}

interface ParentAndNameProps {
  id: string;
  parentLabel: string;
  placeholder: string;
  parents: Period[];
  parentId: string | undefined;
  onParent: (parent: Period | undefined) => void;
  names: readonly string[];
  name: string;
  onName: (name: string) => void;
}

function ParentAndName({
  id,
  parentLabel,
  placeholder,
  parents,
  parentId,
  onParent,
  names,
  name,
  onName,
}: ParentAndNameProps) {
  return (
    <>
      <div>
        <label htmlFor={id} className={LABEL_CLASS}>
          {parentLabel}
        </label>
        {/* Marked, not natively required: the form's own rules name what is missing. */}
        <select
          id={id}
          aria-required="true"
          value={parentId ?? ''}
          onChange={(e) => onParent(parents.find((p) => p.id === e.target.value))}
          className={FIELD_CLASS}
        >
          <option value="">{placeholder}</option>
          {parents.map((p) => (
            <option key={p.id} value={p.id}>
              {p.name}
            </option>
          ))}
        </select>
      </div>
      <div>
        <label htmlFor={`${id}-name`} className={LABEL_CLASS}>
          Nom de l'examen
        </label>
        <select
          id={`${id}-name`}
          aria-required="true"
          value={name}
          onChange={(e) => onName(e.target.value)}
          className={FIELD_CLASS}
        >
          <option value="">Sélectionner un nom</option>
          {names.map((n) => (
            <option key={n} value={n}>
              {n}
            </option>
          ))}
        </select>
      </div>
    </>
  );
}
