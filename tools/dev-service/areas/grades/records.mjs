// The grades area's records and their vocabulary: the workflow's statuses, the mention bands,
// the figures' rounding helpers, the marks of the year and the period references.

export const STATUS = {
  INCOMPLETE: 'INCOMPLET',
  PENDING: 'EN_ATTENTE',
  PRE_VALIDATED: 'PRE_VALIDE',
  VALIDATED: 'VALIDE',
  RETURNED: 'RENVOYE',
};
/** Statuses that only the workflow sets; the other two follow from the marks. */
export const STORED_STATUSES = new Set([STATUS.PRE_VALIDATED, STATUS.VALIDATED, STATUS.RETURNED]);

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
export const PASS_MARK = 50;
export const DEFAULT_LIMIT = 5;
export const MAX_LIMIT = 100;
export const MAX_COMMENT = 1000;
// A fall of more than this many points against the previous period is a downward trend.
export const TREND_POINTS = 2;
// A fall of at least this many points puts a pupil at risk whatever the average.
export const RISK_DROP_POINTS = 10;
// Pupils no longer in their class (a refused enrolment) have no marks to follow.
export const GONE_STATUSES = new Set(['ARCHIVE']);
// Roles besides staff see every page; staff need the grades page among theirs.
export const GRADES_PAGE = 'grades';

export const DAY_MS = 24 * 3600 * 1000;
export const round1 = (x) => Math.round(x * 10) / 10;
export const share = (part, whole) => (whole > 0 ? round1((part / whole) * 100) : 0);
export const mean = (values) => (values.length ? values.reduce((a, b) => a + b, 0) / values.length : 0);
export const dayOf = (text) => (text ? new Date(text).toISOString().slice(0, 10) : null);
export const dayNumber = (day) => Date.parse(`${day}T00:00:00.000Z`) / DAY_MS;
export const frDate = (day) => `${day.slice(8, 10)}/${day.slice(5, 7)}/${day.slice(0, 4)}`;
export function todayDay() {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}
export const plural = (n, one, many) => `${n} ${n > 1 ? many : one}`;
// Figures inside French messages take a decimal comma.
export const fr = (x) => String(round1(x)).replace('.', ',');

export const scoreKey = (studentId, classSubjectId, periodId) => `${studentId}|${classSubjectId}|${periodId}`;
export const recordKey = (classSubjectId, periodId) => `${classSubjectId}|${periodId}`;

/**
 * Every mark of the year by `scoreKey`, also held by class subject and period: a
 * dashboard reads every class subject of two periods, which one lookup per pupil
 * among the year's marks made slow.
 */
export class Marks extends Map {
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
export function findSubPeriod(years, id) {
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
export function referenceOf(level, { year, kind, parent, sub }) {
  return {
    periodId: level === 'PERIOD' ? sub.id : null,
    termId: level !== 'YEAR' && kind === 'term' ? parent.id : null,
    semesterId: level !== 'YEAR' && kind === 'semester' ? parent.id : null,
    academicYearId: year.id,
  };
}

// ---- resolvers ------------------------------------------------------------------------
