import { describe, expect, it, vi } from 'vitest';
import { runSessionEndCleanups } from '../../app/session/sessionEnd';
import type { BatchCreationRequest, ClassFormData, ClassSubjectEntry, ExistingClass } from '../types/classes';
import {
  createBatch,
  createOneClass,
  createSeveralDivisions,
  deleteOneClass,
  saveEditedClass,
  settle,
  type ClassFlowDeps,
  type ClassOps,
  type OpResult,
} from './classFlows';

type Call = [string, ...unknown[]];

const ok = <T>(data: T): OpResult<T> => ({ ok: true, data });
const fail = (message: string): OpResult<never> => ({ ok: false, message, reason: `Erreur: ${message}` });

/** Ops that record their calls; each answer can be overridden per operation. */
function harness(existing: ExistingClass[] = [], overrides: Partial<ClassOps> = {}) {
  const calls: Call[] = [];
  const notes: [string, string][] = [];
  let nextId = 1;
  const record =
    <A extends unknown[], R>(name: string, answer: (...args: A) => Promise<R>) =>
    (...args: A) => {
      calls.push([name, ...args]);
      return answer(...args);
    };
  const ops: ClassOps = {
    createClass: record('createClass', overrides.createClass ?? (async () => ok({ id: 'new-1' }))),
    createMultipleClasses: record(
      'createMultipleClasses',
      overrides.createMultipleClasses ??
        (async (input) =>
          ok({
            created: input.divisions.length,
            classIds: input.divisions.map(() => `c${nextId++}`),
            classNames: input.divisions.map((l) => `${input.niveau} ${l}`),
          })),
    ),
    updateClass: record('updateClass', overrides.updateClass ?? (async () => ok({}))),
    deleteClass: record('deleteClass', overrides.deleteClass ?? (async () => ok({}))),
    assignSubject: record('assignSubject', overrides.assignSubject ?? (async () => ok({}))),
    updateClassSubject: record('updateClassSubject', overrides.updateClassSubject ?? (async () => ok({}))),
    removeSubject: record('removeSubject', overrides.removeSubject ?? (async () => ok({}))),
  };
  const invalidateClasses = vi.fn(async () => 0);
  const deps: ClassFlowDeps = {
    schoolId: 'sch-1',
    ops,
    activeClasses: async () => existing,
    notify: (type, message) => notes.push([type, message]),
    invalidateClasses,
    levelLabel: (niveau) => `L(${niveau})`,
    log: () => {},
  };
  const named = (name: string) => calls.filter((c) => c[0] === name);
  return { deps, calls, notes, named, invalidateClasses };
}

const entry = (subjectId: string, fields: Partial<ClassSubjectEntry> = {}): ClassSubjectEntry => ({
  subjectId,
  subjectName: subjectId.toUpperCase(),
  maxima: 20,
  ...fields,
});

const form = (fields: Partial<ClassFormData> = {}): ClassFormData => ({
  name: '1ère Primaire A',
  code: '1PA',
  cycle: 'PRIMAIRE',
  niveau: '1ERE_PRIMAIRE',
  division: 'A',
  effectifMax: 40,
  subjects: [],
  ...fields,
});

describe('settle', () => {
  it('turns an answer with errors, a refusal in the data, a thrown error and a clean answer into outcomes', async () => {
    expect(
      await settle(async () => ({ data: null, errors: [{ message: 'first' }, { message: 'second' }] })),
    ).toEqual(fail('first'));
    expect(
      await settle(async () => ({ data: { createClass: { success: false, message: 'Classe pleine' } } })),
    ).toEqual(fail('Classe pleine'));
    const unreachable = 'Service injoignable — vérifiez la connexion';
    expect(
      await settle(async () => {
        throw new Error('Failed to fetch');
      }),
    ).toEqual({ ok: false, message: unreachable, reason: unreachable });
    expect(await settle(async () => ({ data: { id: 'x' } }))).toEqual(ok({ id: 'x' }));
  });
});

