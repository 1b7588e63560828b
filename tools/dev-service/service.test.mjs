import { parse, validate } from 'graphql';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { signJwt, verifyJwt } from './jwt.mjs';
import { startDevService } from './testSupport.mjs';

const SECRET = 'test-secret-that-is-long-enough-for-hs256-0123';

// The shared documents the interface sends, as the interface writes them.
const SHARED_DOCUMENTS = {
  LoginSchool: `mutation LoginSchool($adminId: String!, $password: String!) {
    loginSchool(input: { adminId: $adminId, password: $password }) {
      accessToken refreshToken needsPasswordInitialization user { id email role schoolId allowedPages } } }`,
  GetCurrentSchool: `query GetCurrentSchool { currentSchool { id schoolCode name types city province country plan createdAt } }`,
  InitializePassword: `mutation InitializePassword($userId: String!, $provisionalPassword: String!, $newPassword: String!) {
    initializePassword(input: { userId: $userId, provisionalPassword: $provisionalPassword, newPassword: $newPassword }) {
      accessToken refreshToken user { id email role schoolId allowedPages } } }`,
  RefreshToken: `mutation RefreshToken($refreshToken: String!) {
    refreshToken(refreshToken: $refreshToken) { accessToken refreshToken user { id email role schoolId allowedPages } } }`,
  GetCurrentSchoolSections: `query GetCurrentSchoolSections { currentSchoolSections { id name shortName code isOfficial description } }`,
  GetSchoolStats: `query GetSchoolStats($schoolId: String!) { schoolStats(id: $schoolId) { totalStudents totalTeachers
    totalParents totalClasses activeUsers previousMonthStudents previousMonthTeachers previousMonthParents previousMonthClasses } }`,
  GetRecentActivity: `query GetRecentActivity($schoolId: String!, $limit: Int) {
    recentActivity(schoolId: $schoolId, limit: $limit) { type description entityName date } }`,
  GetMyCurrentAcademicYear: `query GetMyCurrentAcademicYear { myCurrentAcademicYear { id name schoolId startDate endDate isCurrent
    createdAt updatedAt terms { id name startDate endDate createdAt subPeriods { id name order startDate endDate termId semesterId } }
    semesters { id name startDate endDate createdAt subPeriods { id name order startDate endDate termId semesterId } }
    holidays { id name startDate endDate type isRecurrent description createdAt }
    examPeriods { id name startDate endDate type termId semesterId nationalExamType description createdAt } } }`,
  GetCurrentAcademicYear: `query GetCurrentAcademicYear($schoolId: String!) {
    currentAcademicYear(schoolId: $schoolId) { id name startDate endDate isCurrent schoolId createdAt } }`,
  GetClasses: `query GetClasses($schoolId: String) { classes(schoolId: $schoolId) { id name code cycle niveau division section
    effectifMax isActive titulaireId schoolId createdAt updatedAt titulaire { id firstName lastName postName photoUrl phone email }
    students { id studentCode firstName lastName postName gender birthDate photoUrl status entryDate }
    classSubjects { id subjectId subjectName subjectCode maxima coefficient hoursPerWeek teacherId teacherFirstName teacherLastName }
    _count { students classSubjects } } }`,
  GetSubjects: `query GetSubjects($classId: String) { subjects(classId: $classId) { id name code schoolId type category cycles
    niveaux filieres parentSubjectId description isActive createdAt } }`,
  GetStudents: `query GetStudents($schoolId: String, $classId: String) { students(schoolId: $schoolId, classId: $classId) {
    id studentCode firstName lastName postName gender birthDate birthPlace status entryMotif academicYear previousResult schoolId
    classId photo fullName age class { id name niveau section } parentLinks { id relationship parent { id firstName lastName phone } }
    enrollmentHistory { id status } createdAt } }`,
  GetTeachersPageData: `query GetTeachersPageData($filter: TeacherFilterInput!) {
    teachers(filter: $filter) { teachers { id firstName lastName status category speciality } total skip take hasMore
      stats { total actif enConge suspendu archive titulaires vacataires stagiaires } }
    subjects(classId: null) { id name code schoolId type category cycles niveaux filieres description isActive createdAt } }`,
  GetTeachers: `query GetTeachers($filter: TeacherFilterInput!) { teachers(filter: $filter) { teachers { id firstName
    teacherSubjects { id subjectId subjectName subjectCode isPrimary level } } total skip take hasMore } }`,
};

