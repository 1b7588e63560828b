// What the students area's tests share: a service on a loopback port reset before each test, a
// signed-in administrator, the web's own documents sent by operation name, and the enrolments
// the wizard sends.
import { afterAll, beforeAll, beforeEach } from 'vitest';
import * as studentOps from '../../../../web/students/api/studentOperations.ts';
import * as enrollmentOps from '../../../../web/students/enrollment/api/enrollmentOperations.ts';
import * as credentialOps from '../../../../web/students/credentials/api/credentialOperations.ts';
import * as parentOps from '../../../../web/students/parents/api/parentOperations.ts';
import { GET_STUDENTS } from '../../../../web/app/graphql/operations/people.ts';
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

const SECRET = 'students-area-test-secret-long-enough-0000000';

export const OPERATIONS = operationsByName([
  studentOps,
  enrollmentOps,
  credentialOps,
  parentOps,
  { GET_STUDENTS },
]);

export let dev;
let base = '';
let close;
let token = '';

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
export const otherSchoolToken = () =>
  bearerFor(SECRET, { sub: 'usr-admin', schoolId: 'sch-autre', role: 'SCHOOL_ADMIN' });

// An enrolment as the wizard fills it, with an existing parent.
export const enrolment = (extra = {}) => ({
  schoolId: SCHOOL_ID,
  firstName: 'Benjamin',
  lastName: 'MUTOMBO',
  gender: 'M',
  birthDate: '2013-05-20',
  birthPlace: 'Lubumbashi',
  nationality: 'Congolaise',
  address: '12, Avenue Tombalbaye, C/Gombe',
  city: 'Kinshasa',
  classId: 'cls-p6a',
  entryMotif: 'NOUVEAU',
  academicYear: '2024-2025',
  paymentReceived: true,
  enrollmentFee: 50,
  paymentMode: 'CASH',
  paymentReference: 'REC-0042',
  parentId: 'par-1',
  relationship: 'PERE',
  ...extra,
});
export const newParent = (extra = {}) => ({
  firstName: 'Clarisse',
  lastName: 'MUTOMBO',
  phone: '+243 812 345 678',
  gender: 'F',
  profession: 'Comptable',
  nationalIdType: 'CARTE_ELECTEUR',
  nationalId: 'CE-123456789',
  address: 'N°12, Avenue Tombalbaye, C/Gombe, Kinshasa',
  streetNumber: '12',
  streetName: 'Avenue Tombalbaye',
  commune: 'Gombe',
  city: 'Kinshasa',
  relationship: 'MERE',
  ...extra,
});
export const withParent = (extra = {}, parentExtra = {}) => {
  const { parentId: _parentId, ...input } = enrolment({ relationship: 'MERE', ...extra });
  return { ...input, newParent: newParent(parentExtra) };
};

/** Registers the service's hooks for the test file that calls it. */
export function useStudentsService() {
  beforeAll(async () => {
    ({ dev, base, close } = await startDevService({ secret: SECRET }));
  });
  afterAll(() => close());
  beforeEach(async () => {
    dev.service.reset();
    token = await signIn(base);
  });
}
