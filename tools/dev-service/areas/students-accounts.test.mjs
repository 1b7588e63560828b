import { describe, expect, it } from 'vitest';
import { SCHOOL_ID } from '../testSupport.mjs';
import { dev, ok, otherSchoolToken, refused, send, state, useStudentsService } from './students/testKit.mjs';

useStudentsService();

describe('portal accounts', () => {
  it('shows who has an account and when a regeneration is allowed again', async () => {
    const grace = await ok('GetStudentAccessInfo', { studentId: 'stu-1' });
    expect(grace).toMatchObject({
      loginId: '2410000001',
      hasCredentials: true,
      canRegenerate: true,
      nextRegenerationAt: null,
    });
    // Solange Mbala regenerated hers three hours ago: the next one opens 21 hours from now.
    const [mother] = grace.parents;
    expect(mother).toMatchObject({
      parentId: 'par-2',
      parentId10: '2420000002',
      fullName: 'Mbala Solange',
      relationship: 'Mère',
      canRegenerate: false,
    });
    const wait = Date.parse(mother.nextRegenerationAt) - Date.now();
    expect(wait).toBeGreaterThan(20.9 * 3600 * 1000);
    expect(wait).toBeLessThanOrEqual(21 * 3600 * 1000);

    const josue = await ok('GetStudentAccessInfo', { studentId: 'stu-4' });
    expect(josue).toMatchObject({ loginId: null, hasCredentials: false, canRegenerate: false });
    expect(josue.parents).toEqual([
      expect.objectContaining({
        parentId: 'par-4',
        parentId10: null,
        hasCredentials: false,
        relationship: 'Tutrice légale',
      }),
    ]);

    const solange = await ok('GetParentAccessInfo', { parentId: 'par-2' });
    expect(solange.children.map((c) => [c.studentId, c.studentId10, c.className])).toEqual([
      ['stu-1', '2410000001', '6ème Primaire A'],
      ['stu-3', '2410000003', '7ème EB A'],
    ]);
    expect((await refused('GetParentAccessInfo', { parentId: 'par-2' }, otherSchoolToken())).code).toBe(
      'NOT_FOUND',
    );
    expect((await refused('GetStudentAccessInfo', { studentId: 'stu-inconnu' })).message).toBe(
      'Élève introuvable',
    );
  });

  it('regenerates a provisional password once a day, keeping the login id and only a hash', async () => {
    const account = () => state().portalAccounts.find((a) => a.entityId === 'par-1');
    const oldHash = account().passwordHash;
    const answer = await ok('RegenerateCredentials', { input: { entityId: 'par-1', entityType: 'PARENT' } });
    expect(answer).toMatchObject({ loginId10: '2420000001', role: 'PARENT', fullName: 'Kabongo Albert' });
    expect(answer.provisionalPassword).toMatch(/^(?=.*[A-Z])(?=.*[a-z])(?=.*[2-9])[A-Za-z2-9]{8}$/);
    expect(account().passwordHash).not.toBe(oldHash);
    expect(JSON.stringify(dev.service.state)).not.toContain(answer.provisionalPassword);

    const after = await ok('GetParentAccessInfo', { parentId: 'par-1' });
    expect(after).toMatchObject({ canRegenerate: false, passwordExpiresAt: answer.passwordExpiresAt });
    expect(
      (await refused('RegenerateCredentials', { input: { entityId: 'par-1', entityType: 'PARENT' } }))
        .message,
    ).toMatch(/^Nouvelle régénération possible à partir du /);
    // A day later it is allowed again.
    account().lastRegeneratedAt = new Date(Date.now() - 24 * 3600 * 1000 - 1000).toISOString();
    expect((await ok('GetParentAccessInfo', { parentId: 'par-1' })).canRegenerate).toBe(true);
    const student = await ok('RegenerateCredentials', {
      input: { entityId: 'stu-2', entityType: 'STUDENT' },
    });
    expect(student).toMatchObject({
      loginId10: '2410000002',
      role: 'STUDENT',
      fullName: 'Kabongo Tshimanga Daniel',
    });
  });

  it.each([
    [
      { entityId: 'stu-4', entityType: 'STUDENT' },
      "Cette personne n'a pas encore d'identifiants de connexion",
    ],
    [{ entityId: 'par-2', entityType: 'PARENT' }, /^Nouvelle régénération possible/],
    [{ entityId: 'stu-1', entityType: 'TEACHER' }, 'Type de compte inconnu : TEACHER'],
    [{ entityId: 'par-1', entityType: 'STUDENT' }, 'Élève introuvable'],
  ])('refuses the regeneration %o', async (input, message) => {
    const before = structuredClone(state().portalAccounts);
    expect((await refused('RegenerateCredentials', { input })).message).toMatch(message);
    expect(state().portalAccounts).toEqual(before);
  });
});

