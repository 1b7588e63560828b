import { validate } from 'graphql';
import { describe, expect, it } from 'vitest';
import * as teacherFragments from '../../../web/teachers/api/teacherFragments.ts';
import { checkPassword } from '../passwords.mjs';
import { documentsIn, SCHOOL_ID } from '../testSupport.mjs';
import { OPERATIONS, useTeachersService } from './teachers/testKit.mjs';

const DAY = 24 * 3600 * 1000;

const kit = useTeachersService();
const { AS, send, ok, refused, state, page } = kit;

/** What the teacher form hands the page for a new teacher (empty fields left out). */
const newTeacher = (extra = {}) => ({
  schoolId: SCHOOL_ID,
  firstName: 'Aimée',
  lastName: 'Bolamba',
  postName: 'Ekofo',
  gender: 'F',
  birthDate: '1990-04-02',
  birthPlace: 'Mbandaka',
  provinceOrigine: 'Équateur',
  phone: '+243 812 345 678',
  email: 'aimee.bolamba@institut-lumiere.cd',
  streetNumber: '9',
  streetName: 'Avenue du Commerce',
  commune: 'Gombe',
  category: 'ENSEIGNANT_TITULAIRE',
  contractType: 'CDI',
  contractStartDate: '2024-09-02',
  salary: 500,
  paymentMode: 'BANK_TRANSFER',
  maxHoursPerWeek: 20,
  speciality: 'Mathématiques, Physique',
  subjectIds: ['sub-math', 'sub-phys'],
  ...extra,
});

/** The update the form sends for a seeded teacher, as the page builds it. */
const formOf = (t, extra = {}) => {
  const input = {
    id: t.id,
    firstName: t.firstName,
    lastName: t.lastName,
    postName: t.postName,
    gender: t.gender,
    phone: t.phone,
    email: t.email,
    streetNumber: t.streetNumber,
    streetName: t.streetName,
    commune: t.commune,
    category: t.category,
    contractType: t.contractType,
    contractStartDate: t.contractStartDate?.slice(0, 10),
    contractEndDate: t.contractEndDate?.slice(0, 10),
    maxHoursPerWeek: t.maxHoursPerWeek,
    speciality: t.speciality,
    ...extra,
  };
  return Object.fromEntries(Object.entries(input).filter(([, v]) => v !== undefined && v !== null));
};

describe('the teachers area documents of the interface', () => {
  it('fit the schema, fragments included', () => {
    const names = Object.keys(OPERATIONS);
    for (const expected of [
      'GetTeachers',
      'GetTeachersPageData',
      'CreateTeacherWithCredentials',
      'UpdateTeacher',
      'ArchiveTeacher',
      'DeleteTeacher',
      'AddTeacherDocuments',
      'GetTeacherDocuments',
      'GetTeacherAccessInfo',
      'RegenerateTeacherCredentials',
      'SchoolStaffUsers',
      'UpdateStaffPermissions',
    ])
      expect(names).toContain(expected);
    for (const [name, doc] of Object.entries(OPERATIONS))
      expect(validate(kit.dev.schema, doc), name).toEqual([]);
    for (const fragment of documentsIn(teacherFragments)) {
      const errors = validate(kit.dev.schema, fragment).filter((e) => !/is never used/.test(e.message));
      expect(errors).toEqual([]);
    }
  });

  // Each document with the variables its page sends.
  it.each([
    ['GetTeachersPageData', () => ({ filter: { schoolId: SCHOOL_ID, skip: 0, take: 20 } })],
    ['GetTeachers', () => ({ filter: { schoolId: SCHOOL_ID, status: 'ACTIF', take: 100 } })],
    ['CreateTeacherWithCredentials', () => ({ input: newTeacher() })],
    ['UpdateTeacher', () => ({ input: formOf(state().teachers[0]) })],
    ['ArchiveTeacher', () => ({ id: 'tch-3' })],
    ['DeleteTeacher', () => ({ id: 'tch-4' })],
    [
      'AddTeacherDocuments',
      () => ({
        input: {
          teacherId: 'tch-3',
          documents: [
            {
              type: 'CONTRAT',
              name: 'Contrat.pdf',
              url: state().teacherDocuments[0].url,
              fileSize: 10,
              mimeType: 'application/pdf',
            },
          ],
        },
      }),
    ],
    ['GetTeacherDocuments', () => ({ teacherId: 'tch-1' })],
    ['GetTeacherAccessInfo', () => ({ teacherId: 'tch-1' })],
    ['RegenerateTeacherCredentials', () => ({ teacherId: 'tch-1' })],
    ['SchoolStaffUsers', () => ({ schoolId: SCHOOL_ID })],
    ['UpdateStaffPermissions', () => ({ input: { userId: 'usr-secretariat', allowedPages: ['teachers'] } })],
  ])('%s is answered without errors', async (operationName, variables) => {
    const { status, data, errors } = await send(operationName, variables());
    expect(status).toBe(200);
    expect(errors).toBeUndefined();
    expect(Object.values(data)[0]).toBeTruthy();
  });

  it('answers nothing without a session', async () => {
    for (const [operationName, variables] of [
      ['GetTeachersPageData', { filter: { schoolId: SCHOOL_ID } }],
      ['GetTeacherDocuments', { teacherId: 'tch-1' }],
      ['GetTeacherAccessInfo', { teacherId: 'tch-1' }],
      ['SchoolStaffUsers', { schoolId: SCHOOL_ID }],
      ['CreateTeacherWithCredentials', { input: newTeacher() }],
      ['RegenerateTeacherCredentials', { teacherId: 'tch-1' }],
      ['UpdateStaffPermissions', { input: { userId: 'usr-secretariat', allowedPages: ['teachers'] } }],
    ]) {
      expect((await refused(operationName, variables, null)).code, operationName).toBe('UNAUTHENTICATED');
    }
    expect(state().teachers).toHaveLength(4);
  });
});