describe('creating one class', () => {
  it('refuses an active duplicate without sending, and ignores an inactive one', async () => {
    const h = harness([{ id: 'x', niveau: '1ERE_PRIMAIRE', division: 'A' }]);
    expect(await createOneClass(h.deps, form({ name: '' }))).toBe('stay');
    expect(h.notes).toEqual([['warning', 'La classe 1ERE_PRIMAIRE A existe déjà']]);
    expect(h.calls).toEqual([]);

    const free = harness([]);
    expect(await createOneClass(free.deps, form())).toBe('close');
    expect(free.notes).toEqual([['success', 'Classe créée avec succès']]);
    expect(free.invalidateClasses).toHaveBeenCalledTimes(1);
  });

  it('keeps the form open with the service error', async () => {
    const h = harness([], { createClass: async () => fail('Nom déjà pris') });
    expect(await createOneClass(h.deps, form())).toBe('stay');
    expect(h.notes).toEqual([['error', 'Erreur: Nom déjà pris']]);
    expect(h.invalidateClasses).not.toHaveBeenCalled();
  });

  it('reports subjects, and one warning when an assignment fails; the class stays', async () => {
    const good = harness();
    await createOneClass(good.deps, form({ subjects: [entry('math'), entry('fr')] }));
    expect(good.notes).toEqual([['success', 'Classe créée avec 2 matière(s) assignée(s)']]);
    expect(good.named('assignSubject').map((c) => c[1])).toEqual([
      { classId: 'new-1', subjectId: 'math', maxima: 20, hoursPerWeek: 2 },
      { classId: 'new-1', subjectId: 'fr', maxima: 20, hoursPerWeek: 2 },
    ]);

    const bad = harness([], {
      assignSubject: async (input) => (input.subjectId === 'fr' ? fail('boom') : ok({})),
    });
    expect(await createOneClass(bad.deps, form({ subjects: [entry('math'), entry('fr')] }))).toBe('close');
    // The class stays; the refused subject is named with the service's reason.
    expect(bad.notes).toEqual([
      ['warning', "Classe créée, mais erreur lors de l'assignation des matières (FR). Erreur: boom"],
    ]);
  });
});

describe('creating several divisions', () => {
  const request = {
    cycle: 'CTEB',
    niveau: '8EME',
    divisions: ['A', 'B', 'C'],
    effectifMax: 0,
    divisionTitulaires: { A: 't1', B: null, C: 't2' },
  };
  const withB: ExistingClass[] = [{ id: 'b', niveau: '8EME', division: 'B' }];

  it('sends only the new letters, all titulaires, and tells the skipped one', async () => {
    const h = harness(withB);
    expect(await createSeveralDivisions(h.deps, request)).toBe('close');
    expect(h.named('createMultipleClasses')[0][1]).toEqual({
      schoolId: 'sch-1',
      cycle: 'CTEB',
      niveau: '8EME',
      divisions: ['A', 'C'],
      effectifMax: 40,
      divisionTitulaires: { A: 't1', B: null, C: 't2' },
    });
    expect(h.notes).toEqual([['success', '2 classes créées: 8EME A, 8EME C (1 existante ignorée)']]);
  });

  it('with every letter existing warns and closes', async () => {
    const h = harness(withB);
    expect(await createSeveralDivisions(h.deps, { ...request, divisions: ['B'] })).toBe('close');
    expect(h.notes).toEqual([['warning', 'Toutes les divisions sélectionnées existent déjà']]);
    expect(h.calls).toEqual([]);
  });

  it('assigns one after the other and counts the subjects every class received', async () => {
    let inFlight = 0;
    let most = 0;
    const h = harness(withB, {
      assignSubject: async (input) => {
        inFlight += 1;
        most = Math.max(most, inFlight);
        await Promise.resolve();
        inFlight -= 1;
        return input.subjectId === 'phys' && input.classId === 'c2' ? fail('refused') : ok({});
      },
    });
    await createSeveralDivisions(h.deps, {
      ...request,
      subjects: [entry('math'), entry('phys'), entry('fr')],
    });
    expect(most).toBe(1);
    expect(h.named('assignSubject').map((c) => (c[1] as { classId: string }).classId)).toEqual([
      'c1',
      'c1',
      'c1',
      'c2',
      'c2',
      'c2',
    ]);
    expect((h.named('assignSubject')[0][1] as { coefficient: number }).coefficient).toBe(1);
    expect(h.notes).toEqual([
      [
        'warning',
        '2 classes créées avec 2 matières: 8EME A, 8EME C (1 existante ignorée) — 1 assignation échouée : PHYS (8EME C)',
      ],
    ]);
  });

  it('keeps the form open when the creation fails', async () => {
    const h = harness([], { createMultipleClasses: async () => fail('Niveau inconnu') });
    expect(await createSeveralDivisions(h.deps, request)).toBe('stay');
    expect(h.notes).toEqual([['error', 'Erreur: Niveau inconnu']]);
  });
});

