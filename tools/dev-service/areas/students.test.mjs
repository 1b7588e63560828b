import { validate } from 'graphql';
import { describe, expect, it } from 'vitest';
import * as studentFragments from '../../../web/students/api/studentFragments.ts';
import { documentsIn, SCHOOL_ID } from '../testSupport.mjs';
import {
  dev,
  enrolment,
  ok,
  OPERATIONS,
  otherSchoolToken,
  refused,
  send,
  state,
  useStudentsService,
  withParent,
} from './students/testKit.mjs';

useStudentsService();
describe('the students area documents of the interface', () => {
  it('fit the schema, fragments included', () => {
    const names = Object.keys(OPERATIONS);
    for (const expected of [
      'GetStudent',
      'UpdateStudent',
      'DeleteStudent',
      'ValidateEnrollment',
      'CheckStudentDuplicates',
      'EnrollStudent',
      'EnrollStudentWithParent',
      'GetStudentAccessInfo',
      'GetParentAccessInfo',
      'RegenerateCredentials',
      'GetParents',
      'UpdateParent',
    ])
      expect(names).toContain(expected);
    for (const [name, doc] of Object.entries(OPERATIONS)) expect(validate(dev.schema, doc), name).toEqual([]);
    for (const fragment of documentsIn(studentFragments)) {
      const errors = validate(dev.schema, fragment).filter((e) => !/is never used/.test(e.message));
      expect(errors).toEqual([]);
    }
  });

  // Each document with the variables its page sends.
  it.each([
    ['GetStudent', { id: 'stu-1' }],
    ['UpdateStudent', { id: 'stu-1', input: { city: 'Lubumbashi' } }],
    ['DeleteStudent', { id: 'stu-4' }],
    [
      'ValidateEnrollment',
      {
        input: {
          enrollmentId: 'enr-stu-5',
          approve: true,
          enrollmentFee: 50,
          paymentMode: 'MOBILE_MONEY',
          paymentReference: 'MPSA-1',
        },
      },
    ],
    [
      'CheckStudentDuplicates',
      { schoolId: SCHOOL_ID, firstName: 'Esther', lastName: 'Mbala', birthDate: '2010-11-23' },
    ],
    ['EnrollStudent', { input: enrolment() }],
    ['EnrollStudentWithParent', { input: withParent() }],
    ['GetStudentAccessInfo', { studentId: 'stu-1' }],
    ['GetParentAccessInfo', { parentId: 'par-2' }],
    ['RegenerateCredentials', { input: { entityId: 'par-1', entityType: 'PARENT' } }],
    ['GetParents', { schoolId: SCHOOL_ID }],
    [
      'UpdateParent',
      {
        id: 'par-1',
        input: {
          firstName: 'Albert',
          lastName: 'Kabongo',
          postName: '',
          gender: 'M',
          phone: '+243 820 111 222',
          email: '',
          address: '',
          profession: 'Commerçant(e)',
          employer: '',
          nationalId: '',
          nationalIdType: 'CARTE_ELECTEUR',
        },
      },
    ],
  ])('%s is answered without errors', async (operationName, variables) => {
    const { status, data, errors } = await send(operationName, variables);
    expect(status).toBe(200);
    expect(errors).toBeUndefined();
    expect(Object.values(data)[0]).toBeTruthy();
  });

  it('answers nothing without a session', async () => {
    for (const [operationName, variables] of [
      ['GetStudent', { id: 'stu-1' }],
      ['GetParents', { schoolId: SCHOOL_ID }],
      ['RegenerateCredentials', { input: { entityId: 'par-1', entityType: 'PARENT' } }],
    ]) {
      expect((await refused(operationName, variables, null)).code).toBe('UNAUTHENTICATED');
    }
  });
});

