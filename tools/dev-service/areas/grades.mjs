// Grades area: the grades dashboard of a grading period (figures computed from
// the stored marks), the validation workflow of each class subject in a
// period, and report cards by class (generation and publication).
//
// A grading period is a sub-period of a term or semester of the school's
// academic years. Marks are kept per pupil, class subject and period; a
// validation record exists for a class subject in a period once one mark has
// been entered. "INCOMPLET" and "EN_ATTENTE" follow from the marks; the
// titular's pre-validation and the management's validation or return are
// stored, and the service checks every transition whatever the page offered.
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../resolvers.mjs';
import { createQueryMemo, firstBy, groupedBy, withinQueries } from './queryMemo.mjs';

export const sdl = `
extend type Query {
  gradeDashboardStats(input: DashboardInput!): GradeDashboardStats!
  gradeSubjectPerformance(input: DashboardInput!): [GradeSubjectPerformance!]!
  gradeClassPerformance(input: DashboardInput!): [GradeClassPerformance!]!
  gradeTopStudents(input: DashboardStudentsInput!): [GradeTopStudent!]!
  gradeAtRiskStudents(input: DashboardStudentsInput!): [GradeAtRiskStudent!]!
  gradeAnomalies(input: DashboardInput!): [GradeAnomaly!]!
  gradeSchoolValidationSummary(input: DashboardInput!): GradeValidationSummary!
  gradeMentionDistribution(input: DashboardInput!): [GradeMentionDistribution!]!
  gradeValidationGrid(classId: String!, periodId: String!): [GradeValidationGridEntry!]!
  gradeClassBulletins(classId: String!, level: BulletinLevel): [GradeBulletin!]!
}

extend type Mutation {
  gradeValidate(input: ValidateInput!): GradeValidationStatus!
  gradeValidateAll(input: ValidateAllInput!): [GradeValidationStatus!]!
  gradeReject(input: RejectValidationInput!): GradeValidationStatus!
  gradeGenerateBulletins(input: GenerateBulletinsInput!): GradeGenerateBulletinsResult!
  gradePublishClassBulletins(input: PublishClassBulletinsInput!): [GradeBulletin!]!
}

enum BulletinLevel {
  PERIOD
  TERM
  YEAR
}

input DashboardInput {
  schoolId: String!
  periodId: String!
}

input DashboardStudentsInput {
  schoolId: String!
  periodId: String!
  limit: Int
}

input ValidateInput {
  validationStatusId: String!
}

input ValidateAllInput {
  classId: String!
  periodId: String!
}

input RejectValidationInput {
  validationStatusId: String!
  comment: String!
}

input GenerateBulletinsInput {
  classId: String!
  level: BulletinLevel!
  periodId: String
  termId: String
  semesterId: String
  academicYearId: String
}

input PublishClassBulletinsInput {
  classId: String!
  periodId: String
  termId: String
  semesterId: String
  academicYearId: String
}

type GradeDashboardStats {
  completionRate: Float!
  totalStudents: Int!
  gradedStudents: Int!
  averageGrade: Float!
  passRate: Float!
  anomaliesCount: Int!
  daysUntilDeadline: Int!
}

type GradeSubjectPerformance {
  subjectId: String!
  name: String!
  passRate: Float!
  average: Float!
  classBreakdown: [GradeSubjectClassBreakdown!]!
}

type GradeSubjectClassBreakdown {
  classId: String!
  className: String!
  passRate: Float!
  average: Float!
}

type GradeClassPerformance {
  classId: String!
  name: String!
  passRate: Float!
  average: Float!
  subjectBreakdown: [GradeClassSubjectBreakdown!]!
}

type GradeClassSubjectBreakdown {
  subjectId: String!
  subjectName: String!
  passRate: Float!
  average: Float!
}

type GradeTopStudent {
  studentId: String!
  name: String!
  className: String!
  percentage: Float!
  rank: Int!
  mentionCode: String
  mentionLabel: String
}

type GradeAtRiskStudent {
  studentId: String!
  name: String!
  className: String!
  percentage: Float!
  trend: String
  alerts: [String!]!
}

type GradeAnomaly {
  type: String!
  message: String!
  severity: String!
  classId: String
  className: String
  subjectName: String
}

type GradeValidationSummary {
  total: Int!
  incomplete: Int!
  pending: Int!
  preValidated: Int!
  validated: Int!
  returned: Int!
}

type GradeMentionDistribution {
  label: String!
  code: String!
  count: Int!
  percentage: Float!
}

type GradeValidationGridEntry {
  classSubjectId: String!
  subjectName: String!
  teacherName: String
  status: String!
  validationStatusId: String
  totalStudents: Int!
  studentsWithScores: Int!
  comment: String
}

type GradeValidationStatus {
  id: ID!
  classSubjectId: String!
  classId: String!
  periodId: String!
  status: String!
  comment: String
  preValidatedBy: String
  preValidatedAt: DateTime
  validatedBy: String
  validatedAt: DateTime
  returnedBy: String
  returnedAt: DateTime
  updatedAt: DateTime
}

type GradeBulletin {
  id: ID!
  studentId: String!
  studentName: String!
  classId: String!
  periodId: String
  termId: String
  semesterId: String
  academicYearId: String
  level: BulletinLevel!
  status: String!
  pdfUrl: String
  publishedAt: DateTime
  publishedBy: String
  createdAt: DateTime
  updatedAt: DateTime
}

type GradeGenerateBulletinsResult {
  success: Boolean!
  generated: Int!
  skipped: Int!
  error: String
}
`;

