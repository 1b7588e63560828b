import type { AcademicYearNode, SubPeriodNode } from '../../../app/graphql/operations/calendar';

export type GradingPeriodType = 'TRIMESTRE' | 'SEMESTRE';
export type GradingPeriodStatus = 'UPCOMING' | 'GRADE_ENTRY' | 'VALIDATION';
export type CalendarFilter = 'ALL' | GradingPeriodType;

/** A grading period of the grades page: one sub-period of a term or semester of the current year. */
export interface GradingPeriod {
  id: string;
  schoolId: string;
  academicYearId: string;
  name: string;
  shortName: string;
  type: GradingPeriodType;
  order: number;
  startDate: Date;
  endDate: Date;
  gradeEntryDeadline: Date;
  preValidationDeadline: Date;
  finalValidationDeadline: Date;
  termId?: string;
  semesterId?: string;
  status: GradingPeriodStatus;
  isLocked: boolean;
  createdAt: Date;
  updatedAt: Date;
}

/** The fields of an academic year that the periods are derived from. */
export type PeriodSourceYear = Pick<AcademicYearNode, 'id' | 'isCurrent'> & {
  schoolId?: string | null;
  createdAt?: string | null;
  updatedAt?: string | null;
  terms?: PeriodSourceDivision[] | null;
  semesters?: PeriodSourceDivision[] | null;
};

/** A term or a semester of the year. */
export interface PeriodSourceDivision {
  startDate?: string | null;
  subPeriods?: PeriodSourceSubPeriod[] | null;
}

export type PeriodSourceSubPeriod = Pick<SubPeriodNode, 'id' | 'name' | 'startDate' | 'endDate'> & {
  order?: number | null;
  termId?: string | null;
  semesterId?: string | null;
};

export function toGradingPeriod(
  subPeriod: PeriodSourceSubPeriod,
  year: PeriodSourceYear,
  type: GradingPeriodType,
  now: Date,
): GradingPeriod {
  const startDate = new Date(subPeriod.startDate);
  const endDate = new Date(subPeriod.endDate);
  const ended = endDate.getTime() < now.getTime();
  const status: GradingPeriodStatus =
    startDate.getTime() > now.getTime() ? 'UPCOMING' : ended ? 'VALIDATION' : 'GRADE_ENTRY';
  const period: GradingPeriod = {
    id: subPeriod.id,
    schoolId: year.schoolId ?? '',
    academicYearId: year.id,
    name: subPeriod.name,
    shortName: subPeriod.name,
    type,
    order: subPeriod.order ?? 0,
    startDate,
    endDate,
    gradeEntryDeadline: endDate,
    preValidationDeadline: endDate,
    finalValidationDeadline: endDate,
    status,
    isLocked: ended,
    createdAt: year.createdAt ? new Date(year.createdAt) : now,
    updatedAt: year.updatedAt ? new Date(year.updatedAt) : now,
  };
  if (subPeriod.termId != null) period.termId = subPeriod.termId;
  if (subPeriod.semesterId != null) period.semesterId = subPeriod.semesterId;
  return period;
}

const timeOf = (text: string | null | undefined) => {
  const time = text ? new Date(text).getTime() : NaN;
  return Number.isNaN(time) ? Infinity : time;
};

/**
 * Every sub-period of the current year(s), in calendar order: by the start of its term or
 * semester, then by its rank inside it (`order` counts within one term only), then by its own
 * start; ties keep the order of terms before semesters.
 */
export function buildGradingPeriods(
  academicYears: readonly PeriodSourceYear[] | null | undefined,
  now: Date = new Date(),
): GradingPeriod[] {
  if (!academicYears) return [];
  const entries: { period: GradingPeriod; divisionStart: number; seq: number }[] = [];
  const add = (
    divisions: readonly PeriodSourceDivision[] | null | undefined,
    year: PeriodSourceYear,
    type: GradingPeriodType,
  ) => {
    for (const division of divisions ?? []) {
      // A division without a readable start takes that of its earliest sub-period.
      const own = timeOf(division.startDate);
      const subs = division.subPeriods ?? [];
      const divisionStart = Number.isFinite(own)
        ? own
        : Math.min(Infinity, ...subs.map((sp) => timeOf(sp.startDate)));
      for (const sp of subs)
        entries.push({ period: toGradingPeriod(sp, year, type, now), divisionStart, seq: entries.length });
    }
  };
  for (const year of academicYears) {
    if (year.isCurrent !== true) continue;
    add(year.terms, year, 'TRIMESTRE');
    add(year.semesters, year, 'SEMESTRE');
  }
  const byStart = (a: number, b: number) => (a === b ? 0 : a < b ? -1 : 1);
  return entries
    .sort(
      (a, b) =>
        byStart(a.divisionStart, b.divisionStart) ||
        a.period.order - b.period.order ||
        byStart(a.period.startDate.getTime(), b.period.startDate.getTime()) ||
        a.seq - b.seq,
    )
    .map((entry) => entry.period);
}

const hasStarted = (period: GradingPeriod, now: Date) => period.startDate.getTime() <= now.getTime();

/** The period to open on: the first started one still in grade entry, else the last started, else the first. */
export function getCurrentPeriodId(periods: readonly GradingPeriod[], now: Date = new Date()): string {
  const started = periods.filter((p) => hasStarted(p, now));
  if (started.length === 0) return periods[0]?.id ?? '';
  return (started.find((p) => p.status === 'GRADE_ENTRY') ?? started[started.length - 1]).id;
}

/** The distinct period types, in order of first appearance. */
export function getPeriodTypes(periods: readonly GradingPeriod[]): GradingPeriodType[] {
  const types: GradingPeriodType[] = [];
  for (const p of periods) if (!types.includes(p.type)) types.push(p.type);
  return types;
}

/** The periods offered as buttons: those started at derivation time, of the chosen calendar. */
export function getVisiblePeriods(
  periods: readonly GradingPeriod[],
  filter: CalendarFilter,
): GradingPeriod[] {
  return periods.filter((p) => p.status !== 'UPCOMING' && (filter === 'ALL' || p.type === filter));
}

/** The period the header and the validation and report-card tabs follow. */
export function getDisplayedPeriod(
  periods: readonly GradingPeriod[],
  visible: readonly GradingPeriod[],
  selectedId: string,
): GradingPeriod | null {
  return visible.find((p) => p.id === selectedId) ?? visible[visible.length - 1] ?? periods[0] ?? null;
}