describe('one student: detail, edit and deletion', () => {
  it('gives the detailed record with its parents and its history, newest first', async () => {
    const s = await ok('GetStudent', { id: 'stu-3' });
    expect(s).toMatchObject({
      studentCode: 'ILK-0003',
      fullName: 'Mbala Nsimba Esther',
      schoolId: SCHOOL_ID,
    });
    expect(s.parentLinks).toEqual([
      expect.objectContaining({
        parentId: 'par-2',
        relationship: 'MERE',
        parent: expect.objectContaining({ id: 'par-2', email: 'solange.mbala@yahoo.fr' }),
      }),
    ]);
    expect(s.enrollmentHistory.map((e) => [e.academicYear, e.status])).toEqual([
      ['2024-2025', 'VALIDEE'],
      ['2023-2024', 'VALIDEE'],
    ]);
    expect(s.enrollmentHistory[1].decision).toBe('ADMIS');
    expect(await ok('GetStudent', { id: 'stu-inconnu' })).toBeNull();
    // Another school's session does not see this school's students.
    const other = await send('GetStudent', { id: 'stu-3' }, otherSchoolToken());
    expect(other.data.student).toBeNull();
  });

  it('changes only the fields sent; an empty or null text clears an optional field', async () => {
    const before = state().students.find((s) => s.id === 'stu-1');
    const updated = await ok('UpdateStudent', { id: 'stu-1', input: { city: '  Lubumbashi ' } });
    expect(updated).toMatchObject({
      city: 'Lubumbashi',
      firstName: 'Grâce',
      bloodGroup: 'O+',
      classId: 'cls-p6a',
    });
    expect(updated.updatedAt).not.toBe('2024-08-20T08:00:00.000Z');
    const cleared = await ok('UpdateStudent', {
      id: 'stu-1',
      input: { allergies: '', bloodGroup: null, classId: '' },
    });
    expect(cleared).toMatchObject({ allergies: null, bloodGroup: null, classId: null, class: null });
    const moved = await ok('UpdateStudent', {
      id: 'stu-1',
      input: { classId: 'cls-7a', birthDate: '2012-03-15' },
    });
    expect(moved.class.id).toBe('cls-7a');
    expect(moved.birthDate).toBe('2012-03-15T00:00:00.000Z');
    expect(before.lastName).toBe('Kabongo');
  });

  it.each([
    [{ lastName: '  ' }, 'Le nom est requis'],
    [{ firstName: null }, 'Le prénom est requis'],
    [{ gender: 'X' }, 'Le genre est requis'],
    [{ birthDate: '2999-01-01' }, 'Date de naissance invalide'],
    [{ birthDate: '2012-02-30' }, 'Date de naissance invalide'],
    [{ bloodGroup: 'C+' }, 'Groupe sanguin invalide (ex: A+, O-)'],
    [{ classId: 'cls-inconnue' }, 'Classe introuvable'],
    [{ entryMotif: 'AUTRE' }, "Motif d'entrée inconnu"],
    [{ notes: 'x'.repeat(1001) }, 'Les notes ne peuvent pas dépasser 1000 caractères'],
    [{ city: 'Goma', address: 'a'.repeat(201) }, "L'adresse ne peut pas dépasser 200 caractères"],
  ])('refuses the edit %o with "%s" and keeps the stored record', async (input, message) => {
    const before = structuredClone(state().students.find((s) => s.id === 'stu-1'));
    expect((await refused('UpdateStudent', { id: 'stu-1', input })).message).toBe(message);
    expect(state().students.find((s) => s.id === 'stu-1')).toEqual(before);
  });

  it('deletes a student with its history and account, once', async () => {
    expect(await ok('DeleteStudent', { id: 'stu-3' })).toEqual({ id: 'stu-3' });
    expect((await ok('GetStudents', { schoolId: SCHOOL_ID })).map((s) => s.id)).not.toContain('stu-3');
    expect(state().enrollments.some((e) => e.studentId === 'stu-3')).toBe(false);
    expect(state().portalAccounts.some((a) => a.entityId === 'stu-3')).toBe(false);
    const parent = (await ok('GetParents', { schoolId: SCHOOL_ID })).find((p) => p.id === 'par-2');
    expect(parent.studentLinks.map((l) => l.student.id)).toEqual(['stu-1']);
    expect(await refused('DeleteStudent', { id: 'stu-3' })).toEqual({
      message: 'Élève introuvable',
      code: 'NOT_FOUND',
    });
    expect((await refused('DeleteStudent', { id: 'stu-1' }, otherSchoolToken())).code).toBe('NOT_FOUND');
  });
});

