import { describe, expect, it } from 'vitest';
import {
  buildEnrollStudentInput,
  buildEnrollStudentWithParentInput,
  buildEnrollmentOutcome,
  duplicateWarning,
  fullAddressText,
  studentAddressText,
} from './enrollmentSubmission';
import { INITIAL_ENROLLMENT_FORM, type EnrollmentFormData } from './formModel';

const pupil: EnrollmentFormData = {
  ...INITIAL_ENROLLMENT_FORM,
  lastName: 'KABILA',
  firstName: 'Grâce',
  birthDate: '2015-04-12',
  classId: 'cls-1',
  academicYear: '2025-2026',
  parentId: 'par-1',
  paymentAmount: 25,
  paymentReference: 'R-1',
};

describe('address texts', () => {
  it.each([
    [{}, undefined, undefined],
    [
      { streetNumber: '12', streetName: 'Avenue de la Paix', commune: 'Kalamu', city: 'Kinshasa' },
      '12, Avenue de la Paix, C/Kalamu',
      'N°12, Avenue de la Paix, C/Kalamu, Kinshasa',
    ],
    [{ neighborhood: 'Matonge', city: 'Kinshasa' }, 'Q/Matonge', 'Q/Matonge, Kinshasa'],
    [{ city: 'Kinshasa' }, undefined, 'Kinshasa'],
  ])('%j', (parts, pupilText, fullText) => {
    expect(studentAddressText(parts)).toBe(pupilText);
    expect(fullAddressText(parts)).toBe(fullText);
  });
});

describe('EnrollStudent input', () => {
  it('leaves out empty optional fields and keeps texts untrimmed', () => {
    const input = buildEnrollStudentInput({ ...pupil, firstName: ' Grâce ' }, 'sch-1');
    expect(input).toEqual({
      schoolId: 'sch-1',
      firstName: ' Grâce ',
      lastName: 'KABILA',
      gender: 'M',
      birthDate: '2015-04-12',
      birthPlace: '',
      nationality: 'Congolaise',
      classId: 'cls-1',
      entryMotif: 'NOUVEAU',
      academicYear: '2025-2026',
      paymentReceived: true,
      enrollmentFee: 25,
      paymentMode: 'CASH',
      paymentReference: 'R-1',
      parentId: 'par-1',
      relationship: 'PERE',
    });
    expect(input).not.toHaveProperty('photo');
  });

  it('sends no payment details for a deferred payment, and an amount of 0 when received', () => {
    const deferred = buildEnrollStudentInput({ ...pupil, paymentReceived: false }, 'sch-1');
    expect(deferred.paymentReceived).toBe(false);
    for (const key of ['enrollmentFee', 'paymentMode', 'paymentReference'])
      expect(deferred).not.toHaveProperty(key);

    const free = buildEnrollStudentInput({ ...pupil, paymentAmount: 0, paymentReference: '' }, 'sch-1');
    expect(free.enrollmentFee).toBe(0);
    expect(free).not.toHaveProperty('paymentReference');
  });

  it('carries the photo, the address parts and the former schooling when given', () => {
    const input = buildEnrollStudentInput(
      {
        ...pupil,
        photoUrl: 'data:image/jpeg;base64,AAA',
        postName: 'MUTOMBO',
        birthProvince: 'Kinshasa',
        streetNumber: '3',
        commune: 'Lemba',
        city: 'Kinshasa',
        entryMotif: 'TRANSFERT',
        previousSchool: 'EP Lumière',
      },
      'sch-1',
    );
    expect(input).toMatchObject({
      photo: 'data:image/jpeg;base64,AAA',
      postName: 'MUTOMBO',
      birthProvince: 'Kinshasa',
      address: '3, C/Lemba',
      commune: 'Lemba',
      city: 'Kinshasa',
      previousSchool: 'EP Lumière',
    });
    expect(input).not.toHaveProperty('previousResult');
  });
});