describe('the teacher list', () => {
  it('pages in a stable order and counts the present staff', async () => {
    const first = (await page({ take: 3 })).teachers;
    expect(first).toMatchObject({ total: 4, skip: 0, take: 3, hasMore: true });
    expect(first.stats).toMatchObject({ total: 4, actif: 3, enConge: 1, archive: 0, titulaires: 2 });
    const rest = (await page({ skip: 3, take: 3 })).teachers;
    expect(rest).toMatchObject({ total: 4, hasMore: false });
    const names = [...first.teachers, ...rest.teachers].map((t) => t.lastName);
    expect(names).toEqual(['Ilunga', 'Kalala', 'Mukendi', 'Tshibanda']);
    expect((await page({ take: 1000 })).teachers.take).toBe(100);
  });

  it.each([
    ['a name without its accents, in capitals', { search: 'BEATRICE' }, ['tch-4']],
    ['first name then last name', { search: 'jean-pierre mukendi' }, ['tch-1']],
    ['the e-mail address', { search: 'marieclaire@' }, ['tch-2']],
    ['the teacher code', { search: 'ens-0003' }, ['tch-3']],
    ['the phone number as typed', { search: '+243 812' }, ['tch-2']],
    ['a status', { status: 'EN_CONGE' }, ['tch-4']],
    ['a category', { category: 'ENSEIGNANT_VACATAIRE' }, ['tch-3']],
    ['a status and a search that disagree', { status: 'ACTIF', search: 'Kalala' }, []],
  ])('finds teachers by %s', async (_label, filter, ids) => {
    const answer = (await page(filter)).teachers;
    expect(answer.teachers.map((t) => t.id)).toEqual(ids);
    expect(answer.total).toBe(ids.length);
    // The tiles describe the whole staff, whatever the filter.
    expect(answer.stats.total).toBe(4);
  });

  it("shows nothing of another school's teachers", async () => {
    const answer = await ok('GetTeachersPageData', { filter: { schoolId: 'sch-autre' } });
    expect(answer).toMatchObject({ teachers: [], total: 0 });
  });
});

