import { parse, validate } from 'graphql';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  bearerFor,
  errorOf,
  postDocument,
  SCHOOL_ID,
  signIn as signInAs,
  startDevService,
} from '../testSupport.mjs';
import * as gradesOperations from '../../../web/evaluation/grades/api/gradesOperations.ts';

const SECRET = 'grades-area-test-secret-long-enough-for-hs256';

// The operations as the grades page sends them: names, variables and selections.
const GRID_FIELDS = `classSubjectId subjectName teacherName status validationStatusId totalStudents studentsWithScores comment`;
const CONTRACT = {
  GetGradesDashboard: `query GetGradesDashboard($input: DashboardInput!, $studentsInput: DashboardStudentsInput!) {
    gradeDashboardStats(input: $input) { completionRate totalStudents gradedStudents averageGrade passRate anomaliesCount daysUntilDeadline }
    gradeSubjectPerformance(input: $input) { subjectId name passRate average classBreakdown { classId className passRate average } }
    gradeClassPerformance(input: $input) { classId name passRate average subjectBreakdown { subjectId subjectName passRate average } }
    gradeTopStudents(input: $studentsInput) { studentId name className percentage rank mentionCode mentionLabel }
    gradeAtRiskStudents(input: $studentsInput) { studentId name className percentage trend alerts }
    gradeAnomalies(input: $input) { type message severity classId className subjectName }
    gradeSchoolValidationSummary(input: $input) { total incomplete pending preValidated validated returned }
    gradeMentionDistribution(input: $input) { label code count percentage }
  }`,
  GetGradesValidationGrid: `query GetGradesValidationGrid($classId: String!, $periodId: String!) {
    gradeValidationGrid(classId: $classId, periodId: $periodId) { ${GRID_FIELDS} }
  }`,
  GradeValidate: `mutation GradeValidate($input: ValidateInput!) {
    gradeValidate(input: $input) { id status validatedBy validatedAt }
  }`,
  GradeValidateAll: `mutation GradeValidateAll($input: ValidateAllInput!) {
    gradeValidateAll(input: $input) { id status }
  }`,
  GradeReject: `mutation GradeReject($input: RejectValidationInput!) {
    gradeReject(input: $input) { id status comment }
  }`,
  GetGradesClassBulletins: `query GetGradesClassBulletins($classId: String!, $level: BulletinLevel) {
    gradeClassBulletins(classId: $classId, level: $level) {
      id studentId studentName classId periodId termId semesterId academicYearId level status pdfUrl publishedAt publishedBy createdAt updatedAt
    }
  }`,
  GradeGenerateBulletins: `mutation GradeGenerateBulletins($input: GenerateBulletinsInput!) {
    gradeGenerateBulletins(input: $input) { success generated skipped error }
  }`,
  GradePublishClassBulletins: `mutation GradePublishClassBulletins($input: PublishClassBulletinsInput!) {
    gradePublishClassBulletins(input: $input) { id status publishedAt }
  }`,
};
const DOCUMENTS = Object.fromEntries(Object.entries(CONTRACT).map(([name, text]) => [name, parse(text)]));

let dev;
let base = '';
let close;
let token = '';

const send = (
  operationName,
  variables = {},
  authorization = `Bearer ${token}`,
  doc = DOCUMENTS[operationName],
) => postDocument(base, { operationName, query: doc, variables, authorization });
async function ok(operationName, variables) {
  const { data, errors } = await send(operationName, variables);
  expect(errors, operationName).toBeUndefined();
  return Object.keys(data).length === 1 ? Object.values(data)[0] : data;
}
const refused = async (operationName, variables, authorization) =>
  errorOf(await send(operationName, variables, authorization), operationName);
const signIn = async (adminId, password) => `Bearer ${await signInAs(base, { adminId, password })}`;
const otherSchoolToken = () =>
  bearerFor(SECRET, { sub: 'usr-admin', schoolId: 'sch-autre', role: 'SCHOOL_ADMIN' });

const area = () => dev.service.state.data.gradesArea;
const input = (periodId = 'sp-6') => ({ schoolId: SCHOOL_ID, periodId });
const dashboard = (periodId = 'sp-6', limit = 5) =>
  ok('GetGradesDashboard', { input: input(periodId), studentsInput: { ...input(periodId), limit } });
const grid = async (classId, periodId = 'sp-6') =>
  Object.fromEntries(
    (await ok('GetGradesValidationGrid', { classId, periodId })).map((e) => [e.classSubjectId, e]),
  );
