import { validate } from 'graphql';
import * as gradesOperations from '../../../web/evaluation/grades/api/gradesOperations.ts';
import { describe, expect, it } from 'vitest';
import {
  CONTRACT,
  DOCUMENTS,
  dev,
  token,
  send,
  refused,
  signIn,
  otherSchoolToken,
  area,
  input,
  dashboard,
  recordId,
  withGradesService,
} from './grades/testKit.mjs';

withGradesService();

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
