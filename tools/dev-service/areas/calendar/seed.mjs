import { PERIOD_NAMES, dayOf, stored, addDays } from './records.mjs';

/** Brings the seeded calendar to the service's own vocabulary and rules. */
export function seed(data) {
  for (const year of data.academicYears ?? []) {
    year.updatedAt ??= year.createdAt ?? null;
    year.terms.forEach((term, i) => {
      term.name = PERIOD_NAMES.term[i] ?? term.name;
      term.academicYearId = year.id;
      term.updatedAt ??= term.createdAt ?? null;
    });
    for (const semester of year.semesters) {
      semester.academicYearId = year.id;
      semester.updatedAt ??= semester.createdAt ?? null;
    }
    for (const holiday of year.holidays) {
      holiday.academicYearId = year.id;
      holiday.updatedAt ??= holiday.createdAt ?? null;
      holiday.description ??= '';
    }
    for (const exam of year.examPeriods) {
      if (exam.type === 'TRIMESTRIEL') exam.type = 'TRIMESTER';
      exam.academicYearId = year.id;
      exam.updatedAt ??= exam.createdAt ?? null;
      // The term's exams follow its last evaluation period.
      const term = year.terms.find((t) => t.id === exam.termId);
      const last = term?.subPeriods.at(-1);
      if (last && dayOf(last.endDate) >= dayOf(exam.startDate)) {
        last.endDate = stored(addDays(dayOf(exam.startDate), -3));
      }
    }
  }
}