const recordId = async (classSubjectId, classId, periodId = 'sp-6') =>
  (await grid(classId, periodId))[classSubjectId].validationStatusId;
/** Puts a class subject's stored workflow status straight into the state. */
const setStored = (classSubjectId, periodId, status) => {
  const record = area().records.find((r) => r.classSubjectId === classSubjectId && r.periodId === periodId);
  record.status = status;
  return record;
};

beforeAll(async () => {
  ({ dev, base, close } = await startDevService({ secret: SECRET }));
});
afterAll(() => close());
beforeEach(async () => {
  dev.service.reset();
  token = await signInAs(base);
});

describe('the grades operations', () => {
  it('fit the schema as the page writes them', () => {
    for (const [name, doc] of Object.entries(DOCUMENTS)) expect(validate(dev.schema, doc), name).toEqual([]);
  });

  it('answers the documents of the grades page as sent', async () => {
    const docs = Object.fromEntries(
      Object.values(gradesOperations)
        .filter((v) => v?.kind === 'Document')
        .map((d) => [d.definitions.find((x) => x.kind === 'OperationDefinition')?.name?.value, d]),
    );
    for (const expected of Object.keys(CONTRACT)) expect(Object.keys(docs)).toContain(expected);
    for (const [name, doc] of Object.entries(docs)) expect(validate(dev.schema, doc), name).toEqual([]);
    // One pass through the page's workflow, each step with the page's own document.
    const calls = [
      ['GetGradesDashboard', { input: input(), studentsInput: { ...input(), limit: 5 } }],
      ['GetGradesValidationGrid', { classId: 'cls-7a', periodId: 'sp-6' }],
      ['GradeValidate', { input: { validationStatusId: await recordId('cs-1', 'cls-7a') } }],
      [
        'GradeReject',
        { input: { validationStatusId: await recordId('cs-3', 'cls-h1s'), comment: 'À revoir' } },
      ],
      ['GradeValidateAll', { input: { classId: 'cls-7a', periodId: 'sp-6' } }],
      ['GetGradesClassBulletins', { classId: 'cls-7a', level: 'PERIOD' }],
      ['GradeGenerateBulletins', { input: { classId: 'cls-7a', level: 'PERIOD', periodId: 'sp-6' } }],
      ['GradePublishClassBulletins', { input: { classId: 'cls-7a', periodId: 'sp-6' } }],
    ];
    for (const [name, variables] of calls) {
      const { status, errors } = await send(name, variables, `Bearer ${token}`, docs[name]);
      expect(status, name).toBe(200);
      expect(errors, name).toBeUndefined();
    }
  });

  const CALLS = [
    ['GetGradesDashboard', { input: input(), studentsInput: { ...input(), limit: 5 } }],
    ['GetGradesValidationGrid', { classId: 'cls-7a', periodId: 'sp-6' }],
    ['GradeValidate', { input: { validationStatusId: 'gvs-1' } }],
    ['GradeValidateAll', { input: { classId: 'cls-7a', periodId: 'sp-6' } }],
    ['GradeReject', { input: { validationStatusId: 'gvs-1', comment: 'À revoir' } }],
    ['GetGradesClassBulletins', { classId: 'cls-7a', level: 'PERIOD' }],
    ['GradeGenerateBulletins', { input: { classId: 'cls-7a', level: 'PERIOD', periodId: 'sp-6' } }],
    ['GradePublishClassBulletins', { input: { classId: 'cls-7a', periodId: 'sp-5' } }],
  ];

  it.each(CALLS)('%s needs a session and the grades page', async (operationName, variables) => {
    expect((await refused(operationName, variables, null)).code).toBe('UNAUTHENTICATED');
    // The secretariat's pages are students and calendar.
    const staff = await signIn('stf0002', 'Secretariat2024!');
    expect((await refused(operationName, variables, staff)).code).toBe('FORBIDDEN');
  });

  it('lets the director in and keeps other schools out', async () => {
    const director = await signIn('dir0005', 'Prefet2024!');
    const { errors } = await send(
      'GetGradesValidationGrid',
      { classId: 'cls-7a', periodId: 'sp-6' },
      director,
    );
    expect(errors).toBeUndefined();
    const other = otherSchoolToken();
    for (const [operationName, variables] of CALLS) {
      expect(['FORBIDDEN', 'NOT_FOUND'], operationName).toContain(
        (await refused(operationName, variables, other)).code,
      );
    }
  });

  it.each([
    [
      'an unknown period',
      'GetGradesDashboard',
      { input: input('sp-x'), studentsInput: input('sp-x') },
      'NOT_FOUND',
    ],
    [
      'another school id',
      'GetGradesDashboard',
      { input: { schoolId: 'sch-autre', periodId: 'sp-6' }, studentsInput: input() },
      'FORBIDDEN',
    ],
    ['an unknown class', 'GetGradesValidationGrid', { classId: 'cls-x', periodId: 'sp-6' }, 'NOT_FOUND'],
    ['an unknown period', 'GetGradesValidationGrid', { classId: 'cls-7a', periodId: 'sp-x' }, 'NOT_FOUND'],
    ['an unknown record', 'GradeValidate', { input: { validationStatusId: 'gvs-x' } }, 'NOT_FOUND'],
    ['an unknown class', 'GetGradesClassBulletins', { classId: 'cls-x' }, 'NOT_FOUND'],
  ])('refuses %s (%s)', async (_what, operationName, variables, code) => {
    expect((await refused(operationName, variables)).code).toBe(code);
  });
});

