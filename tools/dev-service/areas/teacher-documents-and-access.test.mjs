import { describe, expect, it } from 'vitest';
import { checkPassword } from '../passwords.mjs';
import { SCHOOL_ID } from '../testSupport.mjs';
import { documentExpiry, makePdf } from './teachers.mjs';
import { useTeachersService } from './teachers/testKit.mjs';

const DAY = 24 * 3600 * 1000;

const kit = useTeachersService();
const { AS, ok, refused, state, upload } = kit;

describe('teacher documents', () => {
  it('tells expired and soon-expiring documents apart', async () => {
    const byType = Object.fromEntries(
      (await ok('GetTeacherDocuments', { teacherId: 'tch-1' })).map((d) => [d.type, d]),
    );
    expect(byType.PIECE_IDENTITE).toMatchObject({ isExpired: false, isExpiringSoon: true });
    expect(byType.DIPLOME).toMatchObject({ isExpired: false, isExpiringSoon: false, isVerified: true });
    const [certificate] = (await ok('GetTeacherDocuments', { teacherId: 'tch-2' })).filter(
      (d) => d.type === 'CERTIFICAT_MEDICAL',
    );
    expect(certificate).toMatchObject({ isExpired: true, isExpiringSoon: false });
    expect(await ok('GetTeacherDocuments', { teacherId: 'tch-4' })).toEqual([]);
  });

  it.each([
    [null, false, false],
    [-1, true, false], // a day past
    [-0.5, false, true], // today, already past the hour
    [30, false, true],
    [31, false, false],
  ])('with an expiry %s days away: expired %s, expiring soon %s', (days, isExpired, isExpiringSoon) => {
    const now = Date.parse('2025-03-10T12:00:00.000Z');
    const expiresAt = days === null ? null : new Date(now + days * DAY).toISOString();
    expect(documentExpiry(expiresAt, now)).toEqual({ isExpired, isExpiringSoon });
  });

  it('serves the seeded files at their stored addresses', async () => {
    for (const doc of state().teacherDocuments.filter((d) => d.url)) {
      const res = await fetch(`${kit.base}${new URL(doc.url).pathname}`);
      expect(res.status, doc.name).toBe(200);
      expect(res.headers.get('content-type')).toBe(doc.mimeType);
      const bytes = Buffer.from(await res.arrayBuffer());
      expect(bytes.length).toBe(doc.fileSize);
      const magic = doc.mimeType === 'application/pdf' ? '%PDF-' : '\x89PNG';
      expect(bytes.subarray(0, magic.length).toString('latin1')).toBe(magic);
    }
  });

  it('attaches uploaded files with what was stored, not what the page says', async () => {
    const pdf = makePdf([['Attestation de travail']]);
    const url = await upload('attestation.pdf', pdf, 'application/pdf');
    const added = await ok('AddTeacherDocuments', {
      input: {
        teacherId: 'tch-4',
        documents: [
          { type: 'ATTESTATION_TRAVAIL', name: 'attestation.pdf', url, fileSize: 1, mimeType: 'text/plain' },
        ],
      },
    });
    expect(added).toMatchObject([
      {
        teacherId: 'tch-4',
        type: 'ATTESTATION_TRAVAIL',
        url,
        fileSize: pdf.length,
        mimeType: 'application/pdf',
      },
    ]);
    expect((await ok('GetTeacherDocuments', { teacherId: 'tch-4' })).map((d) => d.id)).toEqual([added[0].id]);
  });

  it.each([
    ['an address outside the storage', { url: 'https://exemple.cd/diplome.pdf' }, 'Fichier introuvable'],
    [
      'a stored address of another folder',
      { url: 'http://127.0.0.1:1/files/schools/0123456789abcdef01234567/x.pdf' },
      'Fichier introuvable',
    ],
    ['a script address', { url: 'javascript:alert(1)' }, 'Fichier introuvable'],
    ['an unknown kind', { type: 'PERMIS' }, 'Type de document inconnu : PERMIS'],
    ['no name', { name: ' ' }, 'Le nom du document est requis'],
  ])('refuses a document with %s and keeps none of the batch', async (_label, extra, message) => {
    const good = {
      type: 'CV',
      name: 'cv.pdf',
      url: state().teacherDocuments[0].url,
      fileSize: 1,
      mimeType: 'application/pdf',
    };
    const error = await refused('AddTeacherDocuments', {
      input: { teacherId: 'tch-3', documents: [good, { ...good, ...extra }] },
    });
    expect(error.message).toContain(message);
    expect(state().teacherDocuments.filter((d) => d.teacherId === 'tch-3')).toHaveLength(1);
  });

  it('refuses documents for an unknown teacher', async () => {
    const url = state().teacherDocuments[0].url;
    const error = await refused('AddTeacherDocuments', {
      input: {
        teacherId: 'tch-nope',
        documents: [{ type: 'CV', name: 'cv', url, fileSize: 1, mimeType: 'x' }],
      },
    });
    expect(error.code).toBe('NOT_FOUND');
  });
});

