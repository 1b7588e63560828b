import type {
  DateRange,
  DayRange,
  ExamPeriod,
  ExamPeriodPayload,
  ExamType,
  Holiday,
  HolidayPayload,
  HolidayType,
  NationalExamType,
  Period,
  SubPeriod,
} from '../types/calendar';
import { dayAfter, formatFrDay, parseDate, toDateInputValue } from './calendarDates';
import { dayRanges } from './periodForm';

export const HOLIDAY_TYPE_VALUES: readonly HolidayType[] = ['VACANCES', 'FERIE', 'EXAMEN', 'PEDAGOGIQUE'];

export const HOLIDAY_SUGGESTIONS: readonly { name: string; type: HolidayType }[] = [
  { name: 'Vacances de Noël', type: 'VACANCES' },
  { name: 'Vacances de Pâques', type: 'VACANCES' },
  { name: 'Grandes Vacances', type: 'VACANCES' },
  { name: "Fête de l'Indépendance (30 juin)", type: 'FERIE' },
  { name: "Jour de l'An", type: 'FERIE' },
  { name: 'Fête du Travail (1er mai)', type: 'FERIE' },
];

export const TERM_EXAM_NAMES = [
  'Examen du 1er Trimestre',
  'Examen du 2ème Trimestre',
  'Examen du 3ème Trimestre',
];
export const SEMESTER_EXAM_NAMES = ['Examen du 1er Semestre', 'Examen du 2ème Semestre'];

export const NATIONAL_EXAMS: readonly { value: NationalExamType; label: string; description: string }[] = [
  { value: 'ENAFEP', label: 'ENAFEP', description: 'Fin du cycle primaire (6ème année)' },
  { value: 'TENASOSP', label: 'TENASOSP', description: 'Fin du cycle intermédiaire (8ème année)' },
  { value: 'EXETAT', label: 'Exétat', description: 'Fin du cycle terminal (1ère année terminale)' },
];

const isHolidayType = (t: unknown): t is HolidayType => HOLIDAY_TYPE_VALUES.includes(t as HolidayType);
const isExamType = (t: unknown): t is ExamType => t === 'TRIMESTER' || t === 'SEMESTER' || t === 'NATIONAL';
const isNational = (t: unknown): t is NationalExamType => NATIONAL_EXAMS.some((n) => n.value === t);

// ---- holidays ----------------------------------------------------------------

export function initialHolidayForm(
  holiday: Holiday | null | undefined,
  academicYearId: string,
): HolidayPayload {
  if (holiday) {
    return {
      name: holiday.name,
      startDate: toDateInputValue(holiday.startDate) ?? '',
      endDate: toDateInputValue(holiday.endDate) ?? '',
      type: isHolidayType(holiday.type) ? holiday.type : 'VACANCES',
      isRecurrent: holiday.isRecurrent === true,
      description: holiday.description ?? '',
      academicYearId,
    };
  }
  return {
    name: '',
    startDate: '',
    endDate: '',
    type: 'VACANCES',
    isRecurrent: false,
    description: '',
    academicYearId,
  };
}

/** A chosen start also fills an empty end with the same day. */
export function withStart<T extends { startDate: string; endDate: string }>(form: T, startDate: string): T {
  return { ...form, startDate, endDate: form.endDate === '' ? startDate : form.endDate };
}

/** Rules shared by holidays and exam periods: a range of one day or more. */
function checkDates(startDate: string, endDate: string): string | null {
  if (!startDate || !endDate) return 'Les dates de début et de fin sont requises';
  const start = parseDate(startDate);
  const end = parseDate(endDate);
  if (!start || !end) return 'Les dates saisies sont invalides';
  if (toDateInputValue(startDate)! > toDateInputValue(endDate)!) {
    return 'La date de début doit être antérieure ou égale à la date de fin';
  }
  return null;
}

function outsideYear(form: { startDate: string; endDate: string }, yearDates: DateRange | null | undefined) {
  const yearStart = toDateInputValue(yearDates?.startDate);
  const yearEnd = toDateInputValue(yearDates?.endDate);
  if (!yearStart || !yearEnd) return false;
  return toDateInputValue(form.startDate)! < yearStart || toDateInputValue(form.endDate)! > yearEnd;
}

export function validateHolidayForm(
  form: HolidayPayload,
  yearDates: DateRange | null | undefined,
): string | null {
  if (form.name.trim() === '') return 'Le nom est requis';
  const dates = checkDates(form.startDate, form.endDate);
  if (dates) return dates;
  if (outsideYear(form, yearDates)) return "Les dates doivent être comprises dans l'année scolaire";
  return null;
}

// ---- exam periods -------------------------------------------------------------

export interface ExamStartBound {
  /** yyyy-MM-dd: the first day an exam may start */
  bound: string;
  subPeriod: SubPeriod;
}

/**
 * The day after the end of the parent's last evaluation period (the highest
 * order among the sub-periods that have an end), or null when none has one.
 */