describe('the dashboard of a period', () => {
  it('computes the figures of the demo period from the marks', async () => {
    const d = await dashboard();
    // Five pupils; Ruth has no mark and Grâce's only mark lies above the maxima.
    expect(d.gradeDashboardStats).toEqual({
      completionRate: 85.7,
      totalStudents: 5,
      gradedStudents: 4,
      averageGrade: 58.5,
      passRate: 33.3,
      anomaliesCount: 4,
      daysUntilDeadline: expect.any(Number),
    });
    expect(d.gradeDashboardStats.daysUntilDeadline).toBeLessThan(0);
    expect(d.gradeSchoolValidationSummary).toEqual({
      total: 54,
      incomplete: 51,
      pending: 1,
      preValidated: 2,
      validated: 0,
      returned: 0,
    });
    expect(d.gradeTopStudents.map((s) => [s.name, s.percentage, s.rank, s.mentionCode])).toEqual([
      ['Mbala Nsimba Esther', 92, 1, 'GRANDE_DISTINCTION'],
      ['Kabongo Tshimanga Daniel', 49, 2, 'ECHEC'],
      ['Lukusa Banza Josué', 35, 3, 'ECHEC'],
    ]);
    expect(d.gradeAtRiskStudents).toEqual([
      expect.objectContaining({
        name: 'Lukusa Banza Josué',
        percentage: 35,
        trend: 'DOWN',
        alerts: ['Moyenne sous 50 %', '1 matière en échec', 'En baisse de 7,5 points'],
      }),
      expect.objectContaining({ name: 'Kabongo Tshimanga Daniel', trend: 'DOWN' }),
    ]);
    expect(d.gradeAnomalies.map((a) => [a.type, a.severity, a.className, a.subjectName])).toEqual([
      ['GRADE_ABOVE_MAXIMA', 'ERROR', '6ème Primaire A', 'Français'],
      ['MISSING_GRADES', 'ERROR', '6ème Primaire A', 'Français'],
      ['LOW_PASS_RATE', 'WARNING', '1ère Humanités Scientifique', 'Physique'],
      ['DEADLINE_PASSED', 'WARNING', '1ère Humanités Scientifique', 'Physique'],
    ]);
    expect(d.gradeAnomalies[1].message).toBe('1 note manquante en Français');
    expect(d.gradeMentionDistribution.map((m) => [m.code, m.count, m.percentage])).toEqual([
      ['EXCELLENCE', 0, 0],
      ['GRANDE_DISTINCTION', 1, 33.3],
      ['DISTINCTION', 0, 0],
      ['SATISFACTION', 0, 0],
      ['REUSSITE', 0, 0],
      ['ECHEC', 2, 66.7],
    ]);
    const math = d.gradeSubjectPerformance.find((s) => s.subjectId === 'sub-math');
    expect(math).toEqual({
      subjectId: 'sub-math',
      name: 'Mathématiques',
      passRate: 50,
      average: 69.5,
      classBreakdown: [{ classId: 'cls-7a', className: '7ème EB A', passRate: 50, average: 69.5 }],
    });
    expect(d.gradeClassPerformance.map((c) => [c.classId, c.passRate, c.subjectBreakdown.length])).toEqual([
      ['cls-7a', 50, 2],
      ['cls-h1s', 0, 1],
    ]);
  });

  describe('follows the grading settings saved on /settings', () => {
    const school = () => dev.service.state.data.school;
    it.each([
      [
        'a lower global pass mark',
        { globalPromotionThreshold: 45 },
        (d) => d.gradeDashboardStats.passRate,
        66.7,
      ],
      [
        'a pass mark of the Humanités section',
        {
          promotionThresholdMode: 'per_cycle_section',
          cyclePromotionThresholds: { HUMANITES: { SCIENTIFIQUE: 30 } },
        },
        (d) => d.gradeClassPerformance.map((c) => [c.classId, c.passRate]),
        [
          ['cls-7a', 50],
          ['cls-h1s', 100],
        ],
      ],
      ['no decimals', { decimalPlaces: 0 }, (d) => d.gradeDashboardStats.averageGrade, 59],
      [
        'rounding down',
        { decimalPlaces: 0, roundingMode: 'down' },
        (d) => d.gradeDashboardStats.averageGrade,
        58,
      ],
      [
        'marks to two decimals, still to the nearest half point',
        { decimalPlaces: 2 },
        (d) => d.gradeTopStudents.map((s) => s.percentage),
        [92, 49, 35],
      ],
      [
        'rounding up to two decimals',
        { decimalPlaces: 2, roundingMode: 'up' },
        (d) => d.gradeTopStudents.map((s) => s.percentage),
        [91.88, 48.75, 35],
      ],
      [
        'an Excellence threshold reached',
        {
          mentionThresholds: {
            excellence: 92,
            grandeDistinction: 90,
            distinction: 80,
            satisfaction: 70,
            echec: 50,
          },
        },
        (d) => [d.gradeTopStudents.map((s) => s.mentionCode), d.gradeMentionDistribution[0]],
        [
          ['EXCELLENCE', 'ECHEC', 'ECHEC'],
          { label: 'Excellence', code: 'EXCELLENCE', count: 1, percentage: 33.3 },
        ],
      ],
      [
        'an Échec threshold under the pass mark: only the results below it fail',
        {
          mentionThresholds: {
            excellence: 95,
            grandeDistinction: 90,
            distinction: 80,
            satisfaction: 70,
            echec: 40,
          },
        },
        (d) => d.gradeTopStudents.map((s) => s.mentionCode),
        ['GRANDE_DISTINCTION', 'REUSSITE', 'ECHEC'],
      ],
      [
        'no thresholds stored: the pass mark draws the Échec line and no Excellence is given',
        { mentionThresholds: null, globalPromotionThreshold: 45 },
        (d) => d.gradeTopStudents.map((s) => s.mentionCode),
        ['GRANDE_DISTINCTION', 'REUSSITE', 'ECHEC'],
      ],
      [
        'mentions switched off',
        { mentionsEnabled: false },
        (d) => [d.gradeTopStudents.map((s) => s.mentionCode), d.gradeMentionDistribution],
        [[null, null, null], []],
      ],
      [
        'a lower distinction threshold',
        {
          mentionThresholds: {
            excellence: 99,
            grandeDistinction: 95,
            distinction: 91,
            satisfaction: 70,
            echec: 50,
          },
        },
        (d) => d.gradeTopStudents[0].mentionCode,
        'DISTINCTION',
      ],
      [
        'the check of marks above the maxima switched off',
        { anomalyHighGradeEnabled: false },
        (d) => d.gradeAnomalies.map((a) => a.type),
        ['MISSING_GRADES', 'LOW_PASS_RATE', 'DEADLINE_PASSED'],
      ],
      [
        'a low-grade threshold',
        { anomalyLowGradeThreshold: 40 },
        (d) => d.gradeAnomalies.some((a) => a.type === 'LOW_GRADE'),
        true,
      ],
    ])('%s', async (_what, settings, read, expected) => {
      Object.assign(school(), settings);
      expect(read(await dashboard())).toEqual(expected);
    });

    it('reports identical marks and sudden changes when those checks are on', async () => {
      Object.assign(school(), { anomalyIdenticalGrades: true, anomalySuddenChangeThreshold: 5 });
      for (const pupil of ['stu-2', 'stu-3']) area().scores.set(`${pupil}|cs-1|sp-6`, 10);
      const types = (await dashboard()).gradeAnomalies.map((a) => a.type);
      expect(types).toContain('SUDDEN_CHANGE');
      expect(types).toContain('IDENTICAL_GRADES');
      Object.assign(school(), { anomalyIdenticalGrades: false, anomalySuddenChangeThreshold: null });
      const without = (await dashboard()).gradeAnomalies.map((a) => a.type);
      expect(without).not.toContain('SUDDEN_CHANGE');
      expect(without).not.toContain('IDENTICAL_GRADES');
    });
  });

  it('covers a closed period without anomalies of validation', async () => {
    const d = await dashboard('sp-1');
    expect(d.gradeSchoolValidationSummary).toMatchObject({ validated: 4, preValidated: 0, pending: 0 });
    expect(d.gradeDashboardStats).toMatchObject({ completionRate: 100, gradedStudents: 5 });
    // The first period has no earlier one to compare with.
    expect(d.gradeAtRiskStudents.every((s) => s.trend === null)).toBe(true);
    expect(d.gradeAnomalies.map((a) => a.type)).not.toContain('DEADLINE_PASSED');
  });

  it('gives zeros for a period without any mark', async () => {
    const year = dev.service.state.data.academicYears[0];
    year.terms[2].subPeriods.push({
      id: 'sp-new',
      name: 'Période neuve',
      order: 3,
      startDate: '2099-01-01T00:00:00.000Z',
      endDate: '2099-02-01T00:00:00.000Z',
      termId: 'trm-3',
      semesterId: null,
    });
    const d = await dashboard('sp-new');
    expect(d.gradeDashboardStats).toMatchObject({
      completionRate: 0,
      gradedStudents: 0,
      averageGrade: 0,
      passRate: 0,
      anomaliesCount: 0,
    });
    expect(d.gradeDashboardStats.daysUntilDeadline).toBeGreaterThan(0);
    expect(d.gradeTopStudents).toEqual([]);
    expect(d.gradeMentionDistribution.every((m) => m.count === 0 && m.percentage === 0)).toBe(true);
  });

  it('shares a rank between equal percentages and keeps to the limit', async () => {
    // Daniel's marks become Esther's: both at the same percentage.
    for (const cs of ['cs-1', 'cs-2']) {
      area().scores.set(`stu-2|${cs}|sp-6`, area().scores.get(`stu-3|${cs}|sp-6`));
    }
    const top = (await dashboard('sp-6', 5)).gradeTopStudents;
    expect(top.map((s) => s.rank)).toEqual([1, 1, 3]);
    expect((await dashboard('sp-6', 1)).gradeTopStudents).toHaveLength(1);
    for (const limit of [0, -3]) {
      const { code } = await refused('GetGradesDashboard', {
        input: input(),
        studentsInput: { ...input(), limit },
      });
      expect(code).toBe('BAD_USER_INPUT');
    }
  });

  it('follows the school settings of anomaly detection', async () => {
    dev.service.state.data.school.anomalyHighFailRateThreshold = 100;
    expect((await dashboard()).gradeAnomalies.map((a) => a.type)).not.toContain('LOW_PASS_RATE');
    dev.service.state.data.school.anomalyDetectionEnabled = false;
    const d = await dashboard();
    expect(d.gradeAnomalies).toEqual([]);
    expect(d.gradeDashboardStats.anomaliesCount).toBe(0);
  });
});