describe('creating a teacher', () => {
  it('issues a 10-digit login id and a 6-digit password kept only as a hash', async () => {
    const before = Date.now();
    const answer = await ok('CreateTeacherWithCredentials', { input: newTeacher() });
    expect(answer.loginId).toMatch(/^\d{10}$/);
    expect(answer.provisionalPassword).toMatch(/^\d{6}$/);
    const expiry = Date.parse(answer.passwordExpiresAt) - before;
    expect(expiry).toBeGreaterThanOrEqual(DAY - 1000);
    expect(expiry).toBeLessThanOrEqual(DAY + 5000);
    expect(answer.teacher).toMatchObject({
      teacherId10: answer.loginId,
      teacherCode: 'ENS-0005',
      status: 'ACTIF',
      currentHoursPerWeek: 0,
      speciality: 'Mathématiques, Physique',
      birthDate: '1990-04-02T00:00:00.000Z',
      createdBy: 'usr-admin',
      contractEndDate: null,
    });
    const existingIds = [...state().teachers, ...state().portalAccounts].map(
      (x) => x.teacherId10 ?? x.loginId10,
    );
    expect(existingIds.filter((id) => id === answer.loginId)).toHaveLength(1);

    const account = state().teacherAccounts.find((a) => a.teacherId === answer.teacher.id);
    expect(checkPassword(answer.provisionalPassword, account.passwordHash)).toBe(true);
    expect(JSON.stringify({ ...state(), files: null })).not.toContain(`"${answer.provisionalPassword}"`);
    // The password never comes back: the access info only tells when it expires.
    const access = await ok('GetTeacherAccessInfo', { teacherId: answer.teacher.id });
    expect(access).toEqual({
      loginId: answer.loginId,
      passwordExpiresAt: answer.passwordExpiresAt,
      canRegenerate: true,
      nextRegenerationAt: null,
    });
    expect((await page({ search: 'Bolamba' })).teachers.total).toBe(1);
  });

  it('takes the names of the ticked subjects when the form sends no speciality', async () => {
    const { speciality: _s, ...input } = newTeacher({ subjectIds: ['sub-hist', 'sub-fr'] });
    expect((await ok('CreateTeacherWithCredentials', { input })).teacher.speciality).toBe(
      'Histoire, Français',
    );
  });

  it.each([
    ['no phone', { phone: undefined }, 'Le téléphone est requis'],
    ['a phone too short', { phone: '81234567' }, 'Format de téléphone invalide'],
    ['a malformed e-mail', { email: 'aimee@lumiere' }, "Format d'email invalide"],
    ['a blank first name', { firstName: '  ' }, 'Le prénom est requis'],
    ['an unknown gender', { gender: 'X' }, 'Le sexe doit être M ou F'],
    ['a CDD without its end', { contractType: 'CDD' }, 'La date de fin est requise pour un CDD'],
    [
      'a contract ending before it starts',
      { contractType: 'CDD', contractEndDate: '2024-08-31' },
      'La date de fin doit être après la date de début',
    ],
    ['an impossible date', { birthDate: '1990-02-30' }, 'Date de naissance invalide'],
    ['a teacher of 17', { birthDate: `${new Date().getUTCFullYear() - 17}-01-01` }, 'au moins 18 ans'],
    ['no weekly hours', { maxHoursPerWeek: 0 }, 'La charge horaire doit être positive'],
    ['41 weekly hours', { maxHoursPerWeek: 41 }, 'La charge horaire maximale est de 40h'],
    ['an unknown category', { category: 'DIRECTEUR' }, 'Catégorie inconnue'],
    ['an unknown payment mode', { paymentMode: 'TROC' }, 'Mode de paiement inconnu'],
    ['an unknown subject', { subjectIds: ['sub-math', 'sub-nope'] }, 'Matière introuvable : sub-nope'],
    ['a photo from elsewhere', { photoUrl: 'https://exemple.cd/photo.jpg' }, 'La photo doit être un fichier'],
    ['the e-mail of a colleague', { email: 'JEANPIERRE@institut-lumiere.cd' }, 'déjà utilisé par Mukendi'],
    [
      'the name and birth date of a colleague',
      {
        firstName: 'Patrick',
        lastName: 'ILUNGA',
        postName: 'Mbuyi',
        birthDate: '1985-05-12',
        email: undefined,
      },
      'Un enseignant identique existe déjà : Ilunga Mbuyi Patrick (ENS-0003)',
    ],
  ])('refuses %s', async (_label, extra, message) => {
    const input = JSON.parse(JSON.stringify(newTeacher(extra)));
    const error = await refused('CreateTeacherWithCredentials', { input });
    expect(error.code).toBe('BAD_USER_INPUT');
    expect(error.message).toContain(message);
    expect(state().teachers).toHaveLength(4);
    expect(state().teacherAccounts).toHaveLength(4);
  });

  it('accepts an imported line: no address, no contract dates, an upper-case photo-less teacher', async () => {
    const input = {
      schoolId: SCHOOL_ID,
      firstName: 'Paul',
      lastName: 'MASIKA',
      gender: 'M',
      birthDate: '1988-12-01',
      email: 'paul.masika@gmail.com',
      phone: '+243 81234 567',
      category: 'ENSEIGNANT_VACATAIRE',
      contractType: 'VACATAIRE',
      maxHoursPerWeek: 12,
      speciality: 'Chimie',
    };
    expect((await ok('CreateTeacherWithCredentials', { input })).teacher).toMatchObject({
      commune: null,
      contractStartDate: null,
      photoUrl: '',
    });
  });

  it('refuses to create a teacher for another school', async () => {
    expect(
      (await refused('CreateTeacherWithCredentials', { input: newTeacher({ schoolId: 'sch-autre' }) })).code,
    ).toBe('FORBIDDEN');
  });
});