describe('validation of a pending enrolment', () => {
  const validation = (extra = {}) => ({
    input: {
      enrollmentId: 'enr-stu-5',
      approve: true,
      enrollmentFee: 50,
      paymentMode: 'CASH',
      paymentReference: 'REC-1',
      ...extra,
    },
  });

  it('activates the student once, and refuses a second validation with a message', async () => {
    const pending = (await ok('GetStudents', { schoolId: SCHOOL_ID })).filter((s) => s.status === 'NOUVEAU');
    expect(pending.map((s) => s.enrollmentHistory[0])).toEqual([{ id: 'enr-stu-5', status: 'EN_ATTENTE' }]);
    const done = await ok('ValidateEnrollment', validation());
    expect(done).toMatchObject({
      success: true,
      student: { id: 'stu-5', status: 'ACTIF' },
      enrollment: { status: 'VALIDEE' },
    });
    expect(done.enrollment.validatedAt).toBeTruthy();
    expect(state().enrollments.find((e) => e.id === 'enr-stu-5')).toMatchObject({
      enrollmentFee: 50,
      paymentMode: 'CASH',
      paymentReference: 'REC-1',
    });
    const again = await ok('ValidateEnrollment', validation());
    expect(again).toMatchObject({ success: false, message: 'Cette inscription a déjà été traitée' });
  });

  it.each([
    [{ paymentMode: 'CHEQUE' }, 'Le mode de paiement est requis'],
    [{ enrollmentFee: -5 }, 'Le montant doit être positif'],
    [{ enrollmentFee: null }, 'Le montant est requis'],
    [{ paymentReference: 'r'.repeat(101) }, 'La référence ne peut pas dépasser 100 caractères'],
    [{ enrollmentId: 'enr-inconnue' }, 'Inscription introuvable'],
  ])('refuses %o with "%s" and leaves the enrolment pending', async (extra, message) => {
    expect((await refused('ValidateEnrollment', validation(extra))).message).toBe(message);
    expect(state().enrollments.find((e) => e.id === 'enr-stu-5').status).toBe('EN_ATTENTE');
    expect(state().students.find((s) => s.id === 'stu-5').status).toBe('NOUVEAU');
  });

  it('does not reach another school', async () => {
    expect((await refused('ValidateEnrollment', validation(), otherSchoolToken())).code).toBe('NOT_FOUND');
  });
});

describe('duplicate check before an enrolment', () => {
  const check = (firstName, lastName, birthDate) =>
    ok('CheckStudentDuplicates', { schoolId: SCHOOL_ID, firstName, lastName, birthDate });

  it.each([
    ['same names, other case and accents', 'esther', 'MBALA', '2010-11-23', true, ['stu-3']],
    ['same names, another birth date', 'Esther', 'Mbala', '2011-01-01', false, ['stu-3']],
    ['same birth date and last name', 'Rebecca', 'Mbala', '2010-11-23', false, ['stu-3']],
    ['names swapped', 'Mbala', 'Esther', '2010-11-23', false, ['stu-3']],
    ['nobody alike', 'Benjamin', 'Mutombo', '2013-05-20', false, []],
  ])('%s', async (_case, firstName, lastName, birthDate, hasDuplicate, ids) => {
    const answer = await check(firstName, lastName, birthDate);
    expect(answer.hasDuplicate).toBe(hasDuplicate);
    expect(answer.potentialDuplicates.map((s) => s.id)).toEqual(ids);
    if (hasDuplicate) expect(answer.message).toContain('ILK-0003');
  });

  it('refuses another school and a date that is not one', async () => {
    const vars = { schoolId: 'sch-autre', firstName: 'Esther', lastName: 'Mbala', birthDate: '2010-11-23' };
    expect((await refused('CheckStudentDuplicates', vars)).code).toBe('FORBIDDEN');
    expect(
      (await refused('CheckStudentDuplicates', { ...vars, schoolId: SCHOOL_ID, birthDate: '23/11/2010' }))
        .message,
    ).toBe('Date de naissance invalide');
  });
});