describe('teacher sign-in access', () => {
  it('issues a new password once, then waits an hour', async () => {
    const before = await ok('GetTeacherAccessInfo', { teacherId: 'tch-1' });
    expect(before).toEqual({
      loginId: '2024000001',
      passwordExpiresAt: null,
      canRegenerate: true,
      nextRegenerationAt: null,
    });
    const answer = await ok('RegenerateTeacherCredentials', { teacherId: 'tch-1' });
    expect(answer.loginId).toBe('2024000001');
    expect(answer.teacher.id).toBe('tch-1');
    expect(answer.provisionalPassword).toMatch(/^\d{6}$/);
    const account = state().teacherAccounts.find((a) => a.teacherId === 'tch-1');
    expect(account.passwordHash).not.toContain(answer.provisionalPassword);
    expect(checkPassword(answer.provisionalPassword, account.passwordHash)).toBe(true);

    const after = await ok('GetTeacherAccessInfo', { teacherId: 'tch-1' });
    expect(after).toMatchObject({
      loginId: '2024000001',
      passwordExpiresAt: answer.passwordExpiresAt,
      canRegenerate: false,
    });
    const wait = Date.parse(after.nextRegenerationAt) - Date.now();
    expect(wait).toBeGreaterThan(59 * 60 * 1000);
    expect(wait).toBeLessThanOrEqual(60 * 60 * 1000);
    const error = await refused('RegenerateTeacherCredentials', { teacherId: 'tch-1' });
    expect(error.message).toMatch(/^Nouvelle génération possible à partir du /);
    expect(checkPassword(answer.provisionalPassword, account.passwordHash)).toBe(true);
  });

  it('shows a teacher whose password was just renewed as waiting', async () => {
    const access = await ok('GetTeacherAccessInfo', { teacherId: 'tch-4' });
    expect(access.canRegenerate).toBe(false);
    const minutes = (Date.parse(access.nextRegenerationAt) - Date.now()) / 60000;
    expect(minutes).toBeGreaterThan(35);
    expect(minutes).toBeLessThanOrEqual(40);
  });

  it('answers an unknown teacher with an error', async () => {
    expect((await refused('GetTeacherAccessInfo', { teacherId: 'tch-nope' })).code).toBe('NOT_FOUND');
  });
});

describe('staff accounts and their pages', () => {
  it('lists the staff accounts of the school with their profile', async () => {
    const staff = await ok('SchoolStaffUsers', { schoolId: SCHOOL_ID });
    expect(staff.map((s) => [s.lastName, s.isActive, s.allowedPages])).toEqual([
      ['Lokwa', true, ['grades', 'students']],
      ['Mavungu', true, ['students', 'calendar']],
      ['Mpiana', false, ['students']],
    ]);
    expect(staff[1]).toMatchObject({
      id: 'usr-secretariat',
      firstName: 'Henriette',
      email: 'secretariat@institut-lumiere.cd',
      jobTitle: 'Secrétaire de direction',
    });
    expect(await ok('SchoolStaffUsers', { schoolId: 'sch-autre' })).toEqual([]);
  });

  it.each([
    ['an administrator', 'admin'],
    ['a director', 'director'],
  ])('lets %s change the pages, which the next sign-in receives', async (_label, who) => {
    const answer = await ok(
      'UpdateStaffPermissions',
      { input: { userId: 'usr-secretariat', allowedPages: ['teachers', 'students', 'teachers'] } },
      AS[who](),
    );
    expect(answer).toEqual({ id: 'usr-secretariat', allowedPages: ['teachers', 'students'] });
    const res = await fetch(`${kit.base}/graphql`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({
        query: `mutation { loginSchool(input: { adminId: "stf0002", password: "Secretariat2024!" }) { user { allowedPages } } }`,
      }),
    });
    expect((await res.json()).data.loginSchool.user.allowedPages).toEqual(['teachers', 'students']);
  });

  it.each([
    ['a staff member', 'staff', { userId: 'usr-secretariat', allowedPages: ['teachers'] }, 'FORBIDDEN'],
    ['no page at all', 'admin', { userId: 'usr-secretariat', allowedPages: [] }, 'BAD_USER_INPUT'],
    [
      'an unknown page',
      'admin',
      { userId: 'usr-secretariat', allowedPages: ['students', 'settings'] },
      'BAD_USER_INPUT',
    ],
    ['the administrator account', 'admin', { userId: 'usr-admin', allowedPages: ['students'] }, 'NOT_FOUND'],
    ['an unknown account', 'admin', { userId: 'usr-nope', allowedPages: ['students'] }, 'NOT_FOUND'],
    [
      'a session of another school',
      'otherSchool',
      { userId: 'usr-secretariat', allowedPages: ['students'] },
      'NOT_FOUND',
    ],
  ])('refuses a change by or for %s', async (_label, who, input, code) => {
    expect((await refused('UpdateStaffPermissions', { input }, AS[who]())).code).toBe(code);
    const account = kit.dev.service.state.accounts.find((a) => a.id === 'usr-secretariat');
    expect(account.allowedPages).toEqual(['students', 'calendar']);
  });

  it('takes back a page key given earlier that is no longer offered', async () => {
    kit.dev.service.state.accounts.find((a) => a.id === 'usr-nouveau').allowedPages = [
      'grades',
      'bibliotheque',
    ];
    const answer = await ok('UpdateStaffPermissions', {
      input: { userId: 'usr-nouveau', allowedPages: ['grades', 'bibliotheque', 'reports'] },
    });
    expect(answer.allowedPages).toEqual(['grades', 'bibliotheque', 'reports']);
  });
});