export function findExamStartBound(
  parent: Pick<Period, 'subPeriods'> | null | undefined,
): ExamStartBound | null {
  let last: SubPeriod | null = null;
  for (const sp of parent?.subPeriods ?? []) {
    if (!parseDate(sp.endDate)) continue;
    if (!last || sp.order > last.order) last = sp;
  }
  const bound = last ? dayAfter(last.endDate) : null;
  return last && bound ? { bound, subPeriod: last } : null;
}

export function initialExamForm(
  examPeriod: ExamPeriod | null | undefined,
  academicYearId: string,
  terms: readonly Period[],
  semesters: readonly Period[],
): ExamPeriodPayload {
  if (examPeriod) {
    return {
      name: examPeriod.name,
      startDate: toDateInputValue(examPeriod.startDate) ?? '',
      endDate: toDateInputValue(examPeriod.endDate) ?? '',
      type: isExamType(examPeriod.type) ? examPeriod.type : 'NATIONAL',
      termId: examPeriod.termId || undefined,
      semesterId: examPeriod.semesterId || undefined,
      nationalExamType: isNational(examPeriod.nationalExamType) ? examPeriod.nationalExamType : undefined,
      description: examPeriod.description ?? '',
      academicYearId,
    };
  }
  return {
    name: '',
    startDate: '',
    endDate: '',
    type: terms.length > 0 ? 'TRIMESTER' : semesters.length > 0 ? 'SEMESTER' : 'NATIONAL',
    description: '',
    academicYearId,
  };
}

/** A type keeps only its own link and empties the name; the dates stay. */
export function withExamType(form: ExamPeriodPayload, type: ExamType): ExamPeriodPayload {
  return {
    ...form,
    type,
    name: '',
    termId: type === 'TRIMESTER' ? form.termId : undefined,
    semesterId: type === 'SEMESTER' ? form.semesterId : undefined,
    nationalExamType: type === 'NATIONAL' ? form.nationalExamType : undefined,
  };
}

/** Choosing a term or semester dates the exam from its start bound (else its start) to its end. */
export function withExamParent(
  form: ExamPeriodPayload,
  field: 'termId' | 'semesterId',
  parent: Period | undefined,
): ExamPeriodPayload {
  if (!parent) return form;
  const bound = findExamStartBound(parent);
  return {
    ...form,
    [field]: parent.id,
    startDate: bound?.bound ?? toDateInputValue(parent.startDate) ?? '',
    endDate: toDateInputValue(parent.endDate) ?? '',
  };
}

export function withNationalExam(
  form: ExamPeriodPayload,
  value: NationalExamType,
  now: Date = new Date(),
): ExamPeriodPayload {
  const exam = NATIONAL_EXAMS.find((n) => n.value === value)!;
  return { ...form, nationalExamType: value, name: `${exam.label} ${now.getFullYear()}` };
}

/** The linked term or semester of a TRIMESTER or SEMESTER exam. */
export function examParent(
  form: Pick<ExamPeriodPayload, 'type' | 'termId' | 'semesterId'>,
  terms: readonly Period[],
  semesters: readonly Period[],
): Period | undefined {
  if (form.type === 'TRIMESTER') return terms.find((t) => t.id === form.termId);
  if (form.type === 'SEMESTER') return semesters.find((s) => s.id === form.semesterId);
  return undefined;
}

export function examGreyedRanges(parent: Period | undefined): DayRange[] {
  return parent ? dayRanges(parent.subPeriods) : [];
}

export function validateExamForm(
  form: ExamPeriodPayload,
  yearDates: DateRange | null | undefined,
  terms: readonly Period[],
  semesters: readonly Period[],
): string | null {
  if (form.name.trim() === '') return 'Le nom est requis';
  const dates = checkDates(form.startDate, form.endDate);
  if (dates) return dates;
  if (form.type === 'TRIMESTER' && !form.termId) return 'Veuillez sélectionner un trimestre';
  if (form.type === 'SEMESTER' && !form.semesterId) return 'Veuillez sélectionner un semestre';
  if (form.type === 'NATIONAL' && !form.nationalExamType)
    return "Veuillez sélectionner le type d'examen national";
  if (form.type !== 'NATIONAL' && outsideYear(form, yearDates)) {
    return "Les dates doivent être comprises dans l'année scolaire";
  }
  const bound = findExamStartBound(examParent(form, terms, semesters));
  if (bound && toDateInputValue(form.startDate)! < bound.bound) {
    return `L'examen doit commencer après la fin de la dernière période d'évaluation « ${bound.subPeriod.name} » (${formatFrDay(bound.subPeriod.endDate)})`;
  }
  return null;
}

/** The request input: unset links are left out. */
export function examInput(form: ExamPeriodPayload): Partial<ExamPeriodPayload> {
  const input: Partial<ExamPeriodPayload> = { ...form };
  for (const key of ['termId', 'semesterId', 'nationalExamType'] as const) {
    if (!input[key]) delete input[key];
  }
  return input;
}
