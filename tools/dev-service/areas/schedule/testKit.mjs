// What the timetable tests share: a service on a loopback port reset before each test, a
// signed-in administrator, the web's own documents sent by operation name, and slot helpers.
import { afterAll, beforeAll, beforeEach } from 'vitest';
import * as scheduleOps from '../../../../web/operations/schedule/api/scheduleOperations.ts';
import { GET_CURRENT_ACADEMIC_YEAR } from '../../../../web/app/graphql/operations/calendar.ts';
import { GET_CLASSES, GET_SUBJECTS } from '../../../../web/app/graphql/operations/classes.ts';
import { GET_TEACHERS } from '../../../../web/app/graphql/operations/people.ts';
import {
  bearerFor,
  dataOf,
  errorOf,
  operationsByName,
  postDocument,
  signIn,
  startDevService,
} from '../../testSupport.mjs';

export const SECRET = 'schedule-area-test-secret-long-enough-000000000';
export const SCHEDULE_ID = 'edt-2024';

export const OPERATIONS = operationsByName([
  scheduleOps,
  { GET_CLASSES, GET_SUBJECTS, GET_TEACHERS, GET_CURRENT_ACADEMIC_YEAR },
]);

export let dev;
export let base = '';
let close;
export let token = '';

export async function send(operationName, variables = {}, authorization = `Bearer ${token}`) {
  const doc = OPERATIONS[operationName];
  if (!doc) throw new Error(`No web document for ${operationName}`);
  return postDocument(base, { operationName, query: doc, variables, authorization });
}
/** The root field's value of an answer that must carry no error. */
export const ok = async (operationName, variables) =>
  dataOf(await send(operationName, variables), operationName);
/** The first error of an answer that must fail. */
export const refused = async (operationName, variables, authorization) =>
  errorOf(await send(operationName, variables, authorization), operationName);

export const state = () => dev.service.state.data;
export const timetable = () => state().timetable;
export const otherSchoolToken = () =>
  bearerFor(SECRET, { sub: 'usr-admin', schoolId: 'sch-autre', role: 'SCHOOL_ADMIN' });

// A slot as the slot editor sends it.
export const course = (extra = {}) => ({
  day: 'SAMEDI',
  slotNumber: 1,
  type: 'COURS',
  classId: 'cls-h1s',
  subjectId: 'sub-phys',
  teacherId: 'tch-3',
  roomId: 'room-labo',
  weekType: 'BOTH',
  notes: null,
  ...extra,
});
export const createSlot = (input) => ok('CreateSlot', { scheduleId: SCHEDULE_ID, input: course(input) });
export const openConflicts = () => ok('GetScheduleConflicts', { scheduleId: SCHEDULE_ID, isResolved: false });
export const slots = () => ok('GetScheduleSlots', { scheduleId: SCHEDULE_ID });

/** Pairs of live slots that hold one teacher, room or class at the same time. */
export function doubleBookings(list) {
  const found = [];
  const live = list.filter((s) => s.status !== 'ANNULE');
  for (let i = 0; i < live.length; i += 1) {
    for (let j = i + 1; j < live.length; j += 1) {
      const [a, b] = [live[i], live[j]];
      const weeks = a.weekType === 'BOTH' || b.weekType === 'BOTH' || a.weekType === b.weekType;
      if (a.day !== b.day || a.slotNumber !== b.slotNumber || !weeks) continue;
      for (const key of ['teacherId', 'roomId', 'classId'])
        if (a[key] && a[key] === b[key]) found.push(`${key} ${a[key]} ${a.day}-${a.slotNumber}`);
    }
  }
  return found;
}
export const coursesOf = (list, classId, subjectId) =>
  list.filter((s) => s.type === 'COURS' && s.classId === classId && s.subjectId === subjectId);

/** Registers the service's hooks: a fresh service state and a signed-in administrator for each test. */
export function useScheduleService() {
  beforeAll(async () => {
    ({ dev, base, close } = await startDevService({ secret: SECRET }));
  });
  afterAll(() => close());
  beforeEach(async () => {
    dev.service.reset();
    token = await signIn(base);
  });
}