describe('creating a batch', () => {
  it('reuses existing classes, counts duplicates apart from errors', async () => {
    const h = harness(
      [
        { id: 'x1', niveau: '1ERE_PRIMAIRE', division: 'A' },
        { id: 'x2', niveau: '1ERE_PRIMAIRE', division: 'B' },
      ],
      {
        assignSubject: async (input) =>
          input.classId === 'x2' && input.subjectId === 'fr'
            ? fail('Subject already assigned to class')
            : ok({}),
      },
    );
    await createBatch(h.deps, {
      rows: [{ id: 'r1', cycle: 'PRIMAIRE', niveau: '1ERE_PRIMAIRE', divisions: ['A', 'B'] }],
      effectifMax: 40,
      subjects: [entry('math'), entry('fr')],
    });
    expect(h.named('createMultipleClasses')).toEqual([]);
    expect(h.notes).toEqual([
      ['success', '2 existantes mises à jour, 3 matières assignées, 1 déjà présente'],
    ]);
  });

  it('creates row by row, keeps letter order, then assigns in chunks of 15', async () => {
    const settled: number[] = [];
    let inFlight = 0;
    let most = 0;
    const h = harness([], {
      assignSubject: async () => {
        inFlight += 1;
        most = Math.max(most, inFlight);
        await new Promise((r) => setTimeout(r, 1));
        inFlight -= 1;
        settled.push(1);
        return ok({});
      },
    });
    await createBatch(h.deps, {
      rows: [
        { id: 'r1', cycle: 'PRIMAIRE', niveau: '1ERE_PRIMAIRE', divisions: ['B', 'A'] },
        { id: 'r2', cycle: 'PRIMAIRE', niveau: '', divisions: ['A'] },
        { id: 'r3', cycle: 'PRIMAIRE', niveau: '2EME_PRIMAIRE', divisions: ['A', 'C'] },
      ],
      effectifMax: 30,
      subjects: ['a', 'b', 'c', 'd'].map((s) => entry(s)),
    });
    expect(h.named('createMultipleClasses').map((c) => (c[1] as { divisions: string[] }).divisions)).toEqual([
      ['B', 'A'],
      ['A', 'C'],
    ]);
    expect(h.named('assignSubject')).toHaveLength(16);
    expect(most).toBe(15);
    expect(h.notes).toEqual([['success', '4 classes créées, 16 matières assignées']]);
  });

  it('names failed assignments and turns the summary into a warning', async () => {
    const h = harness([], {
      assignSubject: async (input) => (input.subjectId === 'b' ? fail('Teacher not found') : ok({})),
    });
    await createBatch(h.deps, {
      rows: [{ id: 'r1', cycle: 'CTEB', niveau: '7EME', divisions: ['A'] }],
      effectifMax: 40,
      subjects: [entry('a'), entry('b')],
    });
    expect(h.notes).toEqual([['warning', '1 classe créée, 1 matière assignée (1 erreur : B (7EME A))']]);
  });

  it('on a failing row says what the earlier rows created and assigns nothing', async () => {
    const h = harness([], {
      createMultipleClasses: async (input) =>
        input.niveau === '8EME'
          ? fail('Service indisponible')
          : ok({ created: 2, classIds: ['c1', 'c2'], classNames: ['7ème A', '7ème B'] }),
    });
    const end = await createBatch(h.deps, {
      rows: [
        { id: 'r1', cycle: 'CTEB', niveau: '7EME', divisions: ['A', 'B'] },
        { id: 'r2', cycle: 'CTEB', niveau: '8EME', divisions: ['A'] },
        { id: 'r3', cycle: 'PRIMAIRE', niveau: '6EME_PRIMAIRE', divisions: ['A'] },
      ],
      effectifMax: 40,
      subjects: [entry('a')],
    });
    expect(end).toBe('stay');
    expect(h.named('assignSubject')).toEqual([]);
    expect(h.named('createMultipleClasses')).toHaveLength(2);
    expect(h.notes).toEqual([
      [
        'error',
        "Erreur: Service indisponible — 2 classes créées avant l'échec : 7ème A, 7ème B ; niveaux non traités : L(8EME), L(6EME_PRIMAIRE) ; aucune matière assignée",
      ],
    ]);
  });
});