// ---- rules ------------------------------------------------------------------------

export const STATUS = {
  INCOMPLETE: 'INCOMPLET',
  PENDING: 'EN_ATTENTE',
  PRE_VALIDATED: 'PRE_VALIDE',
  VALIDATED: 'VALIDE',
  RETURNED: 'RENVOYE',
};
/** Statuses that only the workflow sets; the other two follow from the marks. */
const STORED_STATUSES = new Set([STATUS.PRE_VALIDATED, STATUS.VALIDATED, STATUS.RETURNED]);

export const BULLETIN_STATUS = { GENERATED: 'GENERE', PUBLISHED: 'PUBLIE' };

/**
 * Mention bands by percentage, highest first, as given when the school stored no thresholds.
 * Excellence exists only through a stored threshold.
 */
export const MENTIONS = [
  { code: 'EXCELLENCE', from: Infinity, label: 'Excellence' },
  { code: 'GRANDE_DISTINCTION', from: 90, label: 'Grande Distinction' },
  { code: 'DISTINCTION', from: 80, label: 'Distinction' },
  { code: 'SATISFACTION', from: 70, label: 'Satisfaction' },
  { code: 'REUSSITE', from: 50, label: 'Réussite' },
  { code: 'ECHEC', from: 0, label: 'Échec' },
];
const PASS_MARK = 50;
const DEFAULT_LIMIT = 5;
const MAX_LIMIT = 100;
const MAX_COMMENT = 1000;
// A fall of more than this many points against the previous period is a downward trend.
const TREND_POINTS = 2;
// A fall of at least this many points puts a pupil at risk whatever the average.
const RISK_DROP_POINTS = 10;
// Pupils no longer in their class (a refused enrolment) have no marks to follow.
const GONE_STATUSES = new Set(['ARCHIVE']);
// Roles besides staff see every page; staff need the grades page among theirs.
const GRADES_PAGE = 'grades';

const DAY_MS = 24 * 3600 * 1000;
const round1 = (x) => Math.round(x * 10) / 10;
const share = (part, whole) => (whole > 0 ? round1((part / whole) * 100) : 0);
const mean = (values) => (values.length ? values.reduce((a, b) => a + b, 0) / values.length : 0);
const dayOf = (text) => (text ? new Date(text).toISOString().slice(0, 10) : null);
const dayNumber = (day) => Date.parse(`${day}T00:00:00.000Z`) / DAY_MS;
const frDate = (day) => `${day.slice(8, 10)}/${day.slice(5, 7)}/${day.slice(0, 4)}`;
function todayDay() {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}
const plural = (n, one, many) => `${n} ${n > 1 ? many : one}`;
// Figures inside French messages take a decimal comma.
const fr = (x) => String(round1(x)).replace('.', ',');