describe('the validation grid', () => {
  it('shows each class subject with the status that follows from marks and workflow', async () => {
    const seventh = await grid('cls-7a');
    expect(seventh['cs-1']).toMatchObject({
      subjectName: 'Mathématiques',
      teacherName: 'Jean-Pierre Mukendi',
      status: 'PRE_VALIDE',
      totalStudents: 2,
      studentsWithScores: 2,
      comment: 'Résultats conformes, classe régulière.',
    });
    expect((await grid('cls-h1s'))['cs-3'].status).toBe('EN_ATTENTE');
    expect((await grid('cls-p6a'))['cs-4']).toMatchObject({ status: 'INCOMPLET', studentsWithScores: 1 });
    expect((await grid('cls-p6a', 'sp-5'))['cs-4'].status).toBe('RENVOYE');
    // A class whose subjects have no mark yet has no validation record.
    const empty = Object.values(await grid('cls-g-234'));
    expect(empty.map((e) => [e.status, e.validationStatusId, e.totalStudents])).toEqual([
      ['INCOMPLET', null, 0],
      ['INCOMPLET', null, 0],
    ]);
    expect(await ok('GetGradesValidationGrid', { classId: 'cls-g-211', periodId: 'sp-6' })).toEqual([]);
  });

  it('counts only the pupils still in the class', async () => {
    // Ruth's enrolment refused: Grâce alone is left, and her mark is in.
    dev.service.state.data.students.find((s) => s.id === 'stu-5').status = 'ARCHIVE';
    expect((await grid('cls-p6a'))['cs-4']).toMatchObject({
      status: 'EN_ATTENTE',
      totalStudents: 1,
      studentsWithScores: 1,
    });
  });
});

