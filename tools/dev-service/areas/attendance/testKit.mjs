// What the attendance and discipline tests share: a service on a loopback port reset before
// each test, a signed-in administrator, and the web's own documents sent by operation name.
import { afterAll, beforeAll, beforeEach } from 'vitest';
import * as attendanceOps from '../../../../web/operations/attendance/api/attendanceOperations.ts';
import * as disciplineOps from '../../../../web/operations/discipline/api/disciplineOperations.ts';
import {
  bearerFor,
  dataOf,
  errorOf,
  fragmentsIn,
  operationsByName,
  postDocument,
  SCHOOL_ID,
  signIn,
  startDevService,
} from '../../testSupport.mjs';

export const SECRET = 'attendance-area-test-secret-long-enough-00000';

export const OPERATIONS = operationsByName([attendanceOps, disciplineOps]);
export const FRAGMENTS = fragmentsIn([attendanceOps, disciplineOps]);

export let dev;
export let base = '';
let close;
export let token = '';

export const bearer = (sub, schoolId = SCHOOL_ID, role = 'SCHOOL_ADMIN') =>
  bearerFor(SECRET, { sub, schoolId, role });

export async function send(operationName, variables = {}, authorization = `Bearer ${token}`) {
  const doc = OPERATIONS[operationName];
  if (!doc) throw new Error(`No web document for ${operationName}`);
  return postDocument(base, { operationName, query: doc, variables, authorization });
}
/** The root field's value of an answer that must carry no error. */
export const ok = async (operationName, variables, authorization) =>
  dataOf(await send(operationName, variables, authorization), operationName);
/** The first error of an answer that must fail. */
export const refused = async (operationName, variables, authorization) =>
  errorOf(await send(operationName, variables, authorization), operationName);

export const state = () => dev.service.state.data;
export const DAY_MS = 86_400_000;
export const today = () => new Date().toISOString().slice(0, 10);
export const dayFromToday = (n) => new Date(Date.now() + n * DAY_MS).toISOString().slice(0, 10);

/** Registers the service's hooks: a fresh service state and a signed-in administrator for each test. */
export function useAttendanceService() {
  beforeAll(async () => {
    ({ dev, base, close } = await startDevService({ secret: SECRET }));
  });
  afterAll(() => close());
  beforeEach(async () => {
    dev.service.reset();
    token = await signIn(base);
  });
}