const scoreKey = (studentId, classSubjectId, periodId) => `${studentId}|${classSubjectId}|${periodId}`;
const recordKey = (classSubjectId, periodId) => `${classSubjectId}|${periodId}`;

/**
 * Every mark of the year by `scoreKey`, also held by class subject and period: a
 * dashboard reads every class subject of two periods, which one lookup per pupil
 * among the year's marks made slow.
 */
class Marks extends Map {
  #byRecord = new Map();
  set(key, score) {
    super.set(key, score);
    const cut = key.indexOf('|');
    const record = key.slice(cut + 1);
    let marks = this.#byRecord.get(record);
    if (!marks) this.#byRecord.set(record, (marks = new Map()));
    marks.set(key.slice(0, cut), score);
    return this;
  }
  delete(key) {
    const cut = key.indexOf('|');
    this.#byRecord.get(key.slice(cut + 1))?.delete(key.slice(0, cut));
    return super.delete(key);
  }
  clear() {
    this.#byRecord.clear();
    super.clear();
  }
  /** The marks of one class subject in one period, by pupil id. */
  ofRecord(classSubjectId, periodId) {
    return this.#byRecord.get(recordKey(classSubjectId, periodId));
  }
}

// ---- seed -------------------------------------------------------------------------

// Percentages per pupil and class subject over the six periods of the demo year
// (null: no mark yet); they become marks on the class subject's maxima.
const DEMO_MARKS = [
  ['stu-2', 'cs-1', [65, 60, 58, 55, 52, 44]],
  ['stu-2', 'cs-2', [70, 66, 64, 60, 58, 54]],
  ['stu-3', 'cs-1', [88, 90, 92, 91, 93, 95]],
  ['stu-3', 'cs-2', [82, 85, 84, 88, 90, 89]],
  ['stu-4', 'cs-3', [55, 50, 48, 45, 42, 35]],
  ['stu-1', 'cs-4', [72, 75, 70, 78, 74, 105]],
  ['stu-5', 'cs-4', [50, 52, 48, 55, 52, null]],
];
const DEMO_PERIODS = ['sp-1', 'sp-2', 'sp-3', 'sp-4', 'sp-5', 'sp-6'];
// The workflow of each period: earlier ones closed, the last two still moving.
const DEMO_WORKFLOW = {
  'sp-5': {
    'cs-4': {
      status: STATUS.RETURNED,
      comment: 'Note de Ruth Nzuzi à revoir : interrogation du 12/05 non reportée',
    },
  },
  'sp-6': {
    'cs-1': { status: STATUS.PRE_VALIDATED, comment: 'Résultats conformes, classe régulière.' },
    'cs-2': { status: STATUS.PRE_VALIDATED, comment: null },
  },
};
const CLOSED_PERIODS = new Set(['sp-1', 'sp-2', 'sp-3', 'sp-4', 'sp-5']);