describe('saving an edited class', () => {
  const original = {
    id: 'cls-1',
    subjects: [
      { id: 'cs-1', subjectId: 'math', teacherId: 't1' },
      { id: 'cs-2', subjectId: 'fr', teacherId: 't2' },
    ],
  };

  it('removes, updates and reports the parts', async () => {
    const h = harness();
    await saveEditedClass(
      h.deps,
      original,
      form({ subjects: [entry('math', { id: 'cs-1', teacherId: 't1' })] }),
    );
    expect(h.named('removeSubject')).toEqual([['removeSubject', 'cs-2']]);
    expect(h.named('updateClassSubject')).toEqual([
      ['updateClassSubject', 'cs-1', { maxima: 20, teacherId: 't1' }],
    ]);
    expect(h.notes).toEqual([
      ['success', 'Classe modifiée : 1 matière(s) supprimée(s), 1 matière(s) mise(s) à jour'],
    ]);
  });

  it('sends a cleared teacher as null', async () => {
    const h = harness();
    await saveEditedClass(
      h.deps,
      original,
      form({
        subjects: [
          entry('math', { id: 'cs-1', teacherId: undefined, maxima: 0 }),
          entry('fr', { id: 'cs-2', teacherId: 't2' }),
          entry('hist'),
        ],
      }),
    );
    expect(h.named('updateClassSubject')).toEqual([
      ['updateClassSubject', 'cs-1', { teacherId: null }],
      ['updateClassSubject', 'cs-2', { maxima: 20, teacherId: 't2' }],
    ]);
    expect(h.named('assignSubject')[0][1]).toEqual({
      classId: 'cls-1',
      subjectId: 'hist',
      maxima: 20,
      hoursPerWeek: 2,
    });
    expect(h.notes).toEqual([
      ['success', 'Classe modifiée : 2 matière(s) mise(s) à jour, 1 nouvelle(s) matière(s)'],
    ]);
  });

  it('warns when a subject change fails, and stays open when the class update fails', async () => {
    const h = harness([], { updateClassSubject: async () => fail('Teacher not found') });
    expect(
      await saveEditedClass(
        h.deps,
        original,
        form({ subjects: original.subjects.map((s) => entry(s.subjectId, s)) }),
      ),
    ).toBe('close');
    expect(h.notes).toEqual([
      ['warning', 'Classe modifiée, mais erreur lors de la gestion des matières. Erreur: Teacher not found'],
    ]);

    const refused = harness([], { updateClass: async () => fail('Capacité invalide') });
    expect(await saveEditedClass(refused.deps, original, form())).toBe('stay');
    expect(refused.notes).toEqual([['error', 'Erreur: Capacité invalide']]);
    expect(refused.calls).toHaveLength(1);
  });

  it('without any subject says so plainly', async () => {
    const h = harness();
    await saveEditedClass(h.deps, { id: 'cls-2' }, form());
    expect(h.notes).toEqual([['success', 'Classe modifiée avec succès']]);
  });
});