describe('the validation workflow', () => {
  // From each stored status, what validating and returning do.
  it.each([
    ['PRE_VALIDE', 'validate', 'VALIDE'],
    ['PRE_VALIDE', 'reject', 'RENVOYE'],
    [null, 'reject', 'RENVOYE'], // complete marks: EN_ATTENTE
    [null, 'validate', 'BAD_USER_INPUT'],
    ['VALIDE', 'validate', 'BAD_USER_INPUT'],
    ['VALIDE', 'reject', 'BAD_USER_INPUT'],
    ['RENVOYE', 'validate', 'BAD_USER_INPUT'],
    ['RENVOYE', 'reject', 'BAD_USER_INPUT'],
  ])('from %s, %s gives %s', async (stored, action, outcome) => {
    const record = setStored('cs-1', 'sp-6', stored);
    const variables =
      action === 'validate'
        ? { input: { validationStatusId: record.id } }
        : { input: { validationStatusId: record.id, comment: '  Notes à vérifier  ' } };
    const operationName = action === 'validate' ? 'GradeValidate' : 'GradeReject';
    if (outcome === 'BAD_USER_INPUT') {
      expect((await refused(operationName, variables)).code).toBe(outcome);
      expect((await grid('cls-7a'))['cs-1'].status).toBe(stored ?? 'EN_ATTENTE');
      return;
    }
    const answer = await ok(operationName, variables);
    expect(answer).toMatchObject({ id: record.id, status: outcome });
    if (action === 'validate') {
      expect(answer.validatedBy).toBe('usr-admin');
      expect(Date.parse(answer.validatedAt)).not.toBeNaN();
    } else expect(answer.comment).toBe('Notes à vérifier');
    expect((await grid('cls-7a'))['cs-1'].status).toBe(outcome);
  });

  it('refuses to return an incomplete subject, or without a reason', async () => {
    const incomplete = await recordId('cs-4', 'cls-p6a');
    expect(
      (await refused('GradeReject', { input: { validationStatusId: incomplete, comment: 'x' } })).code,
    ).toBe('BAD_USER_INPUT');
    const id = await recordId('cs-1', 'cls-7a');
    for (const comment of ['', '   ', 'x'.repeat(1001)]) {
      expect((await refused('GradeReject', { input: { validationStatusId: id, comment } })).code).toBe(
        'BAD_USER_INPUT',
      );
    }
    expect((await grid('cls-7a'))['cs-1'].status).toBe('PRE_VALIDE');
  });

  it('does not validate a pre-validated subject whose marks are missing or above the maxima', async () => {
    const record = setStored('cs-4', 'sp-6', 'PRE_VALIDE');
    const missing = await refused('GradeValidate', { input: { validationStatusId: record.id } });
    expect(missing.message).toBe('Des notes manquent encore en Français');
    area().scores.set('stu-5|cs-4|sp-6', 12);
    const above = await refused('GradeValidate', { input: { validationStatusId: record.id } });
    expect(above.message).toBe('Une note dépasse le maximum autorisé en Français');
    area().scores.set('stu-1|cs-4|sp-6', 18);
    expect((await ok('GradeValidate', { input: { validationStatusId: record.id } })).status).toBe('VALIDE');
  });

  it('validates a whole class at once, only when every subject is pre-validated', async () => {
    const validated = await ok('GradeValidateAll', { input: { classId: 'cls-7a', periodId: 'sp-6' } });
    expect(validated.map((r) => r.status)).toEqual(['VALIDE', 'VALIDE']);
    expect(Object.values(await grid('cls-7a')).map((e) => e.status)).toEqual(['VALIDE', 'VALIDE']);
    expect((await dashboard()).gradeSchoolValidationSummary).toMatchObject({ validated: 2, preValidated: 0 });
    // Nothing left to validate.
    expect((await refused('GradeValidateAll', { input: { classId: 'cls-7a', periodId: 'sp-6' } })).code).toBe(
      'BAD_USER_INPUT',
    );
  });

  it('validates the rest of a class whose other subjects are already validated', async () => {
    await ok('GradeValidate', { input: { validationStatusId: await recordId('cs-1', 'cls-7a') } });
    const rest = await ok('GradeValidateAll', { input: { classId: 'cls-7a', periodId: 'sp-6' } });
    expect(rest).toHaveLength(1);
    expect(Object.values(await grid('cls-7a')).map((e) => e.status)).toEqual(['VALIDE', 'VALIDE']);
  });

  it('leaves the whole class as it was when one subject is not ready', async () => {
    setStored('cs-2', 'sp-6', null);
    const { code, message } = await refused('GradeValidateAll', {
      input: { classId: 'cls-7a', periodId: 'sp-6' },
    });
    expect(code).toBe('BAD_USER_INPUT');
    expect(message).toContain('Français');
    expect(Object.values(await grid('cls-7a')).map((e) => e.status)).toEqual(['PRE_VALIDE', 'EN_ATTENTE']);
    // A class without subjects has nothing to validate.
    expect(
      (await refused('GradeValidateAll', { input: { classId: 'cls-g-211', periodId: 'sp-6' } })).code,
    ).toBe('BAD_USER_INPUT');
  });
});