let dev;
let base;
let close;

async function post(path, body, headers = {}) {
  const res = await fetch(base + path, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...headers },
    body: JSON.stringify(body),
  });
  return { status: res.status, headers: res.headers, json: await res.json() };
}

const gql = (operationName, variables = {}, token) =>
  post(
    '/graphql',
    { operationName, query: SHARED_DOCUMENTS[operationName], variables },
    token === undefined ? {} : { authorization: token ? `Bearer ${token}` : '' },
  );

async function signIn(adminId = 'adm0001', password = 'Lumiere2024!') {
  const { json } = await gql('LoginSchool', { adminId, password });
  return json.data.loginSchool;
}

beforeAll(async () => {
  ({ dev, base, close } = await startDevService({
    secret: SECRET,
    allowedOrigins: ['http://127.0.0.1:4310'],
  }));
});
afterAll(() => close());
beforeEach(() => post('/__test/reset', {}));

describe('schema', () => {
  it.each(Object.keys(SHARED_DOCUMENTS))('accepts the %s document', (name) => {
    expect(validate(dev.schema, parse(SHARED_DOCUMENTS[name]))).toEqual([]);
  });
});

describe('tokens', () => {
  it('signs HS256 tokens with an expiry and refuses tampered, foreign or expired ones', () => {
    const token = signJwt({ sub: 'u', exp: 2_000 }, SECRET);
    expect(verifyJwt(token, SECRET, 1_000)).toMatchObject({ sub: 'u', exp: 2_000 });
    expect(verifyJwt(token, SECRET, 2_000)).toBeNull();
    expect(verifyJwt(token, 'another-secret-of-enough-length-000000', 1_000)).toBeNull();
    const [h, , s] = token.split('.');
    const forged = `${h}.${Buffer.from(JSON.stringify({ sub: 'admin', exp: 2_000 })).toString('base64url')}.${s}`;
    expect(verifyJwt(forged, SECRET, 1_000)).toBeNull();
    expect(verifyJwt(signJwt({ sub: 'u' }, SECRET), SECRET, 1_000)).toBeNull();
  });
});

describe('sign-in', () => {
  it('signs the administrator in with a token that carries exp and opens the school', async () => {
    const answer = await signIn();
    expect(answer.user).toEqual({
      id: 'usr-admin',
      email: 'direction@institut-lumiere.cd',
      role: 'SCHOOL_ADMIN',
      schoolId: 'sch-lumiere',
      allowedPages: null,
    });
    const claims = JSON.parse(Buffer.from(answer.accessToken.split('.')[1], 'base64url').toString());
    expect(claims.exp - claims.iat).toBe(15 * 60);
    const { json } = await gql('GetCurrentSchool', {}, answer.accessToken);
    expect(json.data.currentSchool).toMatchObject({ name: 'Institut Lumière de Kinshasa', plan: 'PREMIUM' });
  });

  it.each([
    ['adm0001', 'wrong', 'Invalid credentials'],
    ['nobody', 'Lumiere2024!', 'Invalid credentials'],
    [' adm0001', 'Lumiere2024!', 'Invalid credentials'],
    ['off0004', 'Ancien2024!', 'Account disabled'],
  ])('refuses %j / %j with %j', async (adminId, password, message) => {
    const { status, json } = await gql('LoginSchool', { adminId, password });
    expect(status).toBe(200);
    expect(json.data).toBeNull();
    expect(json.errors[0].message).toBe(message);
  });

  it('gives a staff member the allowed pages', async () => {
    expect((await signIn('stf0002', 'Secretariat2024!')).user.allowedPages).toEqual(['students', 'calendar']);
  });

  it('asks for a first password, then accepts it once and signs in with it', async () => {
    const first = await signIn('new0003', 'Provisoire2024');
    expect(first).toMatchObject({ needsPasswordInitialization: true, accessToken: '' });

    const weak = await gql('InitializePassword', {
      userId: first.user.id,
      provisionalPassword: 'Provisoire2024',
      newPassword: 'faible',
    });
    expect(weak.json.errors[0]).toMatchObject({
      message: 'Le mot de passe doit contenir au moins 8 caractères',
      extensions: { code: 'BAD_USER_INPUT' },
    });

    const ok = await gql('InitializePassword', {
      userId: first.user.id,
      provisionalPassword: 'Provisoire2024',
      newPassword: 'Nouveau2025',
    });
    expect(ok.json.data.initializePassword.user.allowedPages).toEqual(['grades', 'students']);
    const again = await gql('InitializePassword', {
      userId: first.user.id,
      provisionalPassword: 'Provisoire2024',
      newPassword: 'Encore2026',
    });
    expect(again.json.errors).toHaveLength(1);
    expect((await signIn('new0003', 'Nouveau2025')).needsPasswordInitialization).toBe(false);

    await post('/__test/reset', {});
    expect((await signIn('new0003', 'Provisoire2024')).needsPasswordInitialization).toBe(true);
  });
});