describe('deleting a class', () => {
  it('reports success, or keeps the confirmation open on failure', async () => {
    const h = harness();
    expect(await deleteOneClass(h.deps, 'cls-1')).toBe('close');
    expect(h.notes).toEqual([['success', 'Classe supprimée avec succès']]);
    const refused = harness([], { deleteClass: async () => fail('Classe introuvable') });
    expect(await deleteOneClass(refused.deps, 'cls-1')).toBe('stay');
    expect(refused.notes).toEqual([['error', 'Erreur: Classe introuvable']]);
  });
});

describe('a flow whose session ends on the way', () => {
  /** The answer of the `at`-th call of `name` comes after a sign-out and the next account's sign-in. */
  function endingAt(name: keyof ClassOps, at = 1): Partial<ClassOps> {
    let seen = 0;
    const answer = async (input: { divisions?: string[] }) => {
      seen += 1;
      if (seen === at) {
        runSessionEndCleanups();
        runSessionEndCleanups();
      }
      if (name === 'createMultipleClasses') {
        const letters = input.divisions ?? [];
        return ok({ created: letters.length, classIds: letters.map((l) => `n-${seen}-${l}`) });
      }
      return ok({ id: 'new-1' });
    };
    return { [name]: answer } as Partial<ClassOps>;
  }
  const subjects = ['a', 'b', 'c', 'd'].map((s) => entry(s));
  const batch = (rows: BatchCreationRequest['rows']): BatchCreationRequest => ({
    rows,
    effectifMax: 40,
    subjects,
  });
  const twoRows = batch([
    { id: 'r1', cycle: 'CTEB', niveau: '7EME', divisions: ['A', 'B'] },
    { id: 'r2', cycle: 'CTEB', niveau: '8EME', divisions: ['A'] },
  ]);
  // Five classes of four subjects: two chunks of assignments.
  const twoChunks = batch([
    { id: 'r1', cycle: 'CTEB', niveau: '7EME', divisions: ['A', 'B', 'C', 'D', 'E'] },
  ]);
  const edited = { id: 'cls-1', subjects: [{ id: 'cs-1', subjectId: 'math', teacherId: 't1' }] };

  it.each<[string, Partial<ClassOps>, (deps: ClassFlowDeps) => Promise<unknown>, Record<string, number>]>([
    [
      'one class, then its subjects',
      endingAt('createClass'),
      (deps) => createOneClass(deps, form({ subjects })),
      { createClass: 1 },
    ],
    [
      'several divisions, one subject after the other',
      endingAt('assignSubject'),
      (deps) =>
        createSeveralDivisions(deps, {
          cycle: 'CTEB',
          niveau: '8EME',
          divisions: ['A', 'B'],
          effectifMax: 0,
          divisionTitulaires: {},
          subjects,
        }),
      { createMultipleClasses: 1, assignSubject: 1 },
    ],
    [
      'a batch, row after row',
      endingAt('createMultipleClasses'),
      (deps) => createBatch(deps, twoRows),
      { createMultipleClasses: 1 },
    ],
    [
      'a batch, chunk after chunk of assignments',
      endingAt('assignSubject'),
      (deps) => createBatch(deps, twoChunks),
      { createMultipleClasses: 1, assignSubject: 15 },
    ],
    [
      'an edited class, then its subjects',
      endingAt('updateClass'),
      (deps) => saveEditedClass(deps, edited, form({ subjects: [entry('fr')] })),
      { updateClass: 1 },
    ],
  ])(
    '%s: sends nothing more, says nothing and drops no cache entry of the next session',
    async (_name, ops, run, sent) => {
      const h = harness([], ops);
      expect(await run(h.deps)).toBe('stay');
      const counts: Record<string, number> = {};
      for (const [name] of h.calls) counts[name] = (counts[name] ?? 0) + 1;
      expect(counts).toEqual(sent);
      expect(h.notes).toEqual([]);
      expect(h.invalidateClasses).not.toHaveBeenCalled();
    },
  );
});