describe('EnrollStudentWithParent input', () => {
  const withParent: EnrollmentFormData = {
    ...pupil,
    parentId: null,
    createNewParent: true,
    streetNumber: '12',
    streetName: 'Avenue de la Paix',
    commune: 'Kalamu',
    city: 'Kinshasa',
    parentRelationship: 'MERE',
    newParent: {
      ...INITIAL_ENROLLMENT_FORM.newParent,
      lastName: 'MBALA',
      phone: '+243810000000',
      gender: 'F',
    },
  };

  it('gives a parent living with the pupil the pupil address', () => {
    const input = buildEnrollStudentWithParentInput(withParent, 'sch-1');
    expect(input).not.toHaveProperty('parentId');
    expect(input.relationship).toBe('MERE');
    expect(input.address).toBe('12, Avenue de la Paix, C/Kalamu');
    expect(input.newParent).toEqual({
      firstName: '',
      lastName: 'MBALA',
      phone: '+243810000000',
      gender: 'F',
      nationalIdType: 'CARTE_ELECTEUR',
      address: 'N°12, Avenue de la Paix, C/Kalamu, Kinshasa',
      streetNumber: '12',
      streetName: 'Avenue de la Paix',
      commune: 'Kalamu',
      city: 'Kinshasa',
      relationship: 'MERE',
    });
  });

  it('uses the parent own address otherwise, and drops an unset id type', () => {
    const input = buildEnrollStudentWithParentInput(
      {
        ...withParent,
        parentSameAddress: false,
        newParent: { ...withParent.newParent, nationalIdType: '', neighborhood: 'Yolo' },
      },
      'sch-1',
    );
    expect(input.newParent).toEqual({
      firstName: '',
      lastName: 'MBALA',
      phone: '+243810000000',
      gender: 'F',
      address: 'Q/Yolo',
      neighborhood: 'Yolo',
      relationship: 'MERE',
    });
  });
});

describe('duplicateWarning', () => {
  const names = { lastName: 'KABILA', firstName: 'Grâce' };
  it.each([
    [
      { hasDuplicate: true, potentialDuplicates: [] },
      'Un élève identique existe déjà : KABILA Grâce. Vérifiez avant de continuer.',
    ],
    [
      {
        hasDuplicate: false,
        potentialDuplicates: [
          { id: 's1', lastName: 'KABILA', firstName: 'Grace' },
          { id: 's2', lastName: 'KABILE', firstName: 'Grâce' },
        ],
      },
      'Doublons potentiels : KABILA Grace, KABILE Grâce',
    ],
    [{ hasDuplicate: false, potentialDuplicates: null }, null],
  ])('%j', (result, expected) => {
    expect(duplicateWarning(result, names)).toBe(expected);
  });
});

describe('buildEnrollmentOutcome', () => {
  const credentials = {
    studentId10: '2600000001',
    provisionalPassword: 'pw-s',
    passwordExpiresAt: '2026-01-01T00:00:00Z',
  };
  const parentCredentials = {
    parentId10: '2600000101',
    provisionalPassword: 'pw-p',
    passwordExpiresAt: '2026-01-01T00:00:00Z',
  };
  const newParentForm = { ...pupil, newParent: { ...pupil.newParent, firstName: 'Rose', lastName: 'MBALA' } };

  it('reads a validated enrolment without a status and builds both credentials for a new parent', () => {
    const outcome = buildEnrollmentOutcome(
      {
        success: true,
        student: { id: 's', studentCode: 'EL-001' },
        enrollment: { id: 'e', toClassName: '3ème A' },
        credentials,
        parentCredentials,
        warnings: ['w'],
      },
      newParentForm,
      true,
      'EP Lumière',
    );
    expect(outcome).toEqual({
      status: 'VALIDEE',
      studentCode: 'EL-001',
      className: '3ème A',
      warnings: ['w'],
      studentFullName: 'Grâce KABILA',
      schoolName: 'EP Lumière',
      studentCredentials: {
        label: 'Élève',
        fullName: 'Grâce KABILA',
        loginId10: '2600000001',
        provisionalPassword: 'pw-s',
        passwordExpiresAt: credentials.passwordExpiresAt,
      },
      parentCredentials: {
        label: 'Parent',
        fullName: 'Rose MBALA',
        loginId10: '2600000101',
        provisionalPassword: 'pw-p',
        passwordExpiresAt: parentCredentials.passwordExpiresAt,
      },
    });
  });

  it('keeps a pending status and ignores parent credentials for an existing parent', () => {
    const outcome = buildEnrollmentOutcome(
      { success: true, enrollment: { id: 'e', status: 'EN_ATTENTE' }, parentCredentials },
      newParentForm,
      false,
      undefined,
    );
    expect(outcome.status).toBe('EN_ATTENTE');
    expect(outcome.parentCredentials).toBeUndefined();
    expect(outcome.studentCredentials).toBeUndefined();
  });
});
