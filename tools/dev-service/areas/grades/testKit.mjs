// The grades area's test service and the operations the grades page sends, shared by the
// area's test files. `dev`, `base` and `token` are live: each test file's hooks set them.
import { parse } from 'graphql';
import { afterAll, beforeAll, beforeEach, expect } from 'vitest';
import {
  bearerFor,
  errorOf,
  postDocument,
  SCHOOL_ID,
  signIn as signInAs,
  startDevService,
} from '../../testSupport.mjs';

export const SECRET = 'grades-area-test-secret-long-enough-for-hs256';

// The operations as the grades page sends them: names, variables and selections.
export const GRID_FIELDS = `classSubjectId subjectName teacherName status validationStatusId totalStudents studentsWithScores comment`;
export const CONTRACT = {
  GetGradesDashboard: `query GetGradesDashboard($input: DashboardInput!, $studentsInput: DashboardStudentsInput!) {
    gradeDashboardStats(input: $input) { completionRate totalStudents gradedStudents averageGrade passRate anomaliesCount daysUntilDeadline }
    gradeSubjectPerformance(input: $input) { subjectId name passRate average classBreakdown { classId className passRate average } }
    gradeClassPerformance(input: $input) { classId name passRate average subjectBreakdown { subjectId subjectName passRate average } }
    gradeTopStudents(input: $studentsInput) { studentId name className percentage rank mentionCode mentionLabel }
    gradeAtRiskStudents(input: $studentsInput) { studentId name className percentage trend alerts }
    gradeAnomalies(input: $input) { type message severity classId className subjectName }
    gradeSchoolValidationSummary(input: $input) { total incomplete pending preValidated validated returned }
    gradeMentionDistribution(input: $input) { label code count percentage }
  }`,
  GetGradesValidationGrid: `query GetGradesValidationGrid($classId: String!, $periodId: String!) {
    gradeValidationGrid(classId: $classId, periodId: $periodId) { ${GRID_FIELDS} }
  }`,
  GradeValidate: `mutation GradeValidate($input: ValidateInput!) {
    gradeValidate(input: $input) { id status validatedBy validatedAt }
  }`,
  GradeValidateAll: `mutation GradeValidateAll($input: ValidateAllInput!) {
    gradeValidateAll(input: $input) { id status }
  }`,
  GradeReject: `mutation GradeReject($input: RejectValidationInput!) {
    gradeReject(input: $input) { id status comment }
  }`,
  GetGradesClassBulletins: `query GetGradesClassBulletins($classId: String!, $level: BulletinLevel) {
    gradeClassBulletins(classId: $classId, level: $level) {
      id studentId studentName classId periodId termId semesterId academicYearId level status pdfUrl publishedAt publishedBy createdAt updatedAt
    }
  }`,
  GradeGenerateBulletins: `mutation GradeGenerateBulletins($input: GenerateBulletinsInput!) {
    gradeGenerateBulletins(input: $input) { success generated skipped error }
  }`,
  GradePublishClassBulletins: `mutation GradePublishClassBulletins($input: PublishClassBulletinsInput!) {
    gradePublishClassBulletins(input: $input) { id status publishedAt }
  }`,
};
export const DOCUMENTS = Object.fromEntries(
  Object.entries(CONTRACT).map(([name, text]) => [name, parse(text)]),
);

export let dev;
export let base = '';
export let close;
export let token = '';

export const send = (
  operationName,
  variables = {},
  authorization = `Bearer ${token}`,
  doc = DOCUMENTS[operationName],
) => postDocument(base, { operationName, query: doc, variables, authorization });
export async function ok(operationName, variables) {
  const { data, errors } = await send(operationName, variables);
  expect(errors, operationName).toBeUndefined();
  return Object.keys(data).length === 1 ? Object.values(data)[0] : data;
}
export const refused = async (operationName, variables, authorization) =>
  errorOf(await send(operationName, variables, authorization), operationName);
export const signIn = async (adminId, password) => `Bearer ${await signInAs(base, { adminId, password })}`;
export const otherSchoolToken = () =>
  bearerFor(SECRET, { sub: 'usr-admin', schoolId: 'sch-autre', role: 'SCHOOL_ADMIN' });

export const area = () => dev.service.state.data.gradesArea;
export const input = (periodId = 'sp-6') => ({ schoolId: SCHOOL_ID, periodId });
export const dashboard = (periodId = 'sp-6', limit = 5) =>
  ok('GetGradesDashboard', { input: input(periodId), studentsInput: { ...input(periodId), limit } });
export const grid = async (classId, periodId = 'sp-6') =>
  Object.fromEntries(
    (await ok('GetGradesValidationGrid', { classId, periodId })).map((e) => [e.classSubjectId, e]),
  );
export const recordId = async (classSubjectId, classId, periodId = 'sp-6') =>
  (await grid(classId, periodId))[classSubjectId].validationStatusId;
/** Puts a class subject's stored workflow status straight into the state. */
export const setStored = (classSubjectId, periodId, status) => {
  const record = area().records.find((r) => r.classSubjectId === classSubjectId && r.periodId === periodId);
  record.status = status;
  return record;
};

/** One service for the file, back to the seed and signed in again before each test. */
export function withGradesService() {
  beforeAll(async () => {
    ({ dev, base, close } = await startDevService({ secret: SECRET }));
  });
  afterAll(() => close());
  beforeEach(async () => {
    dev.service.reset();
    token = await signInAs(base);
  });
}
