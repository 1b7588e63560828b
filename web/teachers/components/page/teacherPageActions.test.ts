import { InMemoryCache } from '@apollo/client';
import { describe, expect, it, vi } from 'vitest';
import { runSessionEndCleanups } from '../../../app/session/sessionEnd';
import { GET_TEACHER_DOCUMENTS } from '../../dialogs/api/teacherDialogOperations';
import type { Teacher } from '../../../app/graphql/operations/sharedTypes';
import type { TeacherFormData } from '../../model/teacherForm';
import { teacherRecord } from '../../model/testTeachers';
import {
  bulkDeleteTeachers,
  deleteTeacherWithArchive,
  forgetTeacherDocuments,
  importLineInput,
  importTeacherLines,
  submitTeacherForm,
  type MutationAnswer,
  type TeacherMutations,
} from './teacherPageActions';

const refused = (message = 'Refusé') => ({ data: null, errors: [{ message }] });
const accepted = <T>(data: T): MutationAnswer<T> => ({ data });

function mutations(overrides: Partial<TeacherMutations> = {}): TeacherMutations {
  return {
    create: vi.fn(async () =>
      accepted({
        teacher: { id: 'new', firstName: 'Aline', lastName: 'TSHIMANGA', speciality: 'Math' } as Teacher,
        loginId: '1234567890',
        provisionalPassword: '123456',
        passwordExpiresAt: '2025-06-02T10:00:00Z',
      }),
    ),
    update: vi.fn(async () => accepted({ id: 't1' } as Teacher)),
    archive: vi.fn(async () => accepted({ id: 'x' } as Teacher)),
    remove: vi.fn(async () => accepted({ id: 'x' })),
    addDocuments: vi.fn(async () => accepted([])),
    ...overrides,
  };
}

const formData: TeacherFormData = {
  firstName: 'Aline',
  lastName: 'TSHIMANGA',
  gender: 'F',
  phone: '+243 810 000 111',
  category: 'ENSEIGNANT_TITULAIRE',
  contractType: 'CDI',
  maxHoursPerWeek: 20,
  schoolId: 'sch-form',
  subjectIds: ['s1'],
  uploadedDocuments: [
    { url: 'http://f/cv.pdf', type: 'CV', name: 'cv.pdf', fileSize: 42, mimeType: 'application/pdf' },
  ],
};

function context(m: TeacherMutations, editing: ReturnType<typeof teacherRecord> | null = null) {
  return {
    editing,
    schoolId: 'sch-1',
    mutations: m,
    closeForm: vi.fn(),
    refresh: vi.fn(async () => {}),
    showCredentials: vi.fn(),
    warn: vi.fn(),
  };
}

describe('submitTeacherForm', () => {
  it('creates with the session school, attaches documents and shows the credentials', async () => {
    const m = mutations();
    const ctx = context(m);
    expect(await submitTeacherForm(formData, ctx)).toEqual({ reason: null });
    const input = vi.mocked(m.create).mock.calls[0][0];
    expect(input.schoolId).toBe('sch-1');
    expect(input).not.toHaveProperty('uploadedDocuments');
    expect(m.addDocuments).toHaveBeenCalledWith('new', [
      { type: 'CV', name: 'cv.pdf', url: 'http://f/cv.pdf', fileSize: 42, mimeType: 'application/pdf' },
    ]);
    expect(ctx.showCredentials).toHaveBeenCalledWith(
      expect.objectContaining({
        loginId: '1234567890',
        provisionalPassword: '123456',
        teacher: expect.objectContaining({ id: 'new' }),
      }),
      null,
    );
    expect(ctx.closeForm).toHaveBeenCalled();
    expect(ctx.refresh).toHaveBeenCalled();
  });

  it.each([
    [
      'no answer',
      vi.fn(async () => Promise.reject(new Error('down'))),
      [],
      'Document non enregistré : cv.pdf (Service injoignable — vérifiez la connexion)',
    ],
    [
      'a refusal, and a document the upload refused',
      vi.fn(async () => ({ data: null, errors: [{ message: 'Type refusé' }] })),
      [{ name: 'photo.exe', reason: 'Format non accepté' }],
      'Documents non enregistrés : photo.exe (Format non accepté), cv.pdf (Type refusé)',
    ],
  ])(
    'still shows the credentials, naming the documents not kept, after %s',
    async (_l, attach, notUploaded, text) => {
      const m = mutations({ addDocuments: attach as TeacherMutations['addDocuments'] });
      const ctx = context(m);
      vi.spyOn(console, 'error').mockImplementation(() => {});
      expect(await submitTeacherForm(formData, ctx, notUploaded)).toEqual({ reason: null });
      expect(ctx.showCredentials).toHaveBeenCalledWith(expect.anything(), text);
    },
  );

  it('names the refused documents of an update in a warning', async () => {
    const m = mutations({
      addDocuments: vi.fn(async () => ({ data: null, errors: [{ message: 'Trop gros' }] })),
    });
    const ctx = context(m, teacherRecord({ id: 't1' }));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await submitTeacherForm(formData, ctx)).toEqual({ reason: null });
    expect(ctx.warn).toHaveBeenCalledWith(
      'Enseignant enregistré. Document non enregistré : cv.pdf (Trop gros)',
    );
  });

  it('updates the edited teacher without the school and sends documents for its id', async () => {
    const m = mutations();
    const ctx = context(m, teacherRecord({ id: 't1' }));
    expect(await submitTeacherForm({ ...formData, uploadedDocuments: undefined }, ctx)).toEqual({
      reason: null,
    });
    const input = vi.mocked(m.update).mock.calls[0][0];
    expect(input).toMatchObject({ id: 't1', firstName: 'Aline', subjectIds: ['s1'] });
    expect(input).not.toHaveProperty('schoolId');
    expect(m.addDocuments).not.toHaveBeenCalled();
    expect(ctx.showCredentials).not.toHaveBeenCalled();
  });

  it.each([
    [
      'refused with messages',
      async () => ({ data: null, errors: [{ message: 'Email déjà utilisé' }, { message: 'Code pris' }] }),
      'Email déjà utilisé, Code pris',
    ],
    [
      'refused without message',
      async () => ({ data: null, errors: [] }),
      "Erreur lors de la sauvegarde de l'enseignant",
    ],
    [
      'without an answer',
      async () => Promise.reject(new Error('Failed to fetch')),
      'Service injoignable — vérifiez la connexion',
    ],
  ])('answers the reason and keeps the form when %s', async (_label, create, text) => {
    const m = mutations({ create: vi.fn(create) as TeacherMutations['create'] });
    const ctx = context(m);
    expect(await submitTeacherForm(formData, ctx)).toEqual({ reason: text });
    expect(ctx.closeForm).not.toHaveBeenCalled();
    expect(m.addDocuments).not.toHaveBeenCalled();
  });
});

