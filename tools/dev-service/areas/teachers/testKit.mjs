// What the teachers area's tests share: a service on a loopback port reset before each test, a
// signed-in administrator, the web's own documents sent by operation name, and an upload.
import { afterAll, beforeAll, beforeEach, expect } from 'vitest';
import * as teacherOps from '../../../../web/teachers/api/teacherOperations.ts';
import * as dialogOps from '../../../../web/teachers/dialogs/api/teacherDialogOperations.ts';
import * as staffOps from '../../../../web/teachers/staff/api/staffOperations.ts';
import { GET_TEACHERS, GET_TEACHERS_PAGE_DATA } from '../../../../web/app/graphql/operations/people.ts';
import {
  bearerFor,
  dataOf,
  errorOf,
  operationsByName,
  postDocument,
  SCHOOL_ID,
  signIn,
  startDevService,
} from '../../testSupport.mjs';

const SECRET = 'teachers-area-test-secret-long-enough-0000000';

export const OPERATIONS = operationsByName([
  teacherOps,
  dialogOps,
  staffOps,
  { GET_TEACHERS, GET_TEACHERS_PAGE_DATA },
]);

/** Registers the service's hooks; `dev`, `base` and `token` are read when a test runs. */
export function useTeachersService() {
  let dev;
  let base = '';
  let close;
  let token = '';

  const bearer = (sub, extra = {}) => bearerFor(SECRET, { sub, schoolId: SCHOOL_ID, ...extra });
  const AS = {
    admin: () => `Bearer ${token}`,
    director: () => bearer('usr-prefet'),
    staff: () => bearer('usr-secretariat'),
    otherSchool: () => bearer('usr-admin', { schoolId: 'sch-autre' }),
  };

  async function send(operationName, variables = {}, authorization = `Bearer ${token}`) {
    const doc = OPERATIONS[operationName];
    if (!doc) throw new Error(`No web document for ${operationName}`);
    return postDocument(base, { operationName, query: doc, variables, authorization });
  }
  /** The root field's value of an answer that must carry no error. */
  const ok = async (operationName, variables, authorization) =>
    dataOf(await send(operationName, variables, authorization), operationName);
  /** The first error of an answer that must fail. */
  const refused = async (operationName, variables, authorization) =>
    errorOf(await send(operationName, variables, authorization), operationName);

  const state = () => dev.service.state.data;
  /** The whole answer of the page's query: `teachers` (one page with its stats) and `subjects`. */
  async function page(filter = {}) {
    const { data, errors } = await send('GetTeachersPageData', {
      filter: { schoolId: SCHOOL_ID, skip: 0, take: 20, ...filter },
    });
    expect(errors).toBeUndefined();
    return data;
  }

  async function upload(name, bytes, type) {
    const form = new FormData();
    form.set('file', new Blob([bytes], { type }), name);
    form.set('fileName', name);
    form.set('folder', 'teachers');
    form.set('documentType', 'DIPLOME');
    const res = await fetch(`${base}/api/upload`, {
      method: 'POST',
      headers: { authorization: `Bearer ${token}` },
      body: form,
    });
    expect(res.status).toBe(200);
    return (await res.json()).url;
  }

  beforeAll(async () => {
    ({ dev, base, close } = await startDevService({ secret: SECRET }));
  });
  afterAll(() => close());
  beforeEach(async () => {
    dev.service.reset();
    token = await signIn(base);
  });

  return {
    get dev() {
      return dev;
    },
    get base() {
      return base;
    },
    AS,
    send,
    ok,
    refused,
    state,
    page,
    upload,
  };
}