describe('authenticated queries', () => {
  it.each([
    ['no header', undefined],
    ['an empty header', ''],
    [
      'a forged token',
      signJwt({ sub: 'usr-admin', exp: 4_000_000_000 }, 'a-different-secret-0000000000000000'),
    ],
  ])('answers UNAUTHENTICATED with %s', async (_name, token) => {
    const { json } = await gql('GetCurrentSchool', {}, token);
    expect(json.errors[0]).toMatchObject({
      message: 'Unauthenticated',
      extensions: { code: 'UNAUTHENTICATED' },
    });
  });

  it('answers the shared queries for the signed-in school', async () => {
    const { accessToken } = await signIn();
    const run = async (name, variables) => {
      const { status, json } = await gql(name, variables, accessToken);
      expect(status, name).toBe(200);
      expect(json.errors, name).toBeUndefined();
      return json.data;
    };
    expect((await run('GetSchoolStats', { schoolId: 'sch-lumiere' })).schoolStats.totalStudents).toBe(5);
    expect(
      (await run('GetRecentActivity', { schoolId: 'sch-lumiere', limit: 2 })).recentActivity,
    ).toHaveLength(2);
    expect((await run('GetMyCurrentAcademicYear')).myCurrentAcademicYear.terms).toHaveLength(3);
    // Page areas add classes of their own; the base seed's three keep their pupils.
    const counts = Object.fromEntries(
      (await run('GetClasses', {})).classes.map((c) => [c.id, c._count.students]),
    );
    expect([counts['cls-p6a'], counts['cls-7a'], counts['cls-h1s']].sort()).toEqual([1, 2, 2]);
    expect((await run('GetSubjects', {})).subjects).toHaveLength(4);
    expect((await run('GetSubjects', { classId: 'cls-7a' })).subjects.map((s) => s.code)).toEqual([
      'MATH',
      'FR',
    ]);
    const students = (await run('GetStudents', { schoolId: 'sch-lumiere', classId: 'cls-7a' })).students;
    expect(students.map((s) => s.fullName)).toEqual(['Kabongo Tshimanga Daniel', 'Mbala Nsimba Esther']);
    const page = (await run('GetTeachersPageData', { filter: { schoolId: 'sch-lumiere', skip: 0, take: 3 } }))
      .teachers;
    expect(page).toMatchObject({ total: 4, take: 3, hasMore: true, stats: { actif: 3, enConge: 1 } });
    expect((await run('GetCurrentSchoolSections')).currentSchoolSections).toHaveLength(2);
    expect((await run('GetCurrentAcademicYear', { schoolId: 'sch-lumiere' })).currentAcademicYear.name).toBe(
      '2024-2025',
    );
    expect(
      (await run('GetTeachers', { filter: { take: 100 } })).teachers.teachers[0].teacherSubjects.length,
    ).toBeGreaterThanOrEqual(1); // areas may assign more
  });

  it("looks a list's related records up afresh for every request", async () => {
    const { accessToken } = await signIn();
    const run = async (name, variables) => (await gql(name, variables, accessToken)).json.data;
    const ofClass7a = async () => (await run('GetClasses', {})).classes.find((c) => c.id === 'cls-7a');
    expect((await ofClass7a())._count.students).toBe(2);
    const deleted = await post(
      '/graphql',
      { query: 'mutation { deleteStudent(id: "stu-3") { id } }' },
      { authorization: `Bearer ${accessToken}` },
    );
    expect(deleted.json.errors).toBeUndefined();
    const after = await ofClass7a();
    expect(after._count.students).toBe(1);
    expect(after.students.map((s) => s.id)).toEqual(['stu-2']);
  });

  it('answers a document that does not fit the schema with 400', async () => {
    const { status, json } = await post('/graphql', { query: '{ currentSchool { nope } }' });
    expect(status).toBe(400);
    expect(json.errors[0].extensions.code).toBe('GRAPHQL_VALIDATION_FAILED');
  });
});