describe('deleting teachers', () => {
  it.each([
    ['archive accepted', accepted({}), accepted({}), true, 0, undefined],
    ['archive refused, deletion accepted', refused(), accepted({}), true, 1, undefined],
    ['both refused', refused(), refused('Lié à des notes'), false, 1, 'Lié à des notes'],
    [
      'no answer to either',
      'no answer',
      'no answer',
      false,
      1,
      'Service injoignable — vérifiez la connexion',
    ],
  ])('%s', async (_label, archiveAnswer, deleteAnswer, done, deletions, alerted) => {
    const m = mutations({
      archive: vi.fn(async () => {
        if (archiveAnswer === 'no answer') throw new Error('Failed to fetch');
        return archiveAnswer as MutationAnswer<Teacher>;
      }),
      remove: vi.fn(async () => {
        if (deleteAnswer === 'no answer') throw new Error('Failed to fetch');
        return deleteAnswer as MutationAnswer<{ id: string }>;
      }),
    });
    const ctx = { mutations: m, alert: vi.fn(), refresh: vi.fn(async () => {}) };
    expect(await deleteTeacherWithArchive('t1', ctx)).toBe(done);
    expect(m.archive).toHaveBeenCalledWith('t1', true);
    expect(m.remove).toHaveBeenCalledTimes(deletions);
    expect(ctx.refresh).toHaveBeenCalledTimes(done ? 1 : 0);
    if (alerted) expect(ctx.alert).toHaveBeenCalledWith(alerted);
    else expect(ctx.alert).not.toHaveBeenCalled();
  });

  it('deletes a selection one at a time, in order, counting failures and going on', async () => {
    const order: string[] = [];
    const m = mutations({
      archive: vi.fn(async (id: string) => {
        order.push(`archive ${id}`);
        return id === 'b' ? refused() : accepted({ id } as Teacher);
      }),
      remove: vi.fn(async (id: string) => {
        order.push(`delete ${id}`);
        if (id === 'b') throw new Error('no answer');
        return accepted({ id });
      }),
    });
    expect(await bulkDeleteTeachers(['a', 'b', 'c'], m)).toEqual({
      successes: 2,
      failures: 1,
      reason: 'Service injoignable — vérifiez la connexion',
      refused: ['b'],
    });
    expect(order).toEqual(['archive a', 'archive b', 'delete b', 'archive c']);
    expect(vi.mocked(m.archive).mock.calls.every(([, refetch]) => refetch === false)).toBe(true);
  });
});

