import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { PAGE_ACCESS_DENIED } from './areas.mjs';
import { postDocument, SCHOOL_ADMIN, SCHOOL_ID, signIn, startDevService } from './testSupport.mjs';

// The seeded secretary may open the students and calendar pages only.
const SECRETARY = { adminId: 'stf0002', password: 'Secretariat2024!' };

const DOCS = {
  ArchiveTeacher: [
    'mutation ArchiveTeacher($id: String!) { archiveTeacher(id: $id) { id status } }',
    { id: 'tch-1' },
  ],
  RegenerateTeacherCredentials: [
    'mutation RegenerateTeacherCredentials($id: String!) { regenerateTeacherCredentials(teacherId: $id) { loginId } }',
    { id: 'tch-1' },
  ],
  TeacherDocuments: [
    'query TeacherDocuments($id: String!) { teacherDocuments(teacherId: $id) { id } }',
    { id: 'tch-1' },
  ],
  AttendanceSessions: [
    'query AttendanceSessions($f: AttendanceSessionFiltersInput!) { attendanceSessions(filters: $f) { id } }',
    { f: { schoolId: SCHOOL_ID } },
  ],
  UpdateSchoolBranding: [
    'mutation UpdateSchoolBranding($s: String!, $i: UpdateSchoolBrandingInput!) { updateSchoolBranding(schoolId: $s, input: $i) { id } }',
    { s: SCHOOL_ID, i: { city: 'Goma' } },
  ],
  UpdateParent: [
    'mutation UpdateParent($id: String!, $i: UpdateParentInput!) { updateParent(id: $id, input: $i) { id } }',
    { id: 'par-1', i: { phone: '+243 800 000 000' } },
  ],
  GetStudent: ['query GetStudent($id: String!) { student(id: $id) { id } }', { id: 'stu-1' }],
  GetParents: ['query GetParents($s: String) { parents(schoolId: $s) { id } }', { s: SCHOOL_ID }],
  GetTeachers: [
    'query GetTeachers($f: TeacherFilterInput!) { teachers(filter: $f) { total } }',
    { f: { schoolId: SCHOOL_ID, skip: 0, take: 5 } },
  ],
  UpdateStaffPermissions: [
    'mutation UpdateStaffPermissions($i: UpdateStaffPermissionsInput!) { updateStaffPermissions(input: $i) { id allowedPages } }',
    { i: { userId: 'usr-secretariat', allowedPages: ['students', 'calendar', 'teachers'] } },
  ],
};

let base;
let close;

function send(name, token) {
  const [query, variables] = DOCS[name];
  return postDocument(base, { operationName: name, query, variables, authorization: `Bearer ${token}` });
}

beforeAll(async () => {
  ({ base, close } = await startDevService({ secret: 'page-access-test-secret-long-enough-0123456789' }));
});
afterAll(() => close());
beforeEach(() => fetch(`${base}/__test/reset`, { method: 'POST', body: '{}' }));

describe('page access of staff accounts', () => {
  it.each([
    ['ArchiveTeacher', 'teachers'],
    ['RegenerateTeacherCredentials', 'teachers'],
    ['TeacherDocuments', 'teachers'],
    ['AttendanceSessions', 'attendance'],
    ['UpdateSchoolBranding', 'settings'],
    ['UpdateParent', 'parents'],
  ])('refuses the secretary %s (%s page not given)', async (name) => {
    const answer = await send(name, await signIn(base, SECRETARY));
    expect(answer.errors).toEqual([
      expect.objectContaining({
        message: PAGE_ACCESS_DENIED,
        extensions: expect.objectContaining({ code: 'FORBIDDEN' }),
      }),
    ]);
    expect(answer.data).toBeNull();
  });

  it.each(['GetStudent', 'GetParents', 'GetTeachers'])(
    'answers the secretary %s, which her pages read',
    async (name) => {
      const answer = await send(name, await signIn(base, SECRETARY));
      expect(answer.errors).toBeUndefined();
    },
  );

  it('leaves the refused change undone, and the administrator may make it', async () => {
    await send('ArchiveTeacher', await signIn(base, SECRETARY));
    const admin = await signIn(base, SCHOOL_ADMIN);
    const answer = await send('ArchiveTeacher', admin);
    expect(answer.errors).toBeUndefined();
    expect(answer.data.archiveTeacher).toEqual({ id: 'tch-1', status: 'ARCHIVE' });
  });

  it('applies a page given or taken in the permissions at once, to a token issued before', async () => {
    const secretary = await signIn(base, SECRETARY);
    const admin = await signIn(base, SCHOOL_ADMIN);
    expect((await send('TeacherDocuments', secretary)).errors?.[0].message).toBe(PAGE_ACCESS_DENIED);

    expect((await send('UpdateStaffPermissions', admin)).errors).toBeUndefined();
    expect((await send('TeacherDocuments', secretary)).errors).toBeUndefined();

    const [query] = DOCS.UpdateStaffPermissions;
    await postDocument(base, {
      operationName: 'UpdateStaffPermissions',
      query,
      variables: { i: { userId: 'usr-secretariat', allowedPages: ['calendar'] } },
      authorization: `Bearer ${admin}`,
    });
    expect((await send('GetStudent', secretary)).errors?.[0].message).toBe(PAGE_ACCESS_DENIED);
  });

  it('still answers a request without a session as unauthenticated', async () => {
    const [query, variables] = DOCS.ArchiveTeacher;
    const answer = await postDocument(base, { operationName: 'ArchiveTeacher', query, variables });
    expect(answer.errors[0].extensions.code).toBe('UNAUTHENTICATED');
  });
});