describe('report cards by class', () => {
  const generate = (classId, level, ref) =>
    ok('GradeGenerateBulletins', { input: { classId, level, ...ref } });
  const bulletins = async (classId, level) => ok('GetGradesClassBulletins', { classId, level });

  it('generates a class only once all its subjects are validated for the period', async () => {
    const before = await generate('cls-7a', 'PERIOD', { periodId: 'sp-6' });
    expect(before).toEqual({
      success: false,
      generated: 0,
      skipped: 2,
      error: 'Toutes les matières doivent être validées avant la génération des bulletins',
    });
    await ok('GradeValidateAll', { input: { classId: 'cls-7a', periodId: 'sp-6' } });
    expect(await generate('cls-7a', 'PERIOD', { periodId: 'sp-6' })).toEqual({
      success: true,
      generated: 2,
      skipped: 0,
      error: null,
    });
    // Generating again refreshes the drafts instead of adding new ones.
    expect((await generate('cls-7a', 'PERIOD', { periodId: 'sp-6' })).generated).toBe(2);
    const own = (await bulletins('cls-7a', 'PERIOD')).filter((b) => b.periodId === 'sp-6');
    expect(own.map((b) => [b.studentName, b.status, b.termId, b.academicYearId])).toEqual([
      ['Kabongo Tshimanga Daniel', 'GENERE', 'trm-3', 'ay-2024'],
      ['Mbala Nsimba Esther', 'GENERE', 'trm-3', 'ay-2024'],
    ]);
  });

  it('answers a class without pupils as not generated', async () => {
    expect(await generate('cls-g-211', 'PERIOD', { periodId: 'sp-1' })).toMatchObject({
      success: false,
      generated: 0,
      error: 'Aucun élève dans cette classe',
    });
  });

  it('lists a class report cards by level, or all of them', async () => {
    const all = await bulletins('cls-7a');
    const levels = (list) => [...new Set(list.map((b) => b.level))].sort();
    expect(levels(all)).toEqual(['PERIOD', 'TERM']);
    const terms = await bulletins('cls-7a', 'TERM');
    expect(terms.map((b) => [b.termId, b.status])).toEqual([
      ['trm-1', 'PUBLIE'],
      ['trm-2', 'PUBLIE'],
      ['trm-1', 'PUBLIE'],
      ['trm-2', 'PUBLIE'],
    ]);
    expect(await bulletins('cls-7a', 'YEAR')).toEqual([]);
  });

  it('publishes the drafts of a class, tells the parents, and never regenerates a published one', async () => {
    const published = await ok('GradePublishClassBulletins', {
      input: { classId: 'cls-7a', periodId: 'sp-5' },
    });
    expect(published).toHaveLength(2);
    expect(published.every((b) => b.status === 'PUBLIE' && b.publishedAt)).toBe(true);
    // Daniel's father and Esther's mother.
    expect(area().notifications.map((n) => [n.parentId, n.studentId])).toEqual([
      ['par-1', 'stu-2'],
      ['par-2', 'stu-3'],
    ]);
    expect(await generate('cls-7a', 'PERIOD', { periodId: 'sp-5' })).toEqual({
      success: true,
      generated: 0,
      skipped: 2,
      error: null,
    });
    // Publishing again changes nothing and tells nobody twice.
    await ok('GradePublishClassBulletins', { input: { classId: 'cls-7a', periodId: 'sp-5' } });
    expect(area().notifications).toHaveLength(2);
  });

  it('refuses to publish what was not generated or no longer holds', async () => {
    expect(
      (await refused('GradePublishClassBulletins', { input: { classId: 'cls-h1s', periodId: 'sp-5' } }))
        .message,
    ).toBe('Aucun bulletin généré à publier pour cette classe');
    setStored('cs-1', 'sp-5', 'RENVOYE');
    const stale = await refused('GradePublishClassBulletins', {
      input: { classId: 'cls-7a', periodId: 'sp-5' },
    });
    expect(stale.code).toBe('BAD_USER_INPUT');
    expect((await bulletins('cls-7a', 'PERIOD')).filter((b) => b.status === 'GENERE')).toHaveLength(2);
  });

  it('generates a term only when every period of the term is validated', async () => {
    // The third term holds the fifth period (validated) and the sixth.
    expect((await generate('cls-7a', 'TERM', { termId: 'trm-3' })).success).toBe(false);
    await ok('GradeValidateAll', { input: { classId: 'cls-7a', periodId: 'sp-6' } });
    expect(await generate('cls-7a', 'TERM', { termId: 'trm-3' })).toMatchObject({
      success: true,
      generated: 2,
    });
    const terms = (await bulletins('cls-7a', 'TERM')).filter((b) => b.termId === 'trm-3');
    expect(terms.map((b) => [b.periodId, b.academicYearId])).toEqual([
      [null, 'ay-2024'],
      [null, 'ay-2024'],
    ]);
    await ok('GradePublishClassBulletins', { input: { classId: 'cls-7a', termId: 'trm-3' } });
    expect(
      (await bulletins('cls-7a', 'TERM')).filter((b) => b.termId === 'trm-3' && b.status === 'PUBLIE'),
    ).toHaveLength(2);
    // The year needs every period of every term; all are validated now.
    expect(await generate('cls-7a', 'YEAR', { academicYearId: 'ay-2024' })).toMatchObject({ generated: 2 });
    expect((await generate('cls-p6a', 'YEAR', { academicYearId: 'ay-2024' })).success).toBe(false);
  });

  it.each([
    ['PERIOD', {}, 'BAD_USER_INPUT'],
    ['TERM', { periodId: 'sp-6' }, 'BAD_USER_INPUT'],
    ['TERM', { termId: 'trm-3', periodId: 'sp-6' }, 'BAD_USER_INPUT'],
    ['TERM', { termId: 'trm-3', semesterId: 'sem-1' }, 'BAD_USER_INPUT'],
    ['TERM', { termId: 'trm-x' }, 'NOT_FOUND'],
    ['TERM', { semesterId: 'sem-x' }, 'NOT_FOUND'],
    ['YEAR', { academicYearId: 'ay-x' }, 'NOT_FOUND'],
    ['PERIOD', { periodId: 'sp-x' }, 'NOT_FOUND'],
  ])('refuses a %s generation with the reference %j', async (level, ref, code) => {
    expect(
      (await refused('GradeGenerateBulletins', { input: { classId: 'cls-7a', level, ...ref } })).code,
    ).toBe(code);
  });

  it.each([
    [{}, 'BAD_USER_INPUT'],
    [{ periodId: 'sp-5', termId: 'trm-3' }, 'BAD_USER_INPUT'],
    [{ periodId: '  ' }, 'BAD_USER_INPUT'],
    [{ academicYearId: 'ay-x' }, 'NOT_FOUND'],
  ])('refuses a publication with the reference %j', async (ref, code) => {
    expect((await refused('GradePublishClassBulletins', { input: { classId: 'cls-7a', ...ref } })).code).toBe(
      code,
    );
  });
});

describe('the demo data', () => {
  it('comes back whole at every reset', async () => {
    await ok('GradeValidateAll', { input: { classId: 'cls-7a', periodId: 'sp-6' } });
    await generate7a();
    dev.service.reset();
    expect(Object.values(await grid('cls-7a')).map((e) => e.status)).toEqual(['PRE_VALIDE', 'PRE_VALIDE']);
    expect((await ok('GetGradesClassBulletins', { classId: 'cls-7a', level: 'PERIOD' })).length).toBe(10);
  });
  const generate7a = () =>
    ok('GradeGenerateBulletins', { input: { classId: 'cls-7a', level: 'PERIOD', periodId: 'sp-6' } });
});