export function seed(data) {
  const area = {
    sequence: 1,
    scores: new Marks(),
    records: [],
    bulletins: [],
    notifications: [],
  };
  data.gradesArea = area;
  const at = '2025-07-04T10:00:00.000Z';
  const classSubject = (id) => data.classSubjects.find((cs) => cs.id === id);
  const periods = DEMO_PERIODS.filter((id) => findSubPeriod(data.academicYears, id));

  for (const [studentId, csId, percentages] of DEMO_MARKS) {
    const cs = classSubject(csId);
    if (!cs || !data.students.some((s) => s.id === studentId && s.classId === cs.classId)) continue;
    periods.forEach((periodId, i) => {
      const pct = percentages[i];
      if (pct == null) return;
      const maxima = cs.maxima ?? 20;
      area.scores.set(scoreKey(studentId, csId, periodId), Math.round(((pct * maxima) / 100) * 2) / 2);
    });
  }

  for (const periodId of periods) {
    for (const cs of data.classSubjects) {
      const marked = [...area.scores.keys()].some((k) => k.endsWith(`|${recordKey(cs.id, periodId)}`));
      if (!marked) continue;
      const planned = CLOSED_PERIODS.has(periodId)
        ? { status: STATUS.VALIDATED, comment: null }
        : { status: null, comment: null };
      const flow = DEMO_WORKFLOW[periodId]?.[cs.id] ?? planned;
      const titular = data.classes.find((c) => c.id === cs.classId)?.titulaireId ?? null;
      const preValidated = flow.status === STATUS.PRE_VALIDATED || flow.status === STATUS.VALIDATED;
      area.records.push({
        id: `gvs-${area.sequence++}`,
        classSubjectId: cs.id,
        classId: cs.classId,
        periodId,
        status: flow.status,
        comment: flow.comment,
        preValidatedBy: preValidated ? titular : null,
        preValidatedAt: preValidated ? at : null,
        validatedBy: flow.status === STATUS.VALIDATED ? 'usr-admin' : null,
        validatedAt: flow.status === STATUS.VALIDATED ? at : null,
        returnedBy: flow.status === STATUS.RETURNED ? 'usr-admin' : null,
        returnedAt: flow.status === STATUS.RETURNED ? at : null,
        updatedAt: at,
      });
    }
  }

  // Report cards already out: every closed period and the first two terms, published;
  // the fifth period's drafts of one class wait for publication.
  const year = data.academicYears.find((y) => y.id === 'ay-2024');
  if (!year) return;
  const pupils = (classId) =>
    data.students.filter((s) => s.classId === classId && !GONE_STATUSES.has(s.status));
  const demoClasses = ['cls-7a', 'cls-h1s', 'cls-p6a'].filter((id) => data.classes.some((c) => c.id === id));
  const add = (student, level, ref, published) => {
    area.bulletins.push({
      id: `bul-${area.sequence++}`,
      studentId: student.id,
      classId: student.classId,
      level,
      ...ref,
      status: published ? BULLETIN_STATUS.PUBLISHED : BULLETIN_STATUS.GENERATED,
      pdfUrl: null,
      publishedAt: published ? at : null,
      publishedBy: published ? 'usr-admin' : null,
      createdAt: at,
      updatedAt: at,
    });
  };
  for (const classId of demoClasses) {
    for (const student of pupils(classId)) {
      for (const periodId of ['sp-1', 'sp-2', 'sp-3', 'sp-4'].filter((p) => periods.includes(p))) {
        const found = findSubPeriod(data.academicYears, periodId);
        add(student, 'PERIOD', referenceOf('PERIOD', found), true);
      }
      for (const term of year.terms.slice(0, 2)) {
        add(
          student,
          'TERM',
          { termId: term.id, semesterId: null, periodId: null, academicYearId: year.id },
          true,
        );
      }
      if (classId === 'cls-7a' && periods.includes('sp-5')) {
        add(student, 'PERIOD', referenceOf('PERIOD', findSubPeriod(data.academicYears, 'sp-5')), false);
      }
    }
  }
}

/** The sub-period of that id with its term or semester and year, or null. */
function findSubPeriod(years, id) {
  for (const year of years ?? []) {
    for (const [kind, list] of [
      ['term', year.terms ?? []],
      ['semester', year.semesters ?? []],
    ]) {
      for (const parent of list) {
        const sub = (parent.subPeriods ?? []).find((s) => s.id === id);
        if (sub) return { year, kind, parent, sub };
      }
    }
  }
  return null;
}

/** The fields a report card of that level keeps of its period. */
function referenceOf(level, { year, kind, parent, sub }) {
  return {
    periodId: level === 'PERIOD' ? sub.id : null,
    termId: level !== 'YEAR' && kind === 'term' ? parent.id : null,
    semesterId: level !== 'YEAR' && kind === 'semester' ? parent.id : null,
    academicYearId: year.id,
  };
}

// ---- resolvers ------------------------------------------------------------------------