describe('importing lines', () => {
  it('builds the creation input of a line, matching subjects by name', () => {
    const input = importLineInput(
      {
        rowNumber: 2,
        lastName: 'KALALA',
        firstName: 'Rose',
        gender: 'F',
        email: 'r@x.cd',
        phone: '+243 81234 567',
        category: 'ENSEIGNANT_TITULAIRE',
        contractType: 'CDI',
        specialization1: 'mathematiques',
        specialization2: 'Latin',
        address: '12, Av. de la Paix',
      },
      'sch-1',
      [{ id: 's-math', name: 'Mathématiques' }],
      Date.UTC(2025, 0, 5),
    );
    expect(input).toMatchObject({
      schoolId: 'sch-1',
      maxHoursPerWeek: 24,
      contractStartDate: '2025-01-05',
      speciality: 'mathematiques, Latin',
      subjectIds: ['s-math'],
      streetNumber: '12',
      streetName: 'Av. de la Paix',
    });
  });

  it('reports each refused line with its line number', async () => {
    const m = mutations({
      create: vi.fn(async (input) =>
        input.lastName === 'B'
          ? refused('Email déjà utilisé')
          : accepted({
              teacher: { id: 'x' } as Teacher,
              loginId: '',
              provisionalPassword: '',
              passwordExpiresAt: '',
            }),
      ),
    });
    const result = await importTeacherLines(
      [
        { rowNumber: 2, lastName: 'A', firstName: 'a' },
        { rowNumber: 3, lastName: 'B', firstName: 'b' },
      ],
      { schoolId: 's', subjects: [], mutations: m },
    );
    expect(result).toEqual({
      success: 1,
      failed: 1,
      errors: [{ row: 3, message: 'Email déjà utilisé' }],
      credentials: [],
      stopped: false,
    });
  });

  it('keeps the account issued for each created teacher, none for a refused line', async () => {
    const m = mutations({
      create: vi.fn(async (input) =>
        input.lastName === 'KALALA'
          ? refused('Email déjà utilisé')
          : accepted({
              teacher: {
                id: `t-${input.lastName}`,
                teacherCode: `ENS-${input.lastName}`,
                ...input,
              } as Teacher,
              loginId: input.lastName === 'MBUYI' ? '2000000001' : '2000000002',
              provisionalPassword: '123456',
              passwordExpiresAt: '2026-01-10T10:00:00.000Z',
            }),
      ),
    });
    const result = await importTeacherLines(
      [
        { rowNumber: 3, lastName: 'MBUYI', postName: 'KAPINGA', firstName: 'Émilie' },
        { rowNumber: 4, lastName: 'KALALA', firstName: 'Marie' },
        { rowNumber: 5, lastName: 'NGOMA', firstName: 'Hélène' },
      ],
      { schoolId: 's', subjects: [], mutations: m },
    );
    expect(result).toMatchObject({ success: 2, failed: 1 });
    expect(result.credentials?.map((c) => [c.row, c.fullName, c.teacherCode, c.loginId])).toEqual([
      [3, 'MBUYI KAPINGA Émilie', 'ENS-MBUYI', '2000000001'],
      [5, 'NGOMA Hélène', 'ENS-NGOMA', '2000000002'],
    ]);
  });
});

describe('a session that ends during a run of requests', () => {
  const lines = [
    { rowNumber: 2, lastName: 'A', firstName: 'a' },
    { rowNumber: 3, lastName: 'B', firstName: 'b' },
  ];
  it.each([
    {
      run: 'an import',
      go: (m: TeacherMutations) => importTeacherLines(lines, { schoolId: 's', subjects: [], mutations: m }),
      expected: { success: 1, stopped: true },
    },
    {
      run: 'a deletion of a selection',
      go: (m: TeacherMutations) => bulkDeleteTeachers(['a', 'b'], m),
      expected: { successes: 1, failures: 0 },
    },
  ])('sends nothing more after $run meets the end of the session', async ({ go, expected }) => {
    const sent: string[] = [];
    const m = mutations({
      create: vi.fn(async (input) => {
        sent.push(input.lastName);
        runSessionEndCleanups();
        return accepted({
          teacher: { id: 'x' } as Teacher,
          loginId: '',
          provisionalPassword: '',
          passwordExpiresAt: '',
        });
      }),
      archive: vi.fn(async (id: string) => {
        sent.push(id);
        runSessionEndCleanups();
        return accepted({ id } as Teacher);
      }),
    });
    expect(await go(m)).toMatchObject(expected);
    expect(sent).toHaveLength(1);
  });
});

describe('documents attached to a teacher', () => {
  it("forget that teacher's cached document list only", () => {
    const cache = new InMemoryCache();
    const doc = (id: string, teacherId: string) => ({
      __typename: 'TeacherDocument',
      id,
      teacherId,
      type: 'DIPLOME',
      name: 'Diplôme',
      description: null,
      url: null,
      fileSize: null,
      mimeType: null,
      uploadedAt: '2025-01-01',
      expiresAt: null,
      uploadedBy: null,
      isVerified: false,
      verifiedAt: null,
      verifiedBy: null,
      isExpired: false,
      isExpiringSoon: false,
      createdAt: '2025-01-01',
      updatedAt: '2025-01-01',
    });
    for (const teacherId of ['t1', 't2'])
      cache.writeQuery({
        query: GET_TEACHER_DOCUMENTS,
        variables: { teacherId },
        data: { teacherDocuments: [doc(`d-${teacherId}`, teacherId)] },
      });
    forgetTeacherDocuments(cache, 't1');
    const read = (teacherId: string) =>
      cache.readQuery({ query: GET_TEACHER_DOCUMENTS, variables: { teacherId } });
    expect(read('t1')).toBeNull();
    expect(read('t2')).not.toBeNull();
  });
});