describe('editing, archiving and deleting', () => {
  it('takes the form as a whole: a field left out is cleared, status and hours stay', async () => {
    const mukendi = state().teachers.find((t) => t.id === 'tch-1');
    const input = formOf(mukendi, { postName: undefined, email: undefined, commune: 'Ngaliema' });
    const updated = await ok('UpdateTeacher', { input: JSON.parse(JSON.stringify(input)) });
    expect(updated).toMatchObject({
      postName: null,
      email: null,
      commune: 'Ngaliema',
      status: 'ACTIF',
      currentHoursPerWeek: 10,
      teacherCode: 'ENS-0001',
      teacherId10: '2024000001',
    });
    expect(Date.parse(updated.updatedAt)).toBeGreaterThan(Date.parse('2024-08-20T08:00:00.000Z'));
  });

  it('keeps the stored photo when the form sends it back unchanged', async () => {
    const tshibanda = state().teachers.find((t) => t.id === 'tch-2');
    const updated = await ok('UpdateTeacher', { input: formOf(tshibanda, { photoUrl: tshibanda.photoUrl }) });
    expect(updated.photoUrl).toBe(tshibanda.photoUrl);
  });

  it.each([
    ['an unknown teacher', { id: 'tch-nope' }, 'NOT_FOUND'],
    ["another teacher's e-mail", { email: 'marieclaire@institut-lumiere.cd' }, 'BAD_USER_INPUT'],
    ['an empty last name', { lastName: '' }, 'BAD_USER_INPUT'],
  ])('refuses an update with %s', async (_label, extra, code) => {
    const input = formOf(
      state().teachers.find((t) => t.id === 'tch-1'),
      extra,
    );
    expect((await refused('UpdateTeacher', { input })).code).toBe(code);
    expect(state().teachers.find((t) => t.id === 'tch-1').lastName).toBe('Mukendi');
  });

  it('archives a teacher out of the list, then deletes it for good on a second request', async () => {
    expect((await ok('ArchiveTeacher', { id: 'tch-1' })).status).toBe('ARCHIVE');
    let answer = (await page()).teachers;
    expect(answer.teachers.map((t) => t.id)).not.toContain('tch-1');
    expect(answer.stats).toMatchObject({ total: 3, archive: 1, actif: 2 });
    expect((await page({ status: 'ARCHIVE' })).teachers.teachers.map((t) => t.id)).toEqual(['tch-1']);
    // No new password for someone who left.
    expect((await ok('GetTeacherAccessInfo', { teacherId: 'tch-1' })).canRegenerate).toBe(false);
    expect((await refused('RegenerateTeacherCredentials', { teacherId: 'tch-1' })).code).toBe(
      'BAD_USER_INPUT',
    );

    // The page deletes when archiving is refused.
    expect(await refused('ArchiveTeacher', { id: 'tch-1' })).toEqual({
      code: 'BAD_USER_INPUT',
      message: 'Cet enseignant est déjà archivé',
    });
    expect(await ok('DeleteTeacher', { id: 'tch-1' })).toEqual({ id: 'tch-1' });
    answer = (await page({ status: 'ARCHIVE' })).teachers;
    expect(answer).toMatchObject({ teachers: [], stats: { archive: 0 } });
    expect(state().teacherDocuments.some((d) => d.teacherId === 'tch-1')).toBe(false);
    expect(state().teacherAccounts.some((a) => a.teacherId === 'tch-1')).toBe(false);
    expect(state().classes.find((c) => c.id === 'cls-7a').titulaireId).toBeNull();
    expect(state().classSubjects.filter((cs) => cs.teacherId === 'tch-1')).toEqual([]);
    expect((await refused('DeleteTeacher', { id: 'tch-1' })).code).toBe('NOT_FOUND');
  });

  it("touches no teacher of another school's session", async () => {
    for (const [operationName, variables] of [
      ['ArchiveTeacher', { id: 'tch-2' }],
      ['DeleteTeacher', { id: 'tch-2' }],
      ['GetTeacherDocuments', { teacherId: 'tch-2' }],
      ['RegenerateTeacherCredentials', { teacherId: 'tch-2' }],
    ]) {
      expect((await refused(operationName, variables, AS.otherSchool())).code, operationName).toBe(
        'NOT_FOUND',
      );
    }
    expect(state().teachers.find((t) => t.id === 'tch-2').status).toBe('ACTIF');
  });
});