describe('parents', () => {
  const edit = (extra = {}) => ({
    firstName: 'Albert',
    lastName: 'Kabongo',
    postName: '',
    gender: 'M',
    phone: '0820111222',
    email: 'albert@exemple.cd',
    address: '',
    profession: 'Retraité(e)',
    employer: '',
    nationalId: 'CE-104588213',
    nationalIdType: 'CARTE_ELECTEUR',
    ...extra,
  });

  it("lists the school's parents by name with their children", async () => {
    const parents = await ok('GetParents', { schoolId: SCHOOL_ID });
    expect(parents.map((p) => p.lastName)).toEqual(['Kabongo', 'Lukusa', 'Mbala', 'Nzuzi']);
    const nzuzi = parents.find((p) => p.id === 'par-3');
    expect(nzuzi.studentLinks).toEqual([
      {
        id: 'pl-5',
        relationship: 'PERE',
        student: expect.objectContaining({
          id: 'stu-5',
          studentCode: 'ILK-0005',
          class: expect.objectContaining({ id: 'cls-p6a' }),
        }),
      },
    ]);
    expect((await send('GetParents', { schoolId: SCHOOL_ID }, otherSchoolToken())).data.parents).toEqual([]);
  });

  it('saves the edit form, trimmed, an empty text clearing the field', async () => {
    const saved = await ok('UpdateParent', {
      id: 'par-1',
      input: edit({ lastName: '  Kabongo Mbuyi ', employer: '' }),
    });
    expect(saved).toMatchObject({
      lastName: 'Kabongo Mbuyi',
      phone: '0820111222',
      employer: null,
      profession: 'Retraité(e)',
      address: null,
    });
    const stored = state().parents.find((p) => p.id === 'par-1');
    // Fields the form does not edit stay.
    expect(stored).toMatchObject({
      parentId10: '2420000001',
      streetName: 'Avenue Kasa-Vubu',
      birthDate: '1978-04-11T00:00:00.000Z',
    });
  });

  it.each([
    [{ lastName: '   ' }, 'Le nom est requis'],
    [{ phone: '' }, 'Le téléphone est requis'],
    [{ phone: '08201112223' }, 'Numéro de téléphone invalide'],
    [{ email: 'albert@exemple' }, 'Email invalide'],
    [{ nationalIdType: 'PERMIS' }, "Type de pièce d'identité inconnu"],
  ])('refuses %o with "%s" and changes nothing', async (extra, message) => {
    const before = structuredClone(state().parents.find((p) => p.id === 'par-1'));
    expect((await refused('UpdateParent', { id: 'par-1', input: edit(extra) })).message).toBe(message);
    expect(state().parents.find((p) => p.id === 'par-1')).toEqual(before);
  });

  it('does not edit a parent it cannot find', async () => {
    expect((await refused('UpdateParent', { id: 'par-9', input: edit() })).code).toBe('NOT_FOUND');
    expect((await refused('UpdateParent', { id: 'par-1', input: edit() }, otherSchoolToken())).code).toBe(
      'NOT_FOUND',
    );
  });
});
