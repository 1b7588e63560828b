// The calendar's operations, over its rules.
import { badInput } from '../../resolvers.mjs';
import { stored, frDate, overlaps, rangeOf, notFound, forbidden, readRange } from './records.mjs';
import { calendarRules } from './rules.mjs';

export function createResolvers(service) {
  const {
    db,
    now,
    newId,
    requireUser,
    yearsOf,
    findYear,
    findIn,
    checkYear,
    makeCurrent,
    checkYearContents,
    createPeriod,
    updatePeriod,
    deletePeriod,
    checkHoliday,
    checkExam,
    statsOf,
    deleted,
  } = calendarRules(service);

  return {
    Query: {
      academicYearStats: (_s, { academicYearId }, ctx) => {
        const user = requireUser(ctx);
        const year = yearsOf(user).find((y) => y.id === academicYearId);
        return year ? statsOf(year) : null;
      },
    },
    Mutation: {
      createAcademicYear: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        if (input.schoolId !== user.schoolId) throw forbidden();
        const range = checkYear(user, input);
        const at = now();
        const year = {
          id: newId('ay'),
          name: input.name,
          schoolId: user.schoolId,
          startDate: stored(range.start),
          endDate: stored(range.end),
          isCurrent: false,
          createdAt: at,
          updatedAt: at,
          terms: [],
          semesters: [],
          holidays: [],
          examPeriods: [],
        };
        db().academicYears.push(year);
        if (input.isCurrent === true) makeCurrent(user, year);
        return year;
      },
      updateAcademicYear: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const year = findYear(user, id);
        const candidate = {
          name: input.name ?? year.name,
          startDate: input.startDate ?? year.startDate,
          endDate: input.endDate ?? year.endDate,
        };
        const range = checkYear(user, candidate, year.id);
        checkYearContents(year, range);
        Object.assign(year, {
          name: candidate.name,
          startDate: stored(range.start),
          endDate: stored(range.end),
          updatedAt: now(),
        });
        if (input.isCurrent === true) makeCurrent(user, year);
        else if (input.isCurrent === false) year.isCurrent = false;
        return year;
      },
      deleteAcademicYear: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        const year = findYear(user, id);
        db().academicYears = db().academicYears.filter((y) => y.id !== year.id);
        return deleted('Année scolaire supprimée');
      },
      setCurrentAcademicYear: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        const year = findYear(user, id);
        makeCurrent(user, year);
        year.updatedAt = now();
        return year;
      },

      createTerm: (_s, { input }, ctx) => createPeriod('term', ctx, input),
      updateTerm: (_s, { id, input }, ctx) => updatePeriod('term', ctx, id, input),
      deleteTerm: (_s, { id }, ctx) => deletePeriod('term', ctx, id),
      createSemester: (_s, { input }, ctx) => createPeriod('semester', ctx, input),
      updateSemester: (_s, { id, input }, ctx) => updatePeriod('semester', ctx, id, input),
      deleteSemester: (_s, { id }, ctx) => deletePeriod('semester', ctx, id),

      updateSubPeriod: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        for (const year of yearsOf(user)) {
          for (const parent of [...year.terms, ...year.semesters]) {
            const subPeriod = parent.subPeriods.find((sp) => sp.id === id);
            if (!subPeriod) continue;
            const range = readRange(input.startDate, input.endDate, { strict: true });
            const bounds = rangeOf(parent);
            if (range.start < bounds.start || range.end > bounds.end) {
              throw badInput(`Les dates doivent être comprises dans le ${parent.name}`);
            }
            const clash = parent.subPeriods.find((sp) => {
              if (sp.id === subPeriod.id) return false;
              const r = rangeOf(sp);
              return r.start && r.end && overlaps(range, r);
            });
            if (clash) {
              const r = rangeOf(clash);
              throw badInput(
                `Les dates chevauchent « ${clash.name} » (${frDate(r.start)} — ${frDate(r.end)})`,
              );
            }
            subPeriod.startDate = stored(range.start);
            subPeriod.endDate = stored(range.end);
            return subPeriod;
          }
        }
        throw notFound('Période introuvable');
      },

      createHoliday: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const year = findYear(user, input.academicYearId);
        const range = checkHoliday(year, input);
        const at = now();
        const holiday = {
          id: newId('hol'),
          name: input.name,
          startDate: stored(range.start),
          endDate: stored(range.end),
          type: input.type,
          isRecurrent: input.isRecurrent === true,
          description: input.description ?? '',
          academicYearId: year.id,
          createdAt: at,
          updatedAt: at,
        };
        year.holidays.push(holiday);
        return holiday;
      },
      updateHoliday: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const { year, record } = findIn(user, 'holidays', id, 'Congé introuvable');
        const candidate = {
          name: input.name ?? record.name,
          startDate: input.startDate ?? record.startDate,
          endDate: input.endDate ?? record.endDate,
          type: input.type ?? record.type,
        };
        const range = checkHoliday(year, candidate);
        Object.assign(record, {
          name: candidate.name,
          type: candidate.type,
          startDate: stored(range.start),
          endDate: stored(range.end),
          isRecurrent: input.isRecurrent ?? record.isRecurrent,
          description: input.description ?? record.description,
          updatedAt: now(),
        });
        return record;
      },
      deleteHoliday: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        const { year, record } = findIn(user, 'holidays', id, 'Congé introuvable');
        year.holidays = year.holidays.filter((h) => h.id !== record.id);
        return deleted('Congé supprimé');
      },

      createExamPeriod: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const year = findYear(user, input.academicYearId);
        const { range, links } = checkExam(year, input);
        const at = now();
        const exam = {
          id: newId('exm'),
          name: input.name,
          startDate: stored(range.start),
          endDate: stored(range.end),
          type: input.type,
          ...links,
          description: input.description ?? '',
          academicYearId: year.id,
          createdAt: at,
          updatedAt: at,
        };
        year.examPeriods.push(exam);
        return exam;
      },
      updateExamPeriod: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const { year, record } = findIn(user, 'examPeriods', id, "Période d'examen introuvable");
        const candidate = {
          name: input.name ?? record.name,
          startDate: input.startDate ?? record.startDate,
          endDate: input.endDate ?? record.endDate,
          type: input.type ?? record.type,
          termId: input.termId ?? record.termId,
          semesterId: input.semesterId ?? record.semesterId,
          nationalExamType: input.nationalExamType ?? record.nationalExamType,
        };
        const { range, links } = checkExam(year, candidate);
        Object.assign(record, {
          name: candidate.name,
          type: candidate.type,
          startDate: stored(range.start),
          endDate: stored(range.end),
          ...links,
          description: input.description ?? record.description,
          updatedAt: now(),
        });
        return record;
      },
      deleteExamPeriod: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        const { year, record } = findIn(user, 'examPeriods', id, "Période d'examen introuvable");
        year.examPeriods = year.examPeriods.filter((e) => e.id !== record.id);
        return deleted("Période d'examen supprimée");
      },
    },
  };
}
