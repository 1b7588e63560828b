import { print, validate } from 'graphql';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import * as calendar from '../../../web/app/graphql/operations/calendar.ts';
import * as classes from '../../../web/app/graphql/operations/classes.ts';
import * as fragments from '../../../web/app/graphql/operations/fragments.ts';
import * as people from '../../../web/app/graphql/operations/people.ts';
import * as refresh from '../../../web/app/graphql/operations/refresh.ts';
import * as school from '../../../web/app/graphql/operations/school.ts';
import * as session from '../../../web/app/graphql/operations/session.ts';
import { bearerFor, postDocument, SCHOOL_ID, startDevService } from '../testSupport.mjs';

const SECRET = 'shared-operations-secret-long-enough-000000000';

const LOGIN = print(session.LOGIN_SCHOOL);

// The shared documents as the interface writes them, with variables a page would send.
const QUERIES = [
  [school.GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS, {}],
  [school.GET_CURRENT_SCHOOL_SECTIONS, {}],
  [school.GET_SCHOOL_STATS, { schoolId: SCHOOL_ID }],
  [school.GET_RECENT_ACTIVITY, { schoolId: SCHOOL_ID, limit: 5 }],
  [calendar.GET_ACADEMIC_YEARS, { schoolId: SCHOOL_ID }],
  [calendar.GET_MY_CURRENT_ACADEMIC_YEAR, {}],
  [calendar.GET_CURRENT_ACADEMIC_YEAR, { schoolId: SCHOOL_ID }],
  [classes.GET_CLASSES, {}],
  [classes.GET_SUBJECTS, {}],
  [people.GET_STUDENTS, { schoolId: SCHOOL_ID }],
  [people.GET_TEACHERS, { filter: { schoolId: SCHOOL_ID, skip: 0, take: 100 } }],
  [people.GET_TEACHERS_PAGE_DATA, { filter: { schoolId: SCHOOL_ID, skip: 0, take: 20 } }],
  [session.GET_CURRENT_SCHOOL, {}],
];

const nameOf = (doc) => doc.definitions.find((d) => d.kind === 'OperationDefinition').name.value;

let dev;
let base;
let close;
let token;

async function post(body, authorization) {
  const { status, ...json } = await postDocument(base, { ...body, authorization });
  return { status, json };
}

beforeAll(async () => {
  ({ dev, base, close } = await startDevService({ secret: SECRET }));
  const { json } = await post({
    operationName: 'LoginSchool',
    query: LOGIN,
    variables: { adminId: 'adm0001', password: 'Lumiere2024!' },
  });
  token = json.data.loginSchool.accessToken;
});
afterAll(() => close());

describe('the shared documents against the service', () => {
  it('fit the schema, the session documents, fragments and the direct refresh included', () => {
    const all = [
      ...QUERIES.map(([doc]) => doc),
      session.LOGIN_SCHOOL,
      session.INITIALIZE_PASSWORD,
      session.REFRESH_TOKEN,
      refresh.REFRESH_TOKEN_DIRECT,
    ];
    for (const doc of all) expect(validate(dev.schema, doc), nameOf(doc)).toEqual([]);
    // Each fragment names a type of the schema and only its fields (alone, it is unused).
    for (const fragment of Object.values(fragments)) {
      const errors = validate(dev.schema, fragment).filter((e) => !/is never used/.test(e.message));
      expect(errors, fragment.definitions[0].name.value).toEqual([]);
    }
  });

  it.each(QUERIES.map(([doc, variables]) => [nameOf(doc), doc, variables]))(
    '%s is answered without errors',
    async (operationName, doc, variables) => {
      const { status, json } = await post({ operationName, query: print(doc), variables }, `Bearer ${token}`);
      expect(status).toBe(200);
      expect(json.errors).toBeUndefined();
      expect(Object.values(json.data).every((v) => v !== undefined)).toBe(true);
    },
  );

  it('answers the school-wide lists without a school or class argument', async () => {
    const run = async (doc, variables) =>
      (await post({ operationName: nameOf(doc), query: print(doc), variables }, `Bearer ${token}`)).json.data;
    const withSchool = await run(classes.GET_CLASSES, { schoolId: SCHOOL_ID });
    const without = await run(classes.GET_CLASSES, {});
    expect(without.classes.length).toBeGreaterThan(0);
    expect(without.classes.map((c) => c.id)).toEqual(withSchool.classes.map((c) => c.id));

    const allSubjects = (await run(classes.GET_SUBJECTS, {})).subjects;
    const pageData = await run(people.GET_TEACHERS_PAGE_DATA, { filter: { schoolId: SCHOOL_ID } });
    expect(pageData.subjects.map((s) => s.id)).toEqual(allSubjects.map((s) => s.id));
  });

  it.each([
    ['subjects', classes.GET_SUBJECTS, {}, []],
    ['academicYears', calendar.GET_ACADEMIC_YEARS, { schoolId: 'sch-autre' }, []],
    ['myCurrentAcademicYear', calendar.GET_MY_CURRENT_ACADEMIC_YEAR, {}, null],
  ])("answers %s of the caller's school only", async (field, doc, variables, empty) => {
    const ask = (authorization, vars) =>
      post({ operationName: nameOf(doc), query: print(doc), variables: vars }, authorization);
    const own = (await ask(`Bearer ${token}`, { ...variables, schoolId: SCHOOL_ID })).json.data[field];
    expect(Array.isArray(own) ? own.length : own?.id).toBeTruthy();
    const other = bearerFor(SECRET, { sub: 'usr-admin', schoolId: 'sch-autre', role: 'SCHOOL_ADMIN' });
    const { json } = await ask(other, variables);
    expect(json.errors).toBeUndefined();
    expect(json.data[field]).toEqual(empty);
  });

  it('answers the direct refresh with a user that has no school and no pages', async () => {
    const login = await post({
      operationName: 'LoginSchool',
      query: LOGIN,
      variables: { adminId: 'adm0001', password: 'Lumiere2024!' },
    });
    const refreshToken = login.json.data.loginSchool.refreshToken;
    const { json } = await post({ query: print(refresh.REFRESH_TOKEN_DIRECT), variables: { refreshToken } });
    expect(Object.keys(json.data.refreshToken.user).sort()).toEqual(['email', 'id', 'role']);
  });
});
