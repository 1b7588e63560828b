// The academic calendar: years, terms or semesters with the sub-periods the
// service creates with them, holidays and exam periods, and the year's day
// statistics. The service keeps its own rules whatever the page checked:
// at most one current year, terms or semesters per year (never both), and
// sub-periods created and removed only with their term or semester.
import { randomBytes } from 'node:crypto';
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../resolvers.mjs';

export const sdl = `
extend type Query {
  academicYearStats(academicYearId: String!): AcademicYearStats
}

extend type Mutation {
  createAcademicYear(input: CreateAcademicYearInput!): AcademicYear!
  updateAcademicYear(id: String!, input: UpdateAcademicYearInput!): AcademicYear!
  deleteAcademicYear(id: String!): CalendarDeleteResult!
  setCurrentAcademicYear(id: String!): AcademicYear!
  createTerm(input: CreateTermInput!): Term!
  updateTerm(id: String!, input: UpdateTermInput!): Term!
  deleteTerm(id: String!): CalendarDeleteResult!
  createSemester(input: CreateSemesterInput!): Semester!
  updateSemester(id: String!, input: UpdateSemesterInput!): Semester!
  deleteSemester(id: String!): CalendarDeleteResult!
  updateSubPeriod(id: String!, input: UpdateSubPeriodInput!): SubPeriod!
  createHoliday(input: CreateHolidayInput!): Holiday!
  updateHoliday(id: String!, input: UpdateHolidayInput!): Holiday!
  deleteHoliday(id: String!): CalendarDeleteResult!
  createExamPeriod(input: CreateExamPeriodInput!): ExamPeriod!
  updateExamPeriod(id: String!, input: UpdateExamPeriodInput!): ExamPeriod!
  deleteExamPeriod(id: String!): CalendarDeleteResult!
}

extend type Term {
  academicYearId: String
  updatedAt: DateTime
}

extend type Semester {
  academicYearId: String
  updatedAt: DateTime
}

extend type Holiday {
  academicYearId: String
  updatedAt: DateTime
}

extend type ExamPeriod {
  academicYearId: String
  updatedAt: DateTime
}

type AcademicYearStats {
  totalDays: Int!
  daysPassed: Int!
  daysRemaining: Int!
  holidayDays: Int!
  workingDays: Int!
  progressPercent: Float!
  currentTerm: String
  currentSemester: String
  termsCount: Int!
  semestersCount: Int!
  holidaysCount: Int!
  examPeriodsCount: Int!
  examDays: Int!
  nextExamPeriod: String
  nextExamDate: DateTime
  subPeriodsCount: Int!
  subPeriodsWithDates: Int!
  currentSubPeriod: String
}

type CalendarDeleteResult {
  success: Boolean!
  message: String
}

input CreateAcademicYearInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  isCurrent: Boolean
  schoolId: String!
}

input UpdateAcademicYearInput {
  name: String
  startDate: DateTime
  endDate: DateTime
  isCurrent: Boolean
}

input CreateTermInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  academicYearId: String!
}

input UpdateTermInput {
  name: String
  startDate: DateTime
  endDate: DateTime
}

input CreateSemesterInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  academicYearId: String!
}

input UpdateSemesterInput {
  name: String
  startDate: DateTime
  endDate: DateTime
}

input UpdateSubPeriodInput {
  startDate: DateTime!
  endDate: DateTime!
}

input CreateHolidayInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  type: String!
  isRecurrent: Boolean
  description: String
  academicYearId: String!
}

input UpdateHolidayInput {
  name: String
  startDate: DateTime
  endDate: DateTime
  type: String
  isRecurrent: Boolean
  description: String
}

input CreateExamPeriodInput {
  name: String!
  startDate: DateTime!
  endDate: DateTime!
  type: String!
  termId: String
  semesterId: String
  nationalExamType: String
  description: String
  academicYearId: String!
}

input UpdateExamPeriodInput {
  name: String
  startDate: DateTime
  endDate: DateTime
  type: String
  termId: String
  semesterId: String
  nationalExamType: String
  description: String
}
`;

const PERIOD_NAMES = {
  term: ['Premier Trimestre', 'Deuxième Trimestre', 'Troisième Trimestre'],
  semester: ['Premier Semestre', 'Deuxième Semestre'],
};
const KIND_WORD = { term: 'trimestre', semester: 'semestre' };
const SUB_PERIODS_PER_PARENT = 2;
const HOLIDAY_TYPES = ['VACANCES', 'FERIE', 'EXAMEN', 'PEDAGOGIQUE'];
const EXAM_TYPES = ['TRIMESTER', 'SEMESTER', 'NATIONAL'];
const NATIONAL_EXAM_TYPES = ['ENAFEP', 'TENASOSP', 'EXETAT'];
const DAY_MS = 24 * 3600 * 1000;

// ---- days -------------------------------------------------------------------
// The service stores dates as UTC midnight of their calendar day, as the seed does,
// and reasons in whole days: the end day belongs to its period.

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The calendar day ("yyyy-MM-dd") of a date text, or null when it is not a date. */
export function dayOf(text) {
  if (typeof text !== 'string' || text.trim() === '') return null;
  const match = DATE_ONLY.exec(text.trim());
  if (match) {
    const [, y, m, d] = match.map(Number);
    const date = new Date(Date.UTC(y, m - 1, d));
    return date.getUTCFullYear() === y && date.getUTCMonth() === m - 1 && date.getUTCDate() === d
      ? text.trim()
      : null;
  }
  if (!/^\d{4}-\d{2}-\d{2}T/.test(text.trim())) return null;
  const instant = new Date(text);
  return Number.isNaN(instant.getTime()) ? null : instant.toISOString().slice(0, 10);
}

const stored = (day) => `${day}T00:00:00.000Z`;
const dayNumber = (day) => Date.parse(stored(day)) / DAY_MS;
const addDays = (day, n) => new Date(Date.parse(stored(day)) + n * DAY_MS).toISOString().slice(0, 10);
const frDate = (day) => `${day.slice(8, 10)}/${day.slice(5, 7)}/${day.slice(0, 4)}`;

function todayDay() {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** Two day ranges overlap when they share at least one day. */
const overlaps = (a, b) => a.start <= b.end && b.start <= a.end;

const rangeOf = (record) => ({ start: dayOf(record.startDate), end: dayOf(record.endDate) });

function ordinal(n) {
  return n === 1 ? '1ère' : `${n}ème`;
}

// ---- errors ---------------------------------------------------------------------

const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });
const forbidden = () =>
  new GraphQLError('Accès refusé à cette école', { extensions: { code: 'FORBIDDEN', status: 403 } });

function requiredText(value, message) {
  if (typeof value !== 'string' || value.trim() === '') throw badInput(message);
  return value;
}

/** Both days of a range, checked: present, valid and in order (strict or not). */
function readRange(startText, endText, { strict }) {
  if (!startText || !endText) throw badInput('Les dates de début et de fin sont requises');
  const start = dayOf(startText);
  const end = dayOf(endText);
  if (!start || !end) throw badInput('Les dates saisies sont invalides');
  if (strict ? start >= end : start > end) {
    throw badInput(
      strict
        ? 'La date de début doit être antérieure à la date de fin'
        : 'La date de début doit être antérieure ou égale à la date de fin',
    );
  }
  return { start, end };
}

// ---- seed -------------------------------------------------------------------------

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

// ---- resolvers ------------------------------------------------------------------------

export function createResolvers(service) {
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