export function createResolvers(service) {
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
  const memo = createQueryMemo();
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

  const resolvers = {
    Query: {
      gradeDashboardStats: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const periodId = found.sub.id;
        let expected = 0;
        let entered = 0;
        for (const klass of schoolClasses(user)) {
          for (const cs of classSubjectsOf(klass.id)) {
            const entry = entryOf(cs, periodId);
            expected += entry.pupils.length;
            entered += entry.marks.length;
          }
        }
        const results = pupilResults(user, periodId);
        const withMarks = results.filter((r) => r.percentage != null);
        const { grade } = rulesOf(user);
        return {
          completionRate: share(entered, expected),
          totalStudents: results.length,
          gradedStudents: results.filter((r) => r.subjects > 0 && r.missing === 0).length,
          averageGrade: grade(mean(withMarks.map((r) => r.percentage))),
          passRate: share(withMarks.filter((r) => r.percentage >= r.passMark).length, withMarks.length),
          anomaliesCount: anomaliesOf(user, found).length,
          daysUntilDeadline: dayNumber(dayOf(found.sub.endDate)) - dayNumber(todayDay()),
        };
      },
      gradeSubjectPerformance: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const { passMarkOf, grade } = rulesOf(user);
        const bySubject = new Map();
        for (const klass of schoolClasses(user)) {
          for (const cs of classSubjectsOf(klass.id)) {
            const marks = validMarks(entryOf(cs, found.sub.id));
            if (marks.length === 0) continue;
            const row = bySubject.get(cs.subjectId) ?? {
              subjectId: cs.subjectId,
              name: subjectName(cs),
              marks: [],
              passed: 0,
              classes: [],
            };
            const passMark = passMarkOf(klass);
            const passed = marks.filter((m) => pctOf(m) >= passMark).length;
            row.marks.push(...marks);
            row.passed += passed;
            row.classes.push({ classId: klass.id, className: klass.name, marks, passed });
            bySubject.set(cs.subjectId, row);
          }
        }
        const figures = (marks, passed) => ({
          passRate: share(passed, marks.length),
          average: grade(mean(marks.map(pctOf))),
        });
        return [...bySubject.values()].map((row) => ({
          subjectId: row.subjectId,
          name: row.name,
          ...figures(row.marks, row.passed),
          classBreakdown: row.classes.map((c) => ({
            classId: c.classId,
            className: c.className,
            ...figures(c.marks, c.passed),
          })),
        }));
      },
      gradeClassPerformance: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const results = pupilResults(user, found.sub.id).filter((r) => r.percentage != null);
        const { passMarkOf, grade } = rulesOf(user);
        return schoolClasses(user)
          .map((klass) => {
            const own = results.filter((r) => r.klass.id === klass.id);
            if (own.length === 0) return null;
            const passMark = passMarkOf(klass);
            const subjectBreakdown = classSubjectsOf(klass.id)
              .map((cs) => ({ cs, marks: validMarks(entryOf(cs, found.sub.id)) }))
              .filter((x) => x.marks.length > 0)
              .map(({ cs, marks }) => ({
                subjectId: cs.subjectId,
                subjectName: subjectName(cs),
                passRate: share(marks.filter((m) => pctOf(m) >= passMark).length, marks.length),
                average: grade(mean(marks.map(pctOf))),
              }));
            return {
              classId: klass.id,
              name: klass.name,
              passRate: share(own.filter((r) => r.percentage >= passMark).length, own.length),
              average: grade(mean(own.map((r) => r.percentage))),
              subjectBreakdown,
            };
          })
          .filter(Boolean);
      },
      gradeTopStudents: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const limit = limitOf(input.limit);
        const list = ranked(pupilResults(user, found.sub.id));
        const { grade, mentionOf, mentionsOn } = rulesOf(user);
        // Equal percentages share a rank; the next rank skips the tied places.
        return list.slice(0, limit).map((r) => {
          const pct = grade(r.percentage);
          const rank = list.findIndex((x) => grade(x.percentage) === pct) + 1;
          const mention = mentionsOn ? mentionOf(pct, r.klass) : { code: null, label: null };
          return {
            studentId: r.pupil.id,
            name: studentName(r.pupil),
            className: r.klass.name,
            percentage: pct,
            rank,
            mentionCode: mention.code,
            mentionLabel: mention.label,
          };
        });
      },
      gradeAtRiskStudents: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const limit = limitOf(input.limit);
        const { grade } = rulesOf(user);
        const previous = previousPeriod(found);
        const before = previous
          ? new Map(pupilResults(user, previous.id).map((r) => [r.pupil.id, r.percentage]))
          : new Map();
        const atRisk = [];
        for (const r of pupilResults(user, found.sub.id)) {
          if (r.percentage == null) continue;
          const was = before.get(r.pupil.id);
          const diff = was == null ? null : r.percentage - was;
          if (r.percentage >= r.passMark && !(diff != null && diff <= -RISK_DROP_POINTS)) continue;
          const alerts = [];
          if (r.percentage < r.passMark) alerts.push(`Moyenne sous ${fr(r.passMark)} %`);
          if (r.failed > 0) alerts.push(plural(r.failed, 'matière en échec', 'matières en échec'));
          if (diff != null && diff < -TREND_POINTS) alerts.push(`En baisse de ${fr(-diff)} points`);
          if (r.missing > 0) alerts.push(plural(r.missing, 'note manquante', 'notes manquantes'));
          atRisk.push({
            studentId: r.pupil.id,
            name: studentName(r.pupil),
            className: r.klass.name,
            percentage: grade(r.percentage),
            trend:
              diff == null ? null : diff < -TREND_POINTS ? 'DOWN' : diff > TREND_POINTS ? 'UP' : 'STABLE',
            alerts,
          });
        }
        return atRisk.sort((a, b) => a.percentage - b.percentage).slice(0, limit);
      },
      gradeAnomalies: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        return anomaliesOf(user, found);
      },
      gradeSchoolValidationSummary: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        return summaryOf(user, found.sub.id);
      },
      gradeMentionDistribution: (_s, { input }, ctx) => {
        const { user, found } = dashboardPeriod(ctx, input);
        const { grade, mentionOf, mentionsOn } = rulesOf(user);
        // Mentions switched off: none is given, so there is no distribution of them.
        if (!mentionsOn) return [];
        const codes = ranked(pupilResults(user, found.sub.id)).map(
          (r) => mentionOf(grade(r.percentage), r.klass).code,
        );
        return MENTIONS.map((m) => {
          const count = codes.filter((code) => code === m.code).length;
          return { label: m.label, code: m.code, count, percentage: share(count, codes.length) };
        });
      },
      gradeValidationGrid: (_s, { classId, periodId }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, classId);
        const found = findPeriod(user, periodId);
        return classSubjectsOf(klass.id).map((cs) => {
          const entry = entryOf(cs, found.sub.id);
          return {
            classSubjectId: cs.id,
            subjectName: subjectName(cs),
            teacherName: teacherName(cs),
            status: entry.status,
            validationStatusId: entry.record?.id ?? null,
            totalStudents: entry.pupils.length,
            studentsWithScores: entry.marks.length,
            comment: entry.record?.comment ?? null,
          };
        });
      },
      gradeClassBulletins: (_s, { classId, level }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, classId);
        return area()
          .bulletins.filter((b) => b.classId === klass.id && (level == null || b.level === level))
          .map(bulletinOut);
      },
    },
    Mutation: {
      gradeValidate: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const { record, entry } = findRecord(user, input.validationStatusId);
        if (entry.status !== STATUS.PRE_VALIDATED) {
          throw badInput('Seule une matière pré-validée par le titulaire peut être validée');
        }
        const blocker = blockerOf(entry);
        if (blocker) throw badInput(blocker);
        return validateRecord(record, user, nowIso());
      },
      gradeValidateAll: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, input.classId);
        const found = findPeriod(user, input.periodId);
        const entries = classSubjectsOf(klass.id).map((cs) => entryOf(cs, found.sub.id));
        const waiting = entries.filter((e) => e.status === STATUS.PRE_VALIDATED);
        if (waiting.length === 0) throw badInput('Aucune matière pré-validée à valider dans cette classe');
        const notReady = entries.filter(
          (e) => e.status !== STATUS.PRE_VALIDATED && e.status !== STATUS.VALIDATED,
        );
        if (notReady.length > 0) {
          throw badInput(
            `Toutes les matières doivent être pré-validées par le titulaire (${notReady
              .map((e) => subjectName(e.cs))
              .join(', ')})`,
          );
        }
        // All or nothing: one blocked subject keeps the whole class as it is.
        for (const e of waiting) {
          const blocker = blockerOf(e);
          if (blocker) throw badInput(blocker);
        }
        const at = nowIso();
        return waiting.map((e) => validateRecord(e.record, user, at));
      },
      gradeReject: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const { record, entry } = findRecord(user, input.validationStatusId);
        const reason = text(input.comment);
        if (!reason) throw badInput('Le motif du renvoi est requis');
        if (reason.length > MAX_COMMENT) {
          throw badInput(`Le motif du renvoi ne doit pas dépasser ${MAX_COMMENT} caractères`);
        }
        if (entry.status !== STATUS.PENDING && entry.status !== STATUS.PRE_VALIDATED) {
          throw badInput('Seule une matière en attente ou pré-validée peut être renvoyée pour correction');
        }
        const at = nowIso();
        Object.assign(record, {
          status: STATUS.RETURNED,
          comment: reason,
          preValidatedBy: null,
          preValidatedAt: null,
          returnedBy: user.id,
          returnedAt: at,
          updatedAt: at,
        });
        return record;
      },
      gradeGenerateBulletins: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, input.classId);
        const { level, ref, periods } = readReference(user, input, input.level);
        const pupils = pupilsOf(klass.id);
        if (pupils.length === 0) {
          return { success: false, generated: 0, skipped: 0, error: 'Aucun élève dans cette classe' };
        }
        if (!classValidated(klass, periods)) {
          return {
            success: false,
            generated: 0,
            skipped: pupils.length,
            error: 'Toutes les matières doivent être validées avant la génération des bulletins',
          };
        }
        const at = nowIso();
        let generated = 0;
        let skipped = 0;
        for (const pupil of pupils) {
          // A pupil without a mark in the periods covered has nothing to report.
          const marked = periods.some((p) =>
            classSubjectsOf(klass.id).some((cs) => area().scores.has(scoreKey(pupil.id, cs.id, p.id))),
          );
          const existing = area().bulletins.find(
            (b) => b.studentId === pupil.id && sameReference(b, level, ref),
          );
          if (!marked || existing?.status === BULLETIN_STATUS.PUBLISHED) {
            skipped += 1;
            continue;
          }
          if (existing) existing.updatedAt = at;
          else {
            area().bulletins.push({
              id: `bul-${area().sequence++}`,
              studentId: pupil.id,
              classId: klass.id,
              level,
              ...ref,
              status: BULLETIN_STATUS.GENERATED,
              pdfUrl: null,
              publishedAt: null,
              publishedBy: null,
              createdAt: at,
              updatedAt: at,
            });
          }
          generated += 1;
        }
        return { success: true, generated, skipped, error: null };
      },
      gradePublishClassBulletins: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const klass = findClass(user, input.classId);
        const { level, ref, periods } = readReference(user, input, null);
        const own = area().bulletins.filter((b) => b.classId === klass.id && sameReference(b, level, ref));
        if (own.length === 0) throw badInput('Aucun bulletin généré à publier pour cette classe');
        // Marks reopened since the generation would publish report cards that no longer hold.
        if (!classValidated(klass, periods)) {
          throw badInput('Les notes de la classe ne sont plus toutes validées : régénérez les bulletins');
        }
        const at = nowIso();
        for (const b of own.filter((x) => x.status !== BULLETIN_STATUS.PUBLISHED)) {
          Object.assign(b, {
            status: BULLETIN_STATUS.PUBLISHED,
            publishedAt: at,
            publishedBy: user.id,
            updatedAt: at,
          });
          const student = db().students.find((s) => s.id === b.studentId);
          for (const [, , parentId] of student?.links ?? []) {
            area().notifications.push({
              parentId,
              studentId: b.studentId,
              bulletinId: b.id,
              message: `Le bulletin de ${studentName(student)} est disponible`,
              sentAt: at,
            });
          }
        }
        return own.map(bulletinOut);
      },
    },
  };
  return withinQueries(memo, resolvers, ['Query']);
}
