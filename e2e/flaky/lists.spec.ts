import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from '../support/fixtures';
import { createMenFirst } from '../support/teachers';
import { clearInjections, inject, refusal } from './inject';

const DOWN = 'Base de données indisponible';

/** Opens `path` in a fresh session with `operations` refused from the start (nothing cached). */
async function openRefused(page: Page, request: APIRequestContext, path: string, ...operations: string[]) {
  for (const operationName of operations)
    await inject(request, { operationName, times: 0, errors: refusal(DOWN) });
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto(path);
}

/** What the sign-in's reading ahead asks last, once the pupils and the teachers are answered. */
const READ_AHEAD_LAST = new Set(['GetSubjects', 'GetSchoolStats']);

/** A count of none on screen ("0 parent", "0 matière"…), not a larger number ending in 0. */
const zeroShown = (page: Page, zero: string) =>
  page.getByText(new RegExp(`(^|\\D)${zero}`)).filter({ visible: true });

const refusalShown = (page: Page) => page.getByRole('alert').filter({ hasText: DOWN });

test.describe('the main lists against a slow or refusing service', () => {
  test.slow();

  // The empty state, and the count that would read as an empty school.
  for (const [path, operationName, heading, emptyText, zeroCount] of [
    ['/students', 'GetStudents', 'Gestion des Élèves', 'Aucun élève trouvé', '0 élève'],
    [
      '/teachers',
      'GetTeachersPageData',
      'Gestion des Enseignants',
      'Aucun enseignant trouvé',
      '0 enseignant',
    ],
    ['/parents', 'GetParents', 'Gestion des Parents', 'Aucun parent trouvé', '0 parent'],
    ['/classes', 'GetClassesPaginated', 'Classes & Matières', 'Aucune classe trouvée', '0 classe'],
    ['/matieres', 'GetSubjectsPaginated', 'Matières', 'Aucune matière trouvée', '0 matière'],
    ['/staff', 'SchoolStaffUsers', "Personnel de l'école", 'Aucun membre du personnel', '0 membre'],
  ] as const) {
    test(`${path}: a refused first load names the reason, not an empty school, and "Réessayer" reads it`, async ({
      page,
      request,
      devService,
    }) => {
      // Refused from the start, the sign-in's own reading ahead included: nothing is cached.
      await openRefused(page, request, path, operationName);
      await expect(page.getByRole('heading', { name: heading, exact: true })).toBeVisible({
        timeout: 20_000,
      });
      await expect(refusalShown(page)).toBeVisible();
      await expect(page.getByText(emptyText)).toHaveCount(0);
      await expect(zeroShown(page, zeroCount)).toHaveCount(0);

      // The sign-in's reading ahead asks for the teachers too, after the year and the classes:
      // answered once the refusal is lifted, it would fill the list before "Réessayer" is pressed.
      await expect
        .poll(async () =>
          (await devService.requests()).some((r) => READ_AHEAD_LAST.has(r.operationName ?? '')),
        )
        .toBe(true);
      await clearInjections(request);
      await page.getByRole('button', { name: 'Réessayer' }).click();
      await expect(page.getByRole('alert')).toHaveCount(0);
      await expect(listItems(page, path).first()).toBeVisible();
    });

    test(`${path}: a slow first load shows neither a failure nor an empty school while it waits`, async ({
      page,
      request,
      devService,
    }) => {
      void devService;
      await inject(request, { operationName, times: 0, delayMs: 2500 });
      await openStoredSession(page, request, ACCOUNTS.admin);
      await page.goto(path);
      await expect(page.getByRole('heading', { name: heading, exact: true })).toBeVisible({
        timeout: 20_000,
      });
      await page.waitForTimeout(1000);
      await expect(page.getByRole('alert')).toHaveCount(0);
      await expect(page.getByText(emptyText)).toHaveCount(0);
      expect(await zeroShown(page, zeroCount).count()).toBe(0);
      await expect(listItems(page, path).first()).toBeVisible({ timeout: 15_000 });
    });
  }

  for (const operationName of ['GetSchedules', 'GetScheduleSlots']) {
    test(`/schedule: a refused ${operationName} names the reason instead of an empty or missing timetable`, async ({
      page,
      request,
      devService,
    }) => {
      await openRefused(page, request, '/schedule', operationName);
      await expect(refusalShown(page)).toBeVisible({
        timeout: 20_000,
      });
      await expect(page.getByText('Aucun emploi du temps')).toHaveCount(0);
      await expect(page.locator('[data-testid^=slot-card-]')).toHaveCount(0);

      await clearInjections(request);
      await page.getByRole('button', { name: 'Réessayer' }).click();
      await expect(page.locator('[data-testid^=slot-card-]').first()).toBeVisible();
      // No second timetable was made while the first could not be read.
      expect((await devService.requests()).filter((r) => r.operationName === 'CreateSchedule')).toHaveLength(
        0,
      );
    });
  }

  for (const [operationName, what] of [
    ['GetScheduleConflicts', 'conflicts'],
    ['GetTimeConfig', 'hours of the day'],
  ] as const)
    test(`/schedule: refused ${what} are named above the slots instead of reading as none or the defaults`, async ({
      page,
      request,
      devService,
    }) => {
      void devService;
      await openRefused(page, request, '/schedule', operationName);
      await expect(refusalShown(page)).toBeVisible({
        timeout: 20_000,
      });
      await expect(page.locator('[data-testid^=slot-card-]').first()).toBeVisible();
      await clearInjections(request);
      await page.getByRole('button', { name: 'Réessayer' }).click();
      await expect(refusalShown(page)).toHaveCount(0);
    });

  test("/schedule: slow hours of the day draw no grid on the default day's hours while they come", async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await inject(request, { operationName: 'GetTimeConfig', times: 0, delayMs: 4000 });
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/schedule');
    await expect(page.getByText('Chargement des créneaux…')).toBeVisible({ timeout: 20_000 });
    await expect(page.locator('[data-testid^=slot-card-]')).toHaveCount(0);
    await expect(page.locator('[data-testid^=slot-card-]').first()).toBeVisible({ timeout: 15_000 });
  });

  test('/calendar: a refused list of years names the reason instead of a school without years', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openRefused(page, request, '/calendar', 'GetAcademicYears');
    await expect(refusalShown(page)).toBeVisible({
      timeout: 20_000,
    });
    await expect(page.getByText('Aucune année scolaire')).toHaveCount(0);
    await clearInjections(request);
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(page.getByRole('heading', { name: 'Années scolaires (1)' })).toBeVisible();
  });

  test('/attendance: refused figures read as unknown, not as zeros', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openRefused(
      page,
      request,
      '/attendance',
      'GetAttendanceStats',
      'GetAttendanceHeatmap',
      'GetDisciplineIncidents',
    );
    await expect(page.getByRole('heading', { level: 1, name: 'Présences & Discipline' })).toBeVisible({
      timeout: 20_000,
    });
    for (const label of ['Taux de présence', "Absents aujourd'hui", 'Retards', 'Incidents ouverts']) {
      const tile = page.locator('header div', { has: page.getByText(label, { exact: true }) }).last();
      await expect(tile.locator('p').first()).toHaveText('—');
      await expect(tile.locator('p').first()).toHaveAttribute('title', `Erreur: ${DOWN}`);
    }
  });

  // Figures counted from a list not yet read would read as a school without any.
  for (const [path, heading, operations, zero, tiles, waiting] of [
    [
      '/classes',
      'Classes & Matières',
      ['GetClassesPaginated', 'GetSchoolStats'],
      '0 classe',
      'class-stats',
      (page: Page) => page.getByText('Chargement des classes...'),
    ],
    ['/matieres', 'Matières', ['GetSubjectsPaginated'], '0 matière', 'subject-stats', null],
    [
      '/reports',
      'Bibliothèque des Documents',
      ['GetGeneratedDocuments'],
      '0 document',
      null,
      (page: Page) => page.getByTestId('document-card-skeleton').first(),
    ],
    [
      '/staff',
      "Personnel de l'école",
      ['SchoolStaffUsers'],
      '0 membre',
      null,
      (page: Page) => page.getByTestId('staff-placeholder').first(),
    ],
  ] as const)
    test(`${path}: a slow first read shows no count of none while it waits`, async ({
      page,
      request,
      devService,
    }) => {
      void devService;
      for (const operationName of operations)
        await inject(request, { operationName, times: 0, delayMs: 5000 });
      await openStoredSession(page, request, ACCOUNTS.admin);
      await page.goto(path);
      // The page is there, its list still on its way.
      if (waiting) await expect(waiting(page)).toBeVisible({ timeout: 20_000 });
      else
        await expect(page.getByRole('heading', { name: heading, exact: true })).toBeVisible({
          timeout: 20_000,
        });
      // Read at once, while the answer is still on its way (an assertion that waits would
      // pass once it came).
      expect(await zeroShown(page, zero).count()).toBe(0);
      if (tiles) expect(await page.getByTestId(tiles).count()).toBe(0);
      if (waiting) await expect(waiting(page)).toBeVisible({ timeout: 100 });
      await clearInjections(request);
    });

  test('/attendance: slow figures read as on their way, not as zeros', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    for (const operationName of ['GetAttendanceStats', 'GetAttendanceHeatmap', 'GetDisciplineIncidents'])
      await inject(request, { operationName, times: 0, delayMs: 4000 });
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/attendance');
    await expect(page.getByRole('heading', { level: 1, name: 'Présences & Discipline' })).toBeVisible({
      timeout: 20_000,
    });
    for (const label of ['Taux de présence', "Absents aujourd'hui", 'Retards', 'Incidents ouverts']) {
      const tile = page.locator('header div', { has: page.getByText(label, { exact: true }) }).last();
      await expect(tile.locator('p').first()).toHaveText('…');
    }
    await expect(
      page
        .locator('header div', { has: page.getByText('Taux de présence', { exact: true }) })
        .last()
        .locator('p')
        .first(),
    ).toHaveText(/^[\d.,]+%$/, { timeout: 15_000 });
  });

  for (const [path, operationName, item] of [
    ['/students', 'GetStudents', 'student-card'],
    ['/teachers', 'GetTeachersPageData', 'teacher-card'],
  ] as const) {
    test(`${path}: a refused "Actualiser" says the list was not refreshed, with the reason, and keeps it`, async ({
      page,
      request,
      devService,
    }) => {
      void devService;
      await openStoredSession(page, request, ACCOUNTS.admin);
      await page.goto(path);
      const items = page.getByTestId(item);
      await expect(items.first()).toBeVisible({ timeout: 20_000 });
      const before = await items.count();
      // Every read from here on, so that a late background read cannot take the refusal meant for the button.
      await inject(request, { operationName, times: 0, errors: refusal('Service en maintenance') });
      await page.getByRole('button', { name: 'Actualiser' }).click();
      await expect(page.getByText('Liste non actualisée. Erreur: Service en maintenance')).toBeVisible({
        timeout: 15_000,
      });
      await expect(items).toHaveCount(before);
    });
  }

  test('/teachers: a refused further page is named once, not asked for in a loop, and "Réessayer" reads on', async ({
    page,
    request,
    devService,
  }) => {
    // A whole first page of men: under the women's filter the page reads on by itself.
    await createMenFirst(request, 21);
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/teachers');
    const cards = page.getByTestId('teacher-card');
    await expect(cards.first()).toContainText('AABA', { timeout: 20_000 });
    await inject(request, {
      operationName: 'GetTeachersPageData',
      times: 0,
      errors: refusal('Quota dépassé'),
    });
    await devService.clearRequests();
    await page.getByRole('button', { name: /Filtres/ }).click();
    await page.getByLabel('Genre').selectOption({ label: 'Féminin' });

    await expect(page.getByRole('alert').filter({ hasText: 'Quota dépassé' })).toBeVisible({
      timeout: 15_000,
    });
    await page.waitForTimeout(1500);
    // Further pages only: the first page's own network answer may still be on its way here.
    const further = (await devService.requests()).filter(
      (r) =>
        r.operationName === 'GetTeachersPageData' &&
        Number((r.variables?.filter as { skip?: number } | undefined)?.skip ?? 0) > 0,
    );
    expect(further).toHaveLength(1);

    await clearInjections(request);
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(cards.first()).toBeVisible();
    await expect(page.getByRole('alert')).toHaveCount(0);
    for (const text of await cards.allTextContents()) expect(text).not.toContain('AABA');
  });
});

function listItems(page: Page, path: string) {
  if (path === '/students') return page.getByTestId('student-card');
  if (path === '/teachers') return page.getByTestId('teacher-card');
  if (path === '/classes') return page.getByTestId('class-card');
  if (path === '/matieres') return page.getByTestId('subject-card');
  if (path === '/staff') return page.getByTestId('staff-card');
  return page.getByTestId(/^parent-card-/);
}
