import type { Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, signIn, test } from './support/fixtures';

const SCHOOL_ID = 'sch-lumiere';
const PREFETCHED = [
  'GetMyCurrentAcademicYear',
  'GetClasses',
  'GetStudents',
  'GetTeachersPageData',
  'GetSubjects',
  'GetSchoolStats',
];
const ALL_KEYS = [
  `classes:${SCHOOL_ID}`,
  `dashboard:${SCHOOL_ID}:stats`,
  `ref:academic-years:${SCHOOL_ID}:current`,
  `students:${SCHOOL_ID}`,
  `subjects:${SCHOOL_ID}`,
  `teachers:${SCHOOL_ID}`,
];

/** Records of the IndexedDB query cache; never creates the database in the application's place. */
function cacheRecords(page: Page): Promise<{ key: string; data: unknown }[]> {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('belvaren-school-cache');
        open.onupgradeneeded = () => open.transaction?.abort();
        open.onerror = () => resolve([]);
        open.onsuccess = () => {
          const db = open.result;
          const request = db.transaction('cache').objectStore('cache').getAll();
          request.onsuccess = () => {
            db.close();
            resolve(request.result);
          };
          request.onerror = () => {
            db.close();
            reject(request.error);
          };
        };
      }),
  );
}
const cachedKeys = async (page: Page) => (await cacheRecords(page)).map((r) => r.key).sort();

test.describe('local query cache', () => {
  test('after sign-in the six reference queries go out in priority order', async ({ page, devService }) => {
    // The director has no keyed page and lands on the settings, which send none of these queries.
    await signIn(page, ACCOUNTS.director);
    await expect(page).toHaveURL(/\/settings$/);
    await expect.poll(() => cachedKeys(page)).toEqual(ALL_KEYS);

    const sent = (await devService.requests()).filter((r) => PREFETCHED.includes(r.operationName ?? ''));
    const names = sent.map((r) => r.operationName);
    expect(names.slice(0, 2)).toEqual(['GetMyCurrentAcademicYear', 'GetClasses']);
    expect(names.slice(2, 4).sort()).toEqual(['GetStudents', 'GetTeachersPageData']);
    expect(names.slice(4).sort()).toEqual(['GetSchoolStats', 'GetSubjects']);

    // A new run with all six cached asks for none of them again.
    await devService.clearRequests();
    await page.reload();
    await expect(page).toHaveURL(/\/settings$/);
    await page.waitForTimeout(1000);
    expect((await devService.requests()).filter((r) => PREFETCHED.includes(r.operationName ?? ''))).toEqual(
      [],
    );
  });

  test('sign-out empties the IndexedDB cache, and the next sign-in fills it again', async ({ page }) => {
    await signIn(page, ACCOUNTS.admin);
    await expect(page).toHaveURL(/\/dashboard$/);
    await expect.poll(() => cachedKeys(page)).toEqual(ALL_KEYS);
    await page.getByRole('button', { name: 'Se déconnecter' }).click();
    await expect(page).toHaveURL(/\/login$/);
    await expect.poll(() => cachedKeys(page)).toEqual([]);
    await signIn(page, ACCOUNTS.admin);
    await expect.poll(() => cachedKeys(page)).toEqual(ALL_KEYS);
  });

  test('an offline reload shows the calendar from the cache with its age', async ({ page, request }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/calendar');
    await expect(page.getByText('2024-2025').first()).toBeVisible();
    await expect.poll(() => cachedKeys(page)).toContain(`ref:academic-years:${SCHOOL_ID}`);

    // The document still loads; the service does not, and the browser reports no network.
    await page.route('**/graphql', (route) => route.abort('internetdisconnected'));
    await page.addInitScript(() =>
      Object.defineProperty(Navigator.prototype, 'onLine', { configurable: true, get: () => false }),
    );
    await page.reload();
    await expect(page.getByText('Hors ligne · il y a quelques secondes').first()).toBeVisible();
    await expect(page.getByText('2024-2025').first()).toBeVisible();
  });

  test('an answer that carries errors leaves the cached copy intact, and offline the page still has it', async ({
    page,
    request,
    devService,
  }) => {
    const key = `ref:academic-years:${SCHOOL_ID}:current`;
    const currentYear = async () =>
      (
        (await cacheRecords(page)).find((r) => r.key === key)?.data as {
          myCurrentAcademicYear?: { name?: string };
        }
      )?.myCurrentAcademicYear?.name ?? null;
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/calendar');
    await expect.poll(currentYear).toBe('2024-2025');

    await devService.inject({
      operationName: 'GetMyCurrentAcademicYear',
      times: 10,
      data: { myCurrentAcademicYear: null },
      errors: [{ message: 'Année scolaire indisponible', extensions: { code: 'INTERNAL_SERVER_ERROR' } }],
    });
    await devService.clearRequests();
    await page.reload();
    await expect
      .poll(
        async () =>
          (await devService.requests()).filter((r) => r.operationName === 'GetMyCurrentAcademicYear').length,
      )
      .toBeGreaterThan(0);
    await page.waitForLoadState('networkidle');
    expect(await currentYear()).toBe('2024-2025');

    await page.route('**/graphql', (route) => route.abort('internetdisconnected'));
    await page.addInitScript(() =>
      Object.defineProperty(Navigator.prototype, 'onLine', { configurable: true, get: () => false }),
    );
    await page.reload();
    await expect(page.getByText('Hors ligne · il y a quelques secondes').first()).toBeVisible();
    expect(await currentYear()).toBe('2024-2025');
  });
});