describe('refresh', () => {
  it('rotates the refresh token and refuses the spent one', async () => {
    const first = await signIn();
    const next = (await gql('RefreshToken', { refreshToken: first.refreshToken })).json.data.refreshToken;
    expect(next.refreshToken).not.toBe(first.refreshToken);
    const spent = await gql('RefreshToken', { refreshToken: first.refreshToken });
    expect(spent.json.errors[0].message).toBe('Invalid refresh token');
  });
});

describe('control endpoint', () => {
  it('injects GraphQL errors, HTTP statuses and delays for the named operation, a set number of times', async () => {
    const { accessToken } = await signIn();
    await post('/__test/inject', {
      operationName: 'GetCurrentSchool',
      errors: [{ message: 'Token revoked', extensions: { code: 'UNAUTHENTICATED' } }],
    });
    await post('/__test/inject', { operationName: 'GetSchoolStats', httpStatus: 401, times: 2 });

    const injected = await gql('GetCurrentSchool', {}, accessToken);
    expect(injected.json.errors[0].message).toBe('Token revoked');
    expect((await gql('GetCurrentSchool', {}, accessToken)).json.data.currentSchool.id).toBe('sch-lumiere');

    for (let i = 0; i < 2; i++) {
      expect((await gql('GetSchoolStats', { schoolId: 'sch-lumiere' }, accessToken)).status).toBe(401);
    }
    expect((await gql('GetSchoolStats', { schoolId: 'sch-lumiere' }, accessToken)).status).toBe(200);

    await post('/__test/inject', { operationName: 'GetCurrentSchool', delayMs: 150 });
    const started = Date.now();
    await gql('GetCurrentSchool', {}, accessToken);
    expect(Date.now() - started).toBeGreaterThanOrEqual(140);
  });

  it('lists the requests received, passwords redacted, and forgets them on reset', async () => {
    await gql('LoginSchool', { adminId: ' adm0001 ', password: 'Lumiere2024!' });
    const { requests } = await (await fetch(base + '/__test/requests')).json();
    expect(requests).toHaveLength(1);
    expect(requests[0]).toMatchObject({
      operationName: 'LoginSchool',
      variables: { adminId: ' adm0001 ', password: '[redacted]' },
      authorization: null,
    });
    await post('/__test/reset', {});
    expect((await (await fetch(base + '/__test/requests')).json()).requests).toEqual([]);
  });
});

describe('CORS', () => {
  it.each([
    ['belvaren://localhost', true],
    ['http://127.0.0.1:4310', true],
    ['http://localhost:1422', true],
    ['https://evil.example', false],
  ])('answers the preflight from %s: allowed %s', async (origin, allowed) => {
    const res = await fetch(base + '/graphql', {
      method: 'OPTIONS',
      headers: {
        origin,
        'access-control-request-method': 'POST',
        'access-control-request-headers': 'authorization',
      },
    });
    expect(res.headers.get('access-control-allow-origin')).toBe(allowed ? origin : null);
  });

  it('gives the control endpoint no CORS headers', async () => {
    const res = await fetch(base + '/__test/requests', { headers: { origin: 'http://127.0.0.1:4310' } });
    expect(res.headers.get('access-control-allow-origin')).toBeNull();
  });
});
