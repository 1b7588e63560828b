// The remote service's grading rules, one function each, over the service's state: who may
// read a school's grades, a class subject's status in a period, the school's grading rules
// (pass mark, mentions, rounding), the pupils' results, the anomalies, the validation checks
// and the period references of report cards.
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../../resolvers.mjs';
import { firstBy, groupedBy } from '../queryMemo.mjs';
import {
  DEFAULT_LIMIT,
  GONE_STATUSES,
  GRADES_PAGE,
  MAX_LIMIT,
  MENTIONS,
  PASS_MARK,
  STATUS,
  STORED_STATUSES,
  dayOf,
  findSubPeriod,
  fr,
  frDate,
  plural,
  referenceOf,
  todayDay,
} from './records.mjs';

/** The rules over the service's state; `memo` keeps what one query computed for the next ones. */
export function createGradeRules(service, memo) {
  const db = () => service.state.data;
  const area = () => db().gradesArea;
  const nowIso = () => new Date().toISOString();

  const forbidden = (message = 'Accès refusé à cette école') =>
    new GraphQLError(message, { extensions: { code: 'FORBIDDEN' } });
  const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });

  /** The signed-in user, who must be allowed on the grades page. */
  function requireUser(ctx) {
    const user = ctx.user;
    if (!user) throw unauthenticated();
    if (user.role === 'SCHOOL_STAFF') {
      const account = service.state.accounts.find((a) => a.id === user.id);
      if (!(account?.allowedPages ?? []).includes(GRADES_PAGE)) {
        throw forbidden('Accès refusé : la page des notes ne vous est pas ouverte');
      }
    }
    return user;
  }
  const requireSchool = (user, schoolId) => {
    if (schoolId !== user.schoolId) throw forbidden();
  };

  // The dashboard's resolvers share the pupils, records and entries of one query.
  const remembered = (key, compute) => memo.remembered(key, compute);

  const yearsOf = (user) => db().academicYears.filter((y) => y.schoolId === user.schoolId);
  function findPeriod(user, periodId) {
    const found = findSubPeriod(yearsOf(user), periodId);
    if (!found) throw notFound('Période introuvable');
    return found;
  }
  function findClass(user, classId) {
    const klass = db().classes.find((c) => c.id === classId && c.schoolId === user.schoolId);
    if (!klass) throw notFound('Classe introuvable');
    return klass;
  }
  const schoolClasses = (user) =>
    db().classes.filter((c) => c.schoolId === user.schoolId && c.isActive !== false);
  const pupilsOf = (classId) =>
    memo.active
      ? (remembered('pupils', () =>
          groupedBy(
            db().students.filter((s) => !GONE_STATUSES.has(s.status)),
            (s) => s.classId,
          ),
        ).get(classId) ?? [])
      : db().students.filter((s) => s.classId === classId && !GONE_STATUSES.has(s.status));
  const studentName = (s) => [s.lastName, s.postName, s.firstName].filter(Boolean).join(' ');
  const subjectName = (cs) => db().subjects.find((s) => s.id === cs.subjectId)?.name ?? cs.subjectId;
  const classSubjectsOf = (classId) =>
    memo.active
      ? (remembered('classSubjects', () => groupedBy(db().classSubjects, (cs) => cs.classId)).get(classId) ??
        [])
      : db().classSubjects.filter((cs) => cs.classId === classId);
  const teacherName = (cs) => {
    const t = db().teachers.find((x) => x.id === cs.teacherId);
    return t ? `${t.firstName} ${t.lastName}` : null;
  };
  const recordOf = (csId, periodId) =>
    memo.active
      ? (remembered('records', () => firstBy(area().records, (r) => `${r.classSubjectId}|${r.periodId}`)).get(
          `${csId}|${periodId}`,
        ) ?? null)
      : (area().records.find((r) => r.classSubjectId === csId && r.periodId === periodId) ?? null);

  /**
   * What is entered for one class subject in one period, with its effective status;
   * `byPupil` finds a pupil's mark.
   */
  const entryOf = (cs, periodId) =>
    remembered(`entry|${cs.id}|${periodId}`, () => computeEntry(cs, periodId));
  function computeEntry(cs, periodId) {
    const pupils = pupilsOf(cs.classId);
    const maxima = cs.maxima ?? 20;
    const marks = [];
    const byPupil = new Map();
    let aboveMaxima = 0;
    const entered = area().scores.ofRecord(cs.id, periodId);
    for (const pupil of pupils) {
      const score = entered?.get(pupil.id);
      if (score == null) continue;
      if (score > maxima) aboveMaxima += 1;
      const mark = { pupil, score, maxima };
      marks.push(mark);
      if (!byPupil.has(pupil.id)) byPupil.set(pupil.id, mark);
    }
    const record = recordOf(cs.id, periodId);
    const complete = pupils.length > 0 && marks.length === pupils.length;
    let status = STATUS.INCOMPLETE;
    if (record && STORED_STATUSES.has(record.status)) status = record.status;
    else if (record && complete) status = STATUS.PENDING;
    return { cs, pupils, marks, byPupil, aboveMaxima, record, complete, status };
  }

  // Marks above the maxima are wrong until corrected: they count as entered, not in the figures.
  const validMarks = (entry) => entry.marks.filter((m) => m.score <= m.maxima);
  const pctOf = (m) => (m.score / m.maxima) * 100;

  /**
   * The school's grading rules as /settings stores them: the pass mark (global, or per cycle
   * and section), the mention thresholds, the rounding of grades and the anomaly checks.
   */
  function rulesOf(user) {
    const school = db().school;
    const own = school?.id === user.schoolId ? school : {};
    const num = (v, fallback) => (Number.isFinite(v) ? v : fallback);
    const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
    const globalPass = num(own.globalPromotionThreshold, PASS_MARK);
    const perCycle = String(own.promotionThresholdMode ?? '').toLowerCase() === 'per_cycle_section';
    const byCycle = isObject(own.cyclePromotionThresholds) ? own.cyclePromotionThresholds : {};
    const passMarkOf = (klass) => {
      if (!perCycle || !klass) return globalPass;
      const own = byCycle[klass.cycle];
      if (Number.isFinite(own)) return own;
      if (isObject(own)) {
        // A section's threshold is stored under its id, its code or its name in capitals.
        const section = (db().sections ?? []).find((x) => x.id === klass.section);
        const plain = (text) =>
          text
            ?.normalize('NFD')
            .replace(/[\u0300-\u036f]/g, '')
            .toUpperCase();
        const keys = [klass.section, section?.code, plain(section?.name)];
        const key = keys.find((k) => k && Number.isFinite(own[k]));
        if (key) return own[key];
      }
      return globalPass;
    };
    const t = isObject(own.mentionThresholds) ? own.mentionThresholds : {};
    const mentionsOn = own.mentionsEnabled !== false;
    // Each stored threshold is where its mention starts; "Échec" is every result under the
    // Échec threshold, and "Réussite" lies between it and Satisfaction. Without a stored Échec
    // threshold, the class's pass mark draws that line.
    const bandsOf = (klass) => [
      { ...MENTIONS[0], from: num(t.excellence, MENTIONS[0].from) },
      { ...MENTIONS[1], from: num(t.grandeDistinction, MENTIONS[1].from) },
      { ...MENTIONS[2], from: num(t.distinction, MENTIONS[2].from) },
      { ...MENTIONS[3], from: num(t.satisfaction, MENTIONS[3].from) },
      { ...MENTIONS[4], from: num(t.echec, passMarkOf(klass)) },
      MENTIONS[5],
    ];
    const mentionOf = (percentage, klass) => {
      const bands = bandsOf(klass);
      return bands.find((m) => percentage >= m.from) ?? bands.at(-1);
    };
    const decimals = Math.min(2, Math.max(0, Math.trunc(num(own.decimalPlaces, 1))));
    const factor = 10 ** decimals;
    // The tiny nudge keeps 69.99999… (a float product) from falling a step below.
    const at = (x, f, step) => step(Math.round(x * f * 1e6) / 1e6) / f;
    // "half" (the stored default) is the nearest half point, then shown with the school's
    // decimals; "down" and "up" cut at those decimals.
    const grade =
      {
        down: (x) => at(x, factor, Math.floor),
        up: (x) => at(x, factor, Math.ceil),
      }[own.roundingMode] ?? ((x) => at(at(x, 2, Math.round), factor, Math.round));
    return {
      passMarkOf,
      mentionsOn,
      mentionOf,
      grade,
      anomalies: {
        enabled: own.anomalyDetectionEnabled !== false,
        aboveMaxima: own.anomalyHighGradeEnabled !== false,
        lowGrade: Number.isFinite(own.anomalyLowGradeThreshold) ? own.anomalyLowGradeThreshold : null,
        identical: own.anomalyIdenticalGrades === true,
        suddenChange: Number.isFinite(own.anomalySuddenChangeThreshold)
          ? own.anomalySuddenChangeThreshold
          : null,
        highFailRate: num(own.anomalyHighFailRateThreshold, 50),
        missingAfterHours: num(own.anomalyMissingGradesHours, 0),
      },
    };
  }

  /** Every pupil's percentage in the period over the marks of all their subjects. */
  const pupilResults = (user, periodId) =>
    remembered(`results|${periodId}`, () => computePupilResults(user, periodId));
  function computePupilResults(user, periodId) {
    const results = [];
    const { passMarkOf } = rulesOf(user);
    for (const klass of schoolClasses(user)) {
      const passMark = passMarkOf(klass);
      const entries = classSubjectsOf(klass.id).map((cs) => entryOf(cs, periodId));
      for (const pupil of pupilsOf(klass.id)) {
        let scored = 0;
        let max = 0;
        let failed = 0;
        let missing = 0;
        for (const entry of entries) {
          const mark = entry.byPupil.get(pupil.id);
          if (!mark) {
            missing += 1;
            continue;
          }
          if (mark.score > mark.maxima) continue;
          scored += mark.score;
          max += mark.maxima;
          if (pctOf(mark) < passMark) failed += 1;
        }
        results.push({
          pupil,
          klass,
          subjects: entries.length,
          missing,
          failed,
          passMark,
          percentage: max > 0 ? (scored / max) * 100 : null,
        });
      }
    }
    return results;
  }

  /** The sub-period before this one in the same year and calendar, by dates. */
  function previousPeriod(found) {
    const list = found.kind === 'term' ? found.year.terms : found.year.semesters;
    const all = list
      .flatMap((p) => p.subPeriods ?? [])
      .sort((a, b) => Date.parse(a.startDate) - Date.parse(b.startDate));
    const i = all.findIndex((s) => s.id === found.sub.id);
    return i > 0 ? all[i - 1] : null;
  }

  function summaryOf(user, periodId) {
    const summary = { total: 0, incomplete: 0, pending: 0, preValidated: 0, validated: 0, returned: 0 };
    const field = {
      [STATUS.INCOMPLETE]: 'incomplete',
      [STATUS.PENDING]: 'pending',
      [STATUS.PRE_VALIDATED]: 'preValidated',
      [STATUS.VALIDATED]: 'validated',
      [STATUS.RETURNED]: 'returned',
    };
    for (const klass of schoolClasses(user)) {
      for (const cs of classSubjectsOf(klass.id)) {
        summary.total += 1;
        summary[field[entryOf(cs, periodId).status]] += 1;
      }
    }
    return summary;
  }

  const anomaliesOf = (user, found) =>
    remembered(`anomalies|${found.sub.id}`, () => computeAnomalies(user, found));
  function computeAnomalies(user, found) {
    const rules = rulesOf(user);
    const checks = rules.anomalies;
    if (!checks.enabled) return [];
    const today = todayDay();
    const startDay = dayOf(found.sub.startDate);
    const endDay = dayOf(found.sub.endDate);
    if (startDay > today) return [];
    const ended = endDay < today;
    const failLimit = checks.highFailRate;
    // Missing marks are reported once the period has run the configured number of hours.
    const missingDue = Date.now() - Date.parse(found.sub.startDate) >= checks.missingAfterHours * 3600 * 1000;
    const previous = checks.suddenChange == null ? null : previousPeriod(found);
    const list = [];
    for (const klass of schoolClasses(user)) {
      const passMark = rules.passMarkOf(klass);
      for (const cs of classSubjectsOf(klass.id)) {
        const entry = entryOf(cs, found.sub.id);
        if (entry.pupils.length === 0) continue;
        const where = { classId: klass.id, className: klass.name, subjectName: subjectName(cs) };
        const aboveMaxima = checks.aboveMaxima ? entry.marks.filter((x) => x.score > x.maxima) : [];
        for (const m of aboveMaxima) {
          list.push({
            type: 'GRADE_ABOVE_MAXIMA',
            severity: 'ERROR',
            message: `Note de ${fr(m.score)} sur ${m.maxima} pour ${studentName(m.pupil)} en ${where.subjectName}`,
            ...where,
          });
        }
        const missing = entry.pupils.length - entry.marks.length;
        if (missing > 0 && missingDue) {
          list.push({
            type: 'MISSING_GRADES',
            severity: ended ? 'ERROR' : 'WARNING',
            message: `${plural(missing, 'note manquante', 'notes manquantes')} en ${where.subjectName}`,
            ...where,
          });
        }
        const valid = validMarks(entry);
        if (checks.lowGrade != null) {
          for (const m of valid.filter((x) => pctOf(x) < checks.lowGrade)) {
            list.push({
              type: 'LOW_GRADE',
              severity: 'WARNING',
              message: `Note très basse : ${fr(m.score)} sur ${m.maxima} pour ${studentName(m.pupil)} en ${where.subjectName}`,
              ...where,
            });
          }
        }
        if (checks.identical && valid.length > 1 && valid.every((m) => m.score === valid[0].score)) {
          list.push({
            type: 'IDENTICAL_GRADES',
            severity: 'WARNING',
            message: `${valid.length} notes identiques (${fr(valid[0].score)}) en ${where.subjectName}`,
            ...where,
          });
        }
        if (previous) {
          const before = entryOf(cs, previous.id);
          for (const m of valid) {
            const was = before.byPupil.get(m.pupil.id);
            if (was && was.score <= was.maxima && Math.abs(pctOf(m) - pctOf(was)) > checks.suddenChange) {
              list.push({
                type: 'SUDDEN_CHANGE',
                severity: 'WARNING',
                message: `Écart brutal de ${fr(pctOf(m) - pctOf(was))} points pour ${studentName(m.pupil)} en ${where.subjectName}`,
                ...where,
              });
            }
          }
        }
        if (valid.length > 0) {
          const failRate = (valid.filter((m) => pctOf(m) < passMark).length / valid.length) * 100;
          if (failRate > failLimit) {
            list.push({
              type: 'LOW_PASS_RATE',
              severity: 'WARNING',
              message: `Taux de réussite de ${fr(100 - failRate)} % en ${where.subjectName}`,
              ...where,
            });
          }
        }
        if (ended && entry.complete && [STATUS.PENDING, STATUS.RETURNED].includes(entry.status)) {
          list.push({
            type: 'DEADLINE_PASSED',
            severity: 'WARNING',
            message: `Validation en retard en ${where.subjectName} : période close le ${frDate(endDay)}`,
            ...where,
          });
        }
      }
    }
    // Errors first; the order of the classes within each severity.
    return [...list.filter((a) => a.severity === 'ERROR'), ...list.filter((a) => a.severity !== 'ERROR')];
  }

  /** The period of a dashboard request, after the school and access checks. */
  function dashboardPeriod(ctx, input) {
    const user = requireUser(ctx);
    requireSchool(user, input.schoolId);
    return { user, found: findPeriod(user, input.periodId) };
  }
  function limitOf(limit) {
    if (limit == null) return DEFAULT_LIMIT;
    if (!Number.isInteger(limit) || limit < 1) throw badInput('La limite doit être un entier positif');
    return Math.min(limit, MAX_LIMIT);
  }
  const ranked = (results) =>
    results
      .filter((r) => r.percentage != null)
      .sort(
        (a, b) => b.percentage - a.percentage || studentName(a.pupil).localeCompare(studentName(b.pupil)),
      );

  // ---- validation records -----------------------------------------------------

  function findRecord(user, id) {
    const record = area().records.find((r) => r.id === id);
    const klass = record && db().classes.find((c) => c.id === record.classId);
    if (!record || klass?.schoolId !== user.schoolId) throw notFound('Statut de validation introuvable');
    const cs = db().classSubjects.find((x) => x.id === record.classSubjectId);
    if (!cs) throw notFound('Matière de la classe introuvable');
    return { record, entry: entryOf(cs, record.periodId) };
  }
  /** Why a pre-validated subject cannot be validated yet, or null. */
  function blockerOf(entry) {
    const name = subjectName(entry.cs);
    if (!entry.complete) return `Des notes manquent encore en ${name}`;
    if (entry.aboveMaxima > 0) return `Une note dépasse le maximum autorisé en ${name}`;
    return null;
  }
  function validateRecord(record, user, at) {
    Object.assign(record, { status: STATUS.VALIDATED, validatedBy: user.id, validatedAt: at, updatedAt: at });
    return record;
  }

  // ---- report cards -------------------------------------------------------------

  const LEVELS = ['PERIOD', 'TERM', 'YEAR'];
  const text = (v) => (typeof v === 'string' && v.trim() !== '' ? v.trim() : null);

  /** The level and period reference of an input, checked against the school's calendar. */
  function readReference(user, input, level) {
    const given = {
      PERIOD: text(input.periodId) ? 1 : 0,
      TERM: (text(input.termId) ? 1 : 0) + (text(input.semesterId) ? 1 : 0),
      YEAR: text(input.academicYearId) ? 1 : 0,
    };
    const kinds = LEVELS.filter((l) => given[l] > 0);
    if (level) {
      if (given[level] === 0) throw badInput(REFERENCE_MISSING[level]);
      if (kinds.length > 1) throw badInput('Référence de période incohérente avec le niveau demandé');
    } else if (kinds.length !== 1) {
      throw badInput('Indiquez une seule référence : période, trimestre ou semestre, ou année scolaire');
    }
    const chosen = level ?? kinds[0];
    if (chosen === 'TERM' && given.TERM > 1) throw badInput('Indiquez soit le trimestre, soit le semestre');
    const years = yearsOf(user);
    if (chosen === 'PERIOD') {
      const found = findPeriod(user, text(input.periodId));
      return { level: chosen, ref: referenceOf('PERIOD', found), periods: [found.sub] };
    }
    if (chosen === 'TERM') {
      const kind = text(input.termId) ? 'term' : 'semester';
      const id = text(input.termId) ?? text(input.semesterId);
      for (const year of years) {
        const parent = (kind === 'term' ? year.terms : year.semesters).find((p) => p.id === id);
        if (parent) {
          return {
            level: chosen,
            ref: {
              periodId: null,
              termId: kind === 'term' ? id : null,
              semesterId: kind === 'semester' ? id : null,
              academicYearId: year.id,
            },
            periods: parent.subPeriods ?? [],
          };
        }
      }
      throw notFound(kind === 'term' ? 'Trimestre introuvable' : 'Semestre introuvable');
    }
    const year = years.find((y) => y.id === text(input.academicYearId));
    if (!year) throw notFound('Année scolaire introuvable');
    return {
      level: chosen,
      ref: { periodId: null, termId: null, semesterId: null, academicYearId: year.id },
      periods: [...(year.terms ?? []), ...(year.semesters ?? [])].flatMap((p) => p.subPeriods ?? []),
    };
  }
  const REFERENCE_MISSING = {
    PERIOD: 'La période est requise pour les bulletins de période',
    TERM: 'Le trimestre ou le semestre est requis pour les bulletins de trimestre',
    YEAR: "L'année scolaire est requise pour les bulletins de fin d'année",
  };
  const sameReference = (bulletin, level, ref) =>
    bulletin.level === level &&
    (level === 'PERIOD'
      ? bulletin.periodId === ref.periodId
      : level === 'TERM'
        ? bulletin.termId === ref.termId && bulletin.semesterId === ref.semesterId
        : bulletin.academicYearId === ref.academicYearId);
  /** Whether every subject of the class is validated in every period covered. */
  const classValidated = (klass, periods) => {
    const subjects = classSubjectsOf(klass.id);
    return (
      subjects.length > 0 &&
      periods.length > 0 &&
      periods.every((p) => subjects.every((cs) => entryOf(cs, p.id).status === STATUS.VALIDATED))
    );
  };
  const bulletinOut = (b) => {
    const student = db().students.find((s) => s.id === b.studentId);
    return { ...b, studentName: student ? studentName(student) : '' };
  };

  return {
    db,
    area,
    nowIso,
    forbidden,
    notFound,
    requireUser,
    requireSchool,
    remembered,
    yearsOf,
    findPeriod,
    findClass,
    schoolClasses,
    pupilsOf,
    studentName,
    subjectName,
    classSubjectsOf,
    teacherName,
    recordOf,
    entryOf,
    computeEntry,
    validMarks,
    pctOf,
    rulesOf,
    pupilResults,
    computePupilResults,
    previousPeriod,
    summaryOf,
    anomaliesOf,
    computeAnomalies,
    dashboardPeriod,
    limitOf,
    ranked,
    findRecord,
    blockerOf,
    validateRecord,
    LEVELS,
    text,
    readReference,
    REFERENCE_MISSING,
    sameReference,
    classValidated,
    bulletinOut,
  };
}
