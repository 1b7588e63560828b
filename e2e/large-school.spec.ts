import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';
import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, serviceSignIn, storeSession, test, type ServiceSession } from './support/fixtures';
import { E2E_API_ORIGIN, E2E_WEB_ORIGIN } from './support/ports';

// Each main page on a school of real size: a service of its own seeded with
// DEV_SERVICE_SEED=large; the page's requests to the run's service go to it.

test.describe.configure({ mode: 'serial', timeout: 60_000 });

let service: ChildProcess | undefined;
let origin = '';
let token = '';
let session: ServiceSession;

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
    server.on('error', reject);
  });
}

async function graphql(request: APIRequestContext, query: string, variables: Record<string, unknown> = {}) {
  const res = await request.post(`${origin}/graphql`, {
    data: { query, variables },
    headers: token ? { authorization: `Bearer ${token}` } : {},
  });
  const body = await res.json();
  expect(body.errors, query).toBeUndefined();
  return body.data;
}

test.beforeAll(async ({ request }) => {
  const port = await freePort();
  origin = `http://127.0.0.1:${port}`;
  service = spawn(process.execPath, ['tools/dev-service/server.mjs'], {
    env: {
      ...process.env,
      PORT: String(port),
      DEV_SERVICE_SEED: 'large',
      DEV_SERVICE_ALLOWED_ORIGINS: E2E_WEB_ORIGIN,
    },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  await expect
    .poll(async () => (await request.get(`${origin}/health`).catch(() => null))?.ok() ?? false, {
      timeout: 20_000,
    })
    .toBe(true);
  session = await serviceSignIn(request, ACCOUNTS.admin, origin);
  token = session.accessToken;
});

test.afterAll(() => {
  service?.kill('SIGTERM');
});

async function openLargeSchool(page: Page, path: string) {
  await page.route(`${E2E_API_ORIGIN}/**`, (route) =>
    route.continue({ url: route.request().url().replace(E2E_API_ORIGIN, origin) }),
  );
  await storeSession(page, session);
  await page.goto(path);
}

const digits = (text: string | null) => (text ?? '').replace(/\s/g, '');

test('the dashboard counts the whole school', async ({ page, request }) => {
  const { schoolStats } = await graphql(
    request,
    `
      query ($id: String!) {
        schoolStats(id: $id) {
          totalStudents
          totalTeachers
          totalParents
          totalClasses
        }
      }
    `,
    { id: session.user.schoolId },
  );
  expect(schoolStats).toMatchObject({ totalStudents: 2400, totalTeachers: 95, totalParents: 1900 });
  await openLargeSchool(page, '/dashboard');
  const cards = page.getByTestId('stat-card');
  for (const [title, value] of [
    ['Élèves', schoolStats.totalStudents],
    ['Classes', schoolStats.totalClasses],
    ['Enseignants', schoolStats.totalTeachers],
    ['Parents', schoolStats.totalParents],
  ]) {
    await expect
      .poll(
        async () =>
          digits(
            await cards
              .filter({ hasText: String(title) })
              .first()
              .textContent(),
          ),
        { timeout: 15_000 },
      )
      .toContain(String(value));
  }
});

test('the students page lists its first page of the 2,400 pupils', async ({ page, request }) => {
  const { students } = await graphql(
    request,
    `
      query ($s: String) {
        students(schoolId: $s) {
          id
        }
      }
    `,
    {
      s: session.user.schoolId,
    },
  );
  await openLargeSchool(page, '/students');
  await expect(page.getByTestId('student-count')).toHaveText(`${students.length} élèves`, {
    timeout: 15_000,
  });
  const shown = await page.getByTestId('student-card').count();
  expect(shown).toBeGreaterThan(0);
  expect(shown).toBeLessThan(students.length);
});

test('the parents page shows every family’s parents', async ({ page, request }) => {
  const { parents } = await graphql(
    request,
    `
      query ($s: String) {
        parents(schoolId: $s) {
          id
        }
      }
    `,
    {
      s: session.user.schoolId,
    },
  );
  await openLargeSchool(page, '/parents');
  await expect(page.getByText(`${parents.length} parents`, { exact: true })).toBeVisible({ timeout: 15_000 });
  await expect(page.getByTestId(/^parent-card-/).first()).toBeVisible();
});

test('the teachers page pages through the 95 teachers', async ({ page, request }) => {
  const { teachers } = await graphql(
    request,
    `
      query ($f: TeacherFilterInput!) {
        teachers(filter: $f) {
          total
        }
      }
    `,
    { f: { schoolId: session.user.schoolId, skip: 0, take: 1 } },
  );
  await openLargeSchool(page, '/teachers');
  const stats = page.getByTestId('teacher-stats');
  await expect
    .poll(async () => digits(await stats.textContent()), { timeout: 15_000 })
    .toContain(`${teachers.total}Total`);
  const cards = await page.getByTestId('teacher-card').count();
  expect(cards).toBeGreaterThan(0);
  expect(cards).toBeLessThan(teachers.total);
});

test('the teachers found are the school’s, and a filter of the page’s own reads every page', async ({
  page,
  request,
}) => {
  const { teachers } = await graphql(
    request,
    `
      query ($f: TeacherFilterInput!) {
        teachers(filter: $f) {
          total
          teachers {
            gender
          }
        }
      }
    `,
    { f: { schoolId: session.user.schoolId, skip: 0, take: 100 } },
  );
  const women = teachers.teachers.filter((t: { gender: string }) => t.gender === 'F').length;
  expect(teachers.total).toBeGreaterThan(20);
  await openLargeSchool(page, '/teachers');
  await expect(page.getByText(`${teachers.total} enseignants trouvés`)).toBeVisible({ timeout: 15_000 });
  expect(await page.getByTestId('teacher-card').count()).toBeLessThan(teachers.total);
  await page.getByRole('button', { name: 'Sélectionner tout' }).click();
  await expect(page.getByText(`${teachers.total} sélectionné(s)`)).toBeVisible({ timeout: 15_000 });
  await page.getByRole('button', { name: 'Désélectionner tout' }).click();

  await page.getByRole('button', { name: /^Filtres/ }).click();
  await page.getByLabel('Genre').selectOption('F');
  await expect(page.getByText(`${women} enseignants trouvés`)).toBeVisible({ timeout: 15_000 });
  await page.getByRole('button', { name: 'Sélectionner tout' }).click();
  await expect(page.getByText(`${women} sélectionné(s)`)).toBeVisible();
});

test('the hours tiles are the whole school’s, not the first page’s', async ({ page, request }) => {
  const { teachers } = await graphql(
    request,
    `
      query ($f: TeacherFilterInput!) {
        teachers(filter: $f) {
          hasMore
          teachers {
            status
            currentHoursPerWeek
            maxHoursPerWeek
          }
        }
      }
    `,
    { f: { schoolId: session.user.schoolId, skip: 0, take: 100 } },
  );
  expect(teachers.hasMore).toBe(false);
  type Load = { status: string; currentHoursPerWeek: number; maxHoursPerWeek: number };
  const hours = teachers.teachers
    .filter((t: Load) => t.status === 'ACTIF')
    .reduce((sum: number, t: Load) => sum + t.currentHoursPerWeek, 0);
  const overloaded = teachers.teachers.filter((t: Load) => t.currentHoursPerWeek > t.maxHoursPerWeek).length;
  await openLargeSchool(page, '/teachers');
  const stats = page.getByTestId('teacher-stats');
  await expect(stats.getByText('Heures assignées').locator('..')).toHaveText(`${hours}hHeures assignées`, {
    timeout: 15_000,
  });
  await expect(stats.getByText('Surchargés').locator('..')).toHaveText(`${overloaded}Surchargés`);
  expect(await page.getByTestId('teacher-card').count()).toBeLessThan(teachers.teachers.length);
});

test('the classes’ count says the school’s, and a filter of the page’s own counts every page', async ({
  page,
  request,
}) => {
  const read = async (skip: number) =>
    (
      await graphql(
        request,
        `
          query ($s: String!, $skip: Int) {
            classesPaginated(schoolId: $s, skip: $skip, take: 100) {
              total
              hasMore
              classes {
                isActive
                _count {
                  students
                }
              }
            }
          }
        `,
        { s: session.user.schoolId, skip },
      )
    ).classesPaginated;
  const first = await read(0);
  const all = [...first.classes];
  for (let next = first; next.hasMore;) {
    next = await read(all.length);
    all.push(...next.classes);
  }
  const full = all.filter(
    (c: { isActive: boolean; _count: { students: number } }) => c.isActive && c._count.students >= 60,
  ).length;
  expect(full).toBeGreaterThan(0);

  await openLargeSchool(page, '/classes');
  await expect(page.getByTestId('class-count')).toHaveText(`20 sur ${first.total} classes`, {
    timeout: 15_000,
  });
  await page.getByRole('button', { name: /^Filtres/ }).click();
  await page.getByLabel('Effectif minimum').fill('60');
  await expect(page.getByTestId('class-count')).toHaveText(
    `${full} sur ${first.total} classesFiltres actifs`,
    {
      timeout: 15_000,
    },
  );
  await expect(page.getByTestId('class-card')).toHaveCount(full);
});

test('the classes and subjects pages count this year’s classes and the subjects', async ({
  page,
  request,
}) => {
  const { classes } = await graphql(
    request,
    `
      query ($s: String) {
        classes(schoolId: $s) {
          id
          isActive
        }
      }
    `,
    {
      s: session.user.schoolId,
    },
  );
  const active = classes.filter((c: { isActive: boolean }) => c.isActive).length;
  expect(active).toBe(48);
  await openLargeSchool(page, '/classes');
  await expect
    .poll(async () => digits(await page.getByTestId('class-stats').textContent()), { timeout: 15_000 })
    .toContain(`${active}Classes`);
  await expect(page.getByTestId('class-card').first()).toContainText('élèves');

  const { subjectsPaginated } = await graphql(
    request,
    `
      {
        subjectsPaginated(skip: 0, take: 1) {
          total
        }
      }
    `,
  );
  await page.evaluate(() => {
    history.pushState({}, '', '/matieres');
    dispatchEvent(new PopStateEvent('popstate'));
  });
  await expect(page.getByTestId('subject-count')).toContainText(`${subjectsPaginated.total} matières`, {
    timeout: 15_000,
  });
  await expect(page.getByTestId('subject-card').first()).toBeVisible();
});

test('the subjects’ count is of those a cycle filter finds, not the service’s total', async ({
  page,
  request,
}) => {
  const { subjectsPaginated } = await graphql(
    request,
    `
      {
        subjectsPaginated(skip: 0, take: 100) {
          total
          subjects {
            cycles
            isActive
          }
        }
      }
    `,
  );
  const { total, subjects } = subjectsPaginated;
  const inCycle = (cycle: string) =>
    subjects.filter((s: { cycles: string[]; isActive: boolean }) => s.isActive && s.cycles.includes(cycle))
      .length;
  await openLargeSchool(page, '/matieres');
  const count = page.getByTestId('subject-count');
  await expect(count).toHaveText(`${total} matières`, { timeout: 15_000 });
  for (const [cycle, label] of [
    ['MATERNELLE', 'Maternelle'],
    ['PRIMAIRE', 'Primaire'],
  ]) {
    await page.getByLabel('Cycle', { exact: true }).selectOption({ label });
    const found = inCycle(cycle);
    await expect(count).toHaveText(found === total ? `${total} matières` : `${found} sur ${total} matières`);
  }
});

test('a refused further page of classes names the service’s reason', async ({ page, request }) => {
  await openLargeSchool(page, '/classes');
  const cards = page.getByTestId('class-card');
  await expect(cards.first()).toBeVisible({ timeout: 15_000 });
  const first = await cards.count();
  const rule = await request.post(`${origin}/__test/inject`, {
    data: {
      operationName: 'GetClassesPaginated',
      times: 0,
      errors: [{ message: 'Quota dépassé', extensions: { code: 'INTERNAL_SERVER_ERROR' } }],
    },
  });
  expect(rule.ok()).toBe(true);
  try {
    await page.getByTestId('load-more-sentinel').scrollIntoViewIfNeeded();
    await expect(page.getByText('Erreur lors du chargement. Erreur: Quota dépassé')).toBeVisible({
      timeout: 15_000,
    });
    await expect(cards).toHaveCount(first);
  } finally {
    await request.delete(`${origin}/__test/inject`);
  }
});

test('the calendar shows the current year', async ({ page }) => {
  await openLargeSchool(page, '/calendar');
  await expect(page.getByTestId('timeline-bar')).toBeVisible({ timeout: 15_000 });
  await expect(page.getByText('Années scolaires (1)')).toBeVisible();
});

test('the timetable counts every slot of the school', async ({ page, request }) => {
  const { schedules } = await graphql(
    request,
    `
      {
        schedules {
          id
        }
      }
    `,
  );
  const { scheduleSlots } = await graphql(
    request,
    `
      query ($id: String!) {
        scheduleSlots(scheduleId: $id) {
          id
        }
      }
    `,
    {
      id: schedules[0].id,
    },
  );
  await openLargeSchool(page, '/schedule');
  await expect(page.getByText(`Planification intelligente • ${scheduleSlots.length} créneaux`)).toBeVisible({
    timeout: 15_000,
  });
  await expect(page.getByTestId('hero-stat-Conflits')).toContainText('0');
  await expect(page.getByTestId(/^slot-card-slot-/).first()).toBeVisible();
});

test('the attendance overview reaches every class’s rate through "Voir tout"', async ({ page, request }) => {
  const { attendanceStats } = await graphql(
    request,
    `
      query ($input: AttendanceStatsInput!) {
        attendanceStats(input: $input) {
          byClass {
            classId
          }
        }
      }
    `,
    { input: { schoolId: session.user.schoolId } },
  );
  expect(attendanceStats.byClass.length).toBeGreaterThan(6);
  await openLargeSchool(page, '/attendance');
  const rows = page.getByRole('list', { name: 'Présence par classe' }).getByRole('listitem');
  await expect(rows).toHaveCount(6, { timeout: 15_000 });
  await page.getByRole('button', { name: 'Voir tout', exact: true, expanded: false }).click();
  await expect(rows).toHaveCount(attendanceStats.byClass.length);
  await page.getByRole('button', { name: 'Réduire', exact: true, expanded: true }).click();
  await expect(rows).toHaveCount(6);
});

test('the roll call lists the 60 pupils of the largest class', async ({ page }) => {
  await openLargeSchool(page, '/attendance');
  await page.getByRole('tab', { name: "Faire l'appel" }).click();
  await page.getByLabel("Classe de l'appel").selectOption({ label: '1ère Primaire A (60 élèves)' });
  await expect(page.getByTestId(/^roll-row-/)).toHaveCount(60, { timeout: 20_000 });
});

test('the grades dashboard and the report library open on the school’s figures', async ({
  page,
  request,
}) => {
  const { generatedDocuments } = await graphql(
    request,
    `
      {
        generatedDocuments(input: { page: 1, limit: 1 }) {
          total
        }
      }
    `,
  );
  await openLargeSchool(page, '/grades');
  await expect(page.getByText('Performance par matière')).toBeVisible({ timeout: 30_000 });

  await page.evaluate(() => {
    history.pushState({}, '', '/reports');
    dispatchEvent(new PopStateEvent('popstate'));
  });
  await expect(page.getByTestId('document-count')).toContainText(`${generatedDocuments.total} document(s)`, {
    timeout: 15_000,
  });
  await expect(page.getByTestId('document-card').first()).toBeVisible();
});
