import { describe, expect, it } from 'vitest';
import {
  dev,
  ok,
  refused,
  area,
  dashboard,
  grid,
  recordId,
  setStored,
  withGradesService,
} from './grades/testKit.mjs';

withGradesService();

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
