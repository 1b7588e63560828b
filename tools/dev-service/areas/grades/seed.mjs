// The demo school's marks, validation records and report cards of the year.
import {
  BULLETIN_STATUS,
  GONE_STATUSES,
  Marks,
  STATUS,
  findSubPeriod,
  recordKey,
  referenceOf,
  scoreKey,
} from './records.mjs';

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