describe('enrolment', () => {
  const counts = () => [
    state().students.length,
    state().parents.length,
    state().enrollments.length,
    state().portalAccounts.length,
  ];

  it('enrols with a known parent: validated, linked, with a fresh 10-digit login shown once', async () => {
    const answer = await ok('EnrollStudent', { input: enrolment() });
    expect(answer).toMatchObject({
      success: true,
      warnings: [],
      student: {
        studentCode: 'ILK-0006',
        status: 'ACTIF',
        classId: 'cls-p6a',
        lastName: 'MUTOMBO',
        address: '12, Avenue Tombalbaye, C/Gombe',
      },
      enrollment: {
        type: 'INSCRIPTION',
        status: 'VALIDEE',
        academicYear: '2024-2025',
        toClassName: '6ème Primaire A',
      },
    });
    expect(answer.student.parentLinks).toEqual([
      expect.objectContaining({ relationship: 'PERE', parent: expect.objectContaining({ id: 'par-1' }) }),
    ]);
    const { studentId10, provisionalPassword, passwordExpiresAt } = answer.credentials;
    expect(studentId10).toMatch(/^\d{10}$/);
    expect(provisionalPassword).toMatch(/^[A-Za-z2-9]{8}$/);
    expect(Date.parse(passwordExpiresAt) - Date.now()).toBeGreaterThan(6 * 24 * 3600 * 1000);

    const access = await ok('GetStudentAccessInfo', { studentId: answer.student.id });
    expect(access).toMatchObject({ loginId: studentId10, hasCredentials: true, passwordExpiresAt });
    expect(access.parents.map((p) => p.parentId)).toEqual(['par-1']);
    const parent = (await ok('GetParents', { schoolId: SCHOOL_ID })).find((p) => p.id === 'par-1');
    expect(parent.studentLinks.map((l) => l.student.studentCode)).toEqual(['ILK-0002', 'ILK-0006']);
    // The password is kept only as a hash, and the recorded requests hold none.
    expect(JSON.stringify(dev.service.state)).not.toContain(provisionalPassword);
  });

  it('keeps a deferred payment pending until it is validated', async () => {
    const input = enrolment({ paymentReceived: false });
    for (const key of ['enrollmentFee', 'paymentMode', 'paymentReference']) delete input[key];
    const answer = await ok('EnrollStudent', { input });
    expect(answer).toMatchObject({
      success: true,
      student: { status: 'NOUVEAU' },
      enrollment: { status: 'EN_ATTENTE' },
    });
    const validated = await ok('ValidateEnrollment', {
      input: {
        enrollmentId: answer.enrollment.id,
        approve: true,
        enrollmentFee: 0,
        paymentMode: 'BANK_TRANSFER',
      },
    });
    expect(validated).toMatchObject({ success: true, student: { status: 'ACTIF' } });
  });

  it('enrols without a parent when none is given, as an imported row', async () => {
    const answer = await ok('EnrollStudent', {
      input: enrolment({ parentId: undefined, relationship: undefined, paymentReceived: false }),
    });
    expect(answer).toMatchObject({ success: true, student: { parentLinks: [], status: 'NOUVEAU' } });
  });

  it('warns about a namesake but enrols, and keeps the photo sent inline', async () => {
    const photo = 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAEB';
    const answer = await ok('EnrollStudent', {
      input: enrolment({
        firstName: 'Esther',
        lastName: 'MBALA',
        birthDate: '2010-11-23',
        classId: 'cls-7a',
        photo,
      }),
    });
    expect(answer.success).toBe(true);
    expect(answer.warnings).toEqual([expect.stringContaining('ILK-0003')]);
    expect(answer.student.photo).toBe(photo);
  });

  it('creates the new parent with its own login, linked to the pupil', async () => {
    const answer = await ok('EnrollStudentWithParent', { input: withParent() });
    expect(answer.success).toBe(true);
    expect(answer.parentCredentials.parentId10).toMatch(/^\d{10}$/);
    expect(answer.parentCredentials.parentId10).not.toBe(answer.credentials.studentId10);
    const link = answer.student.parentLinks[0];
    expect(link).toMatchObject({
      relationship: 'MERE',
      parent: { firstName: 'Clarisse', lastName: 'MUTOMBO', phone: '+243 812 345 678' },
    });
    const parent = (await ok('GetParents', { schoolId: SCHOOL_ID })).find((p) => p.id === link.parent.id);
    expect(parent).toMatchObject({
      parentId10: answer.parentCredentials.parentId10,
      nationalId: 'CE-123456789',
      streetName: 'Avenue Tombalbaye',
      commune: 'Gombe',
      schoolId: SCHOOL_ID,
      studentLinks: [
        expect.objectContaining({
          relationship: 'MERE',
          student: expect.objectContaining({ id: answer.student.id }),
        }),
      ],
    });
    const access = await ok('GetParentAccessInfo', { parentId: parent.id });
    expect(access).toMatchObject({ loginId: parent.parentId10, hasCredentials: true });
    expect(access.children).toEqual([
      expect.objectContaining({
        studentId: answer.student.id,
        relationship: 'Mère',
        className: '6ème Primaire A',
      }),
    ]);
    const text = JSON.stringify(dev.service.state);
    expect(text).not.toContain(answer.parentCredentials.provisionalPassword);
    expect(text).not.toContain(answer.credentials.provisionalPassword);
  });

  it.each([
    ['EnrollStudent', enrolment({ parentId: 'par-inconnu' }), 'Parent introuvable'],
    ['EnrollStudent', enrolment({ classId: 'cls-arch-001' }), 'Classe introuvable'],
    ['EnrollStudent', enrolment({ lastName: ' ' }), 'Le nom est requis'],
    ['EnrollStudent', enrolment({ gender: 'X' }), 'Le genre est requis'],
    ['EnrollStudent', enrolment({ birthDate: '2999-01-01' }), 'Date de naissance invalide'],
    ['EnrollStudent', enrolment({ entryMotif: 'AUTRE' }), "Le motif d'entrée est requis"],
    ['EnrollStudent', enrolment({ paymentMode: undefined }), 'Le mode de paiement est requis'],
    ['EnrollStudent', enrolment({ relationship: 'VOISIN' }), 'Lien de parenté inconnu : VOISIN'],
    [
      'EnrollStudent',
      enrolment({ photo: 'data:text/html;base64,PHNjcmlwdD4=' }),
      'La photo doit être une image JPEG',
    ],
    ['EnrollStudentWithParent', withParent({}, { phone: '  ' }), 'Téléphone du parent requis'],
    ['EnrollStudentWithParent', withParent({}, { phone: '08123' }), 'Numéro de téléphone du parent invalide'],
    ['EnrollStudentWithParent', withParent({}, { lastName: '' }), 'Nom du parent requis'],
    ['EnrollStudentWithParent', withParent({}, { email: 'clarisse@' }), 'Email du parent invalide'],
    [
      'EnrollStudentWithParent',
      withParent({}, { nationalIdType: 'PERMIS' }),
      "Type de pièce d'identité inconnu",
    ],
  ])('%s refuses %# and stores nothing', async (operationName, input, message) => {
    const before = counts();
    expect((await refused(operationName, { input })).message).toBe(message);
    expect(counts()).toEqual(before);
  });

  it('refuses another school, and a full class with a message, storing nothing', async () => {
    const before = counts();
    expect((await refused('EnrollStudent', { input: enrolment({ schoolId: 'sch-autre' }) })).code).toBe(
      'FORBIDDEN',
    );
    state().classes.find((c) => c.id === 'cls-h1s').effectifMax = 1;
    const full = await ok('EnrollStudentWithParent', { input: withParent({ classId: 'cls-h1s' }) });
    expect(full).toMatchObject({
      success: false,
      message: 'La classe 1ère Humanités Scientifique est complète (1/1 élèves)',
      credentials: null,
    });
    expect(counts()).toEqual(before);
  });
});
