// The service's own calendar rules, by name: one current year, terms or semesters per year
// (never both), dates inside their year, sub-periods made and removed with their parent,
// and the year's day statistics.
import { randomBytes } from 'node:crypto';
import { badInput, unauthenticated } from '../../resolvers.mjs';
import {
  PERIOD_NAMES,
  KIND_WORD,
  SUB_PERIODS_PER_PARENT,
  HOLIDAY_TYPES,
  EXAM_TYPES,
  NATIONAL_EXAM_TYPES,
  dayOf,
  stored,
  dayNumber,
  addDays,
  frDate,
  todayDay,
  overlaps,
  rangeOf,
  ordinal,
  notFound,
  requiredText,
  readRange,
} from './records.mjs';

export function calendarRules(service) {
  const db = () => service.state.data;
  const now = () => new Date().toISOString();
  const newId = (prefix) => `${prefix}-${randomBytes(5).toString('hex')}`;

  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const yearsOf = (user) => db().academicYears.filter((y) => y.schoolId === user.schoolId);

  function findYear(user, id) {
    const year = yearsOf(user).find((y) => y.id === id);
    if (!year) throw notFound('Année scolaire introuvable');
    return year;
  }

  /** A term or semester of the user's school with its year. */
  function findPeriod(user, kind, id) {
    const list = kind === 'term' ? 'terms' : 'semesters';
    for (const year of yearsOf(user)) {
      const period = year[list].find((p) => p.id === id);
      if (period) return { year, period };
    }
    throw notFound(kind === 'term' ? 'Trimestre introuvable' : 'Semestre introuvable');
  }

  function findIn(user, list, id, message) {
    for (const year of yearsOf(user)) {
      const record = year[list].find((r) => r.id === id);
      if (record) return { year, record };
    }
    throw notFound(message);
  }

  function checkInsideYear(year, range) {
    const bounds = rangeOf(year);
    if (range.start < bounds.start || range.end > bounds.end) {
      throw badInput("Les dates doivent être comprises dans l'année scolaire");
    }
  }

  function checkYear(user, candidate, exceptId) {
    requiredText(candidate.name, "Le nom de l'année scolaire est requis");
    const range = readRange(candidate.startDate, candidate.endDate, { strict: true });
    for (const other of yearsOf(user)) {
      if (other.id === exceptId) continue;
      if (other.name.trim() === candidate.name.trim()) {
        throw badInput(`Une année scolaire nommée « ${other.name} » existe déjà`);
      }
      if (overlaps(range, rangeOf(other))) {
        throw badInput(`Les dates chevauchent l'année scolaire « ${other.name} »`);
      }
    }
    return range;
  }

  /** At most one current year per school. */
  function makeCurrent(user, year) {
    for (const other of yearsOf(user)) other.isCurrent = other.id === year.id;
  }

  /** Everything dated inside a year must stay inside it when its dates move. */
  function checkYearContents(year, range) {
    const inside = (r) => r.start >= range.start && r.end <= range.end;
    const dated = [
      ...year.terms,
      ...year.semesters,
      ...year.holidays,
      ...year.examPeriods.filter((e) => e.type !== 'NATIONAL'),
    ];
    const outside = dated.find((record) => !inside(rangeOf(record)));
    if (outside) throw badInput(`« ${outside.name} » sortirait des nouvelles dates de l'année scolaire`);
  }

  function checkPeriod(kind, year, candidate, exceptId) {
    const list = kind === 'term' ? year.terms : year.semesters;
    const word = KIND_WORD[kind];
    requiredText(candidate.name, 'Le nom est requis');
    if (!PERIOD_NAMES[kind].includes(candidate.name)) throw badInput(`Nom de ${word} invalide`);
    if (list.some((p) => p.id !== exceptId && p.name === candidate.name)) {
      throw badInput(`Le « ${candidate.name} » existe déjà pour cette année scolaire`);
    }
    const range = readRange(candidate.startDate, candidate.endDate, { strict: true });
    checkInsideYear(year, range);
    const clash = [...list]
      .filter((p) => p.id !== exceptId)
      .sort((a, b) => (dayOf(a.startDate) < dayOf(b.startDate) ? -1 : 1))
      .find((p) => overlaps(range, rangeOf(p)));
    if (clash) {
      const r = rangeOf(clash);
      throw badInput(`Les dates chevauchent « ${clash.name} » (${frDate(r.start)} — ${frDate(r.end)})`);
    }
    return range;
  }

  /** The service's sub-periods of a new term or semester: its days split in equal halves. */
  function subPeriodsFor(kind, period, range) {
    const rank = PERIOD_NAMES[kind].indexOf(period.name);
    const days = dayNumber(range.end) - dayNumber(range.start) + 1;
    const size = Math.ceil(days / SUB_PERIODS_PER_PARENT);
    return Array.from({ length: SUB_PERIODS_PER_PARENT }, (_, i) => {
      const start = addDays(range.start, i * size);
      const end = i === SUB_PERIODS_PER_PARENT - 1 ? range.end : addDays(range.start, (i + 1) * size - 1);
      return {
        id: newId('sp'),
        name: `${ordinal(rank * SUB_PERIODS_PER_PARENT + i + 1)} Période`,
        order: i + 1,
        startDate: stored(start),
        endDate: stored(end),
        termId: kind === 'term' ? period.id : null,
        semesterId: kind === 'semester' ? period.id : null,
      };
    });
  }

  function createPeriod(kind, ctx, input) {
    const user = requireUser(ctx);
    const year = findYear(user, input.academicYearId);
    const other = kind === 'term' ? year.semesters : year.terms;
    if (other.length > 0) {
      throw badInput(
        kind === 'term'
          ? 'Cette année scolaire est divisée en semestres : impossible d’y ajouter un trimestre'
          : 'Cette année scolaire est divisée en trimestres : impossible d’y ajouter un semestre',
      );
    }
    const range = checkPeriod(kind, year, input);
    const at = now();
    const period = {
      id: newId(kind === 'term' ? 'trm' : 'sem'),
      name: input.name,
      startDate: stored(range.start),
      endDate: stored(range.end),
      academicYearId: year.id,
      createdAt: at,
      updatedAt: at,
    };
    period.subPeriods = subPeriodsFor(kind, period, range);
    (kind === 'term' ? year.terms : year.semesters).push(period);
    year.updatedAt = at;
    return period;
  }

  function updatePeriod(kind, ctx, id, input) {
    const user = requireUser(ctx);
    const { year, period } = findPeriod(user, kind, id);
    const candidate = {
      name: input.name ?? period.name,
      startDate: input.startDate ?? period.startDate,
      endDate: input.endDate ?? period.endDate,
    };
    const range = checkPeriod(kind, year, candidate, period.id);
    const outside = period.subPeriods.find((sp) => {
      const r = rangeOf(sp);
      return r.start && r.end && (r.start < range.start || r.end > range.end);
    });
    if (outside) {
      throw badInput(`La période « ${outside.name} » sortirait des nouvelles dates du ${KIND_WORD[kind]}`);
    }
    Object.assign(period, {
      name: candidate.name,
      startDate: stored(range.start),
      endDate: stored(range.end),
      updatedAt: now(),
    });
    return period;
  }

  function deletePeriod(kind, ctx, id) {
    const user = requireUser(ctx);
    const { year, period } = findPeriod(user, kind, id);
    // An exam period keeps its link; it is not removed behind the user's back.
    const linkKey = kind === 'term' ? 'termId' : 'semesterId';
    if (year.examPeriods.some((e) => e[linkKey] === period.id)) {
      throw badInput(
        `Des périodes d'examen sont liées à « ${period.name} » : supprimez-les avant de supprimer le ${KIND_WORD[kind]}`,
      );
    }
    const list = kind === 'term' ? 'terms' : 'semesters';
    year[list] = year[list].filter((p) => p.id !== period.id);
    return { success: true, message: `${period.name} supprimé` };
  }

  function checkHoliday(year, candidate) {
    requiredText(candidate.name, 'Le nom est requis');
    if (!HOLIDAY_TYPES.includes(candidate.type)) throw badInput('Type de congé invalide');
    const range = readRange(candidate.startDate, candidate.endDate, { strict: false });
    checkInsideYear(year, range);
    return range;
  }

  /** The last evaluation period of a term or semester: the highest order with an end. */
  function lastSubPeriod(parent) {
    return parent.subPeriods
      .filter((sp) => dayOf(sp.endDate))
      .reduce((best, sp) => (!best || sp.order > best.order ? sp : best), null);
  }

  /** Checks an exam period and returns it with only the link its type keeps. */
  function checkExam(year, candidate) {
    requiredText(candidate.name, 'Le nom est requis');
    if (!EXAM_TYPES.includes(candidate.type)) throw badInput("Type d'examen invalide");
    const range = readRange(candidate.startDate, candidate.endDate, { strict: false });
    const links = { termId: null, semesterId: null, nationalExamType: null };
    let parent = null;
    if (candidate.type === 'TRIMESTER') {
      if (!candidate.termId) throw badInput('Veuillez sélectionner un trimestre');
      parent = year.terms.find((t) => t.id === candidate.termId);
      if (!parent) throw notFound('Trimestre introuvable');
      links.termId = parent.id;
    } else if (candidate.type === 'SEMESTER') {
      if (!candidate.semesterId) throw badInput('Veuillez sélectionner un semestre');
      parent = year.semesters.find((s) => s.id === candidate.semesterId);
      if (!parent) throw notFound('Semestre introuvable');
      links.semesterId = parent.id;
    } else {
      if (!NATIONAL_EXAM_TYPES.includes(candidate.nationalExamType)) {
        throw badInput("Veuillez sélectionner le type d'examen national");
      }
      links.nationalExamType = candidate.nationalExamType;
    }
    if (parent) {
      checkInsideYear(year, range);
      const last = lastSubPeriod(parent);
      if (last && range.start <= dayOf(last.endDate)) {
        throw badInput(
          `L'examen doit commencer après la fin de la dernière période d'évaluation « ${last.name} » (${frDate(dayOf(last.endDate))})`,
        );
      }
    }
    return { range, links };
  }

  function daysCovered(records, bounds) {
    const days = new Set();
    for (const record of records) {
      const r = rangeOf(record);
      if (!r.start || !r.end) continue;
      const from = r.start > bounds.start ? r.start : bounds.start;
      const to = r.end < bounds.end ? r.end : bounds.end;
      for (let d = from; d <= to; d = addDays(d, 1)) days.add(d);
    }
    return days;
  }

  function statsOf(year) {
    const bounds = rangeOf(year);
    const today = todayDay();
    const totalDays = dayNumber(bounds.end) - dayNumber(bounds.start) + 1;
    const daysPassed = Math.max(0, Math.min(totalDays, dayNumber(today) - dayNumber(bounds.start) + 1));
    const holidays = daysCovered(year.holidays, bounds);
    let workingDays = 0;
    for (let d = bounds.start; d <= bounds.end; d = addDays(d, 1)) {
      const weekday = new Date(stored(d)).getUTCDay();
      if (weekday !== 0 && weekday !== 6 && !holidays.has(d)) workingDays += 1;
    }
    const containsToday = (r) => {
      const range = rangeOf(r);
      return range.start && range.end && range.start <= today && today <= range.end;
    };
    const subPeriods = [...year.terms, ...year.semesters].flatMap((p) => p.subPeriods);
    const next = [...year.examPeriods]
      .filter((e) => dayOf(e.startDate) > today)
      .sort((a, b) => (dayOf(a.startDate) < dayOf(b.startDate) ? -1 : 1))[0];
    return {
      totalDays,
      daysPassed,
      daysRemaining: totalDays - daysPassed,
      holidayDays: holidays.size,
      workingDays,
      progressPercent: Math.round((daysPassed / totalDays) * 10000) / 100,
      currentTerm: year.terms.find(containsToday)?.name ?? null,
      currentSemester: year.semesters.find(containsToday)?.name ?? null,
      termsCount: year.terms.length,
      semestersCount: year.semesters.length,
      holidaysCount: year.holidays.length,
      examPeriodsCount: year.examPeriods.length,
      examDays: daysCovered(year.examPeriods, bounds).size,
      nextExamPeriod: next?.name ?? null,
      nextExamDate: next?.startDate ?? null,
      subPeriodsCount: subPeriods.length,
      subPeriodsWithDates: subPeriods.filter((sp) => dayOf(sp.startDate) && dayOf(sp.endDate)).length,
      currentSubPeriod: subPeriods.find(containsToday)?.name ?? null,
    };
  }

  const deleted = (message) => ({ success: true, message });

  return {
    db,
    now,
    newId,
    requireUser,
    yearsOf,
    findYear,
    findPeriod,
    findIn,
    checkInsideYear,
    checkYear,
    makeCurrent,
    checkYearContents,
    checkPeriod,
    subPeriodsFor,
    createPeriod,
    updatePeriod,
    deletePeriod,
    checkHoliday,
    lastSubPeriod,
    checkExam,
    daysCovered,
    statsOf,
    deleted,
  };
}
