import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { GET_SYSTEM_READINESS } from '../../../web/structure/readiness/readinessRules.ts';
import { dataOf, postDocument, signIn, startDevService } from '../testSupport.mjs';
import * as ops from '../../../web/structure/subjects/api/subjectOperations.ts';

const DOCUMENTS = {
  GetSubjectsPaginated: ops.GET_SUBJECTS_PAGINATED,
  CreateSubject: ops.CREATE_SUBJECT,
  CreateMultipleSubjects: ops.CREATE_MULTIPLE_SUBJECTS,
  UpdateSubject: ops.UPDATE_SUBJECT,
  DeleteSubject: ops.DELETE_SUBJECT,
  GetClassAssignments: ops.GET_CLASS_ASSIGNMENTS,
  GetSystemReadiness: GET_SYSTEM_READINESS,
};

let dev;
let base = '';
let close;
let token = '';

const gql = (operationName, variables = {}) =>
  postDocument(base, {
    operationName,
    query: DOCUMENTS[operationName],
    variables,
    authorization: `Bearer ${token}`,
  });
const ok = async (operationName, variables) => dataOf(await gql(operationName, variables), operationName);

beforeAll(async () => {
  ({ dev, base, close } = await startDevService({
    secret: 'subjects-test-secret-long-enough-for-hs256-0',
  }));
});
afterAll(() => close());
beforeEach(async () => {
  dev.service.reset();
  token = await signIn(base);
});

const input = {
  schoolId: 'sch-lumiere',
  type: 'OBLIGATOIRE',
  cycles: ['PRIMAIRE'],
  niveaux: [],
  filieres: [],
};

describe('subjects area of the development service', () => {
  it('pages twenty at a time with statistics over the whole school', async () => {
    const rows = Array.from({ length: 20 }, (_, i) => ({ name: `Matière ${i}`, code: `M${i}` }));
    await ok('CreateMultipleSubjects', { input: { ...input, subjects: rows } });
    const first = await ok('GetSubjectsPaginated', { skip: 0, take: 20 });
    expect(first.subjects).toHaveLength(20);
    expect(first.hasMore).toBe(true);
    expect(first.total).toBe(24);
    const second = await ok('GetSubjectsPaginated', { skip: 20, take: 20 });
    expect(second.subjects).toHaveLength(4);
    expect(second.hasMore).toBe(false);
    expect(second.stats.total).toBe(24);
    const found = await ok('GetSubjectsPaginated', { search: 'phys' });
    expect(found.subjects.map((s) => s.code)).toEqual(['PHYS']);
  });

  it('refuses a taken code and a batch with any bad row, storing nothing', async () => {
    const taken = await gql('CreateSubject', { input: { ...input, name: 'Maths 2', code: 'MATH' } });
    expect(taken.errors?.[0].message).toMatch(/MATH/);
    const before = (await ok('GetSubjectsPaginated')).total;
    const batch = await gql('CreateMultipleSubjects', {
      input: {
        ...input,
        subjects: [
          { name: 'Zoologie', code: 'ZOO' },
          { name: 'Zoo 2', code: 'zoo' },
        ],
      },
    });
    expect(batch.errors).toBeDefined();
    expect((await ok('GetSubjectsPaginated')).total).toBe(before);
    const made = await ok('CreateMultipleSubjects', {
      input: {
        ...input,
        subjects: [
          { name: 'Zoologie', code: 'ZOO' },
          { name: 'Botanique', code: 'BOTA' },
        ],
      },
    });
    expect(made.subjectNames).toEqual(['Zoologie', 'Botanique']);
  });

  it('updates, deletes and reports readiness with alerts', async () => {
    const updated = await ok('UpdateSubject', {
      id: 'sub-phys',
      input: { name: 'Physique Générale', code: 'PHYG' },
    });
    expect(updated).toMatchObject({ name: 'Physique Générale', code: 'PHYG' });
    // A category emptied in the form goes as null and clears the stored one.
    await ok('UpdateSubject', { id: 'sub-phys', input: { category: 'Sciences' } });
    const cleared = await ok('UpdateSubject', { id: 'sub-phys', input: { category: null } });
    expect(cleared.category).toBeNull();
    expect(await ok('DeleteSubject', { id: 'sub-phys' })).toEqual({ id: 'sub-phys' });
    expect((await gql('DeleteSubject', { id: 'sub-phys' })).errors?.[0].message).toBe('Matière introuvable');
    const r = await ok('GetSystemReadiness', { schoolId: 'sch-lumiere' });
    expect(r.subjectsReady).toBe(true);
    expect(r.alerts.length).toBeGreaterThan(0);
    expect(r.overallProgress).toBe(
      Math.round(
        ([r.subjectsReady, r.teachersReady, r.classesReady, r.scheduleReady].filter(Boolean).length / 4) *
          100,
      ),
    );
    const classes = await ok('GetClassAssignments', { schoolId: 'sch-lumiere' });
    expect(classes.classes.length).toBeGreaterThan(0);
  });
});
