/** The school calendar as the page reads it; dates are ISO 8601 texts (a date alone or a date with a time). */

export interface SubPeriod {
  id: string;
  name: string;
  order: number;
  startDate?: string | null;
  endDate?: string | null;
  termId?: string | null;
  semesterId?: string | null;
}

export interface Period {
  id: string;
  name: string;
  startDate: string;
  endDate: string;
  createdAt?: string | null;
  subPeriods: SubPeriod[];
}

export type Term = Period;
export type Semester = Period;

export type PeriodKind = 'term' | 'semester';

export type HolidayType = 'VACANCES' | 'FERIE' | 'EXAMEN' | 'PEDAGOGIQUE';

export interface Holiday {
  id: string;
  name: string;
  startDate: string;
  endDate: string;
  type: HolidayType | string;
  isRecurrent?: boolean | null;
  description?: string | null;
  createdAt?: string | null;
}

export type ExamType = 'TRIMESTER' | 'SEMESTER' | 'NATIONAL';
export type NationalExamType = 'ENAFEP' | 'TENASOSP' | 'EXETAT';

export interface ExamPeriod {
  id: string;
  name: string;
  startDate: string;
  endDate: string;
  type: ExamType | string;
  termId?: string | null;
  semesterId?: string | null;
  nationalExamType?: NationalExamType | string | null;
  description?: string | null;
  createdAt?: string | null;
}

export interface AcademicYear {
  id: string;
  name: string;
  schoolId: string;
  startDate: string;
  endDate: string;
  isCurrent: boolean;
  createdAt?: string | null;
  updatedAt?: string | null;
  terms: Term[];
  semesters: Semester[];
  holidays: Holiday[];
  examPeriods: ExamPeriod[];
}

export interface AcademicYearStats {
  totalDays: number;
  daysPassed: number;
  daysRemaining: number;
  holidayDays: number;
  workingDays: number;
  progressPercent: number;
  currentTerm?: string | null;
  currentSemester?: string | null;
  termsCount: number;
  semestersCount: number;
  holidaysCount: number;
  examPeriodsCount: number;
  examDays: number;
  nextExamPeriod?: string | null;
  nextExamDate?: string | null;
  subPeriodsCount: number;
  subPeriodsWithDates: number;
  currentSubPeriod?: string | null;
}

export interface DateRange {
  startDate: string;
  endDate: string;
}

/** A range of days, both ends included, as yyyy-MM-dd. */
export interface DayRange {
  from: string;
  to: string;
}

// Payloads the dialogs hand to the page (dates as yyyy-MM-dd).

export interface AcademicYearPayload {
  name: string;
  startDate: string;
  endDate: string;
  isCurrent: boolean;
  schoolId: string;
}

export interface PeriodPayload {
  name: string;
  startDate: string;
  endDate: string;
  academicYearId: string;
}

export interface HolidayPayload {
  name: string;
  startDate: string;
  endDate: string;
  type: HolidayType;
  isRecurrent: boolean;
  description: string;
  academicYearId: string;
}

export interface ExamPeriodPayload {
  name: string;
  startDate: string;
  endDate: string;
  type: ExamType;
  termId?: string;
  semesterId?: string;
  nationalExamType?: NationalExamType;
  description: string;
  academicYearId: string;
}

export type DeletableItemType = 'term' | 'semester' | 'holiday' | 'examPeriod';

export interface ItemToDelete {
  type: DeletableItemType;
  id: string;
  name: string;
}
