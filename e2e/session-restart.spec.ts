import type { APIRequestContext, BrowserContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, signIn, test, type DevService } from './support/fixtures';
import { E2E_API_ORIGIN } from './support/ports';

/** Seconds an access token lasts in these tests: it runs out while the window is closed. */
const TOKEN_LIFETIME_S = 5;

async function resetWithTokenLifetime(request: APIRequestContext, seconds: number) {
  const res = await request.post(`${E2E_API_ORIGIN}/__test/reset`, {
    data: { accessTokenTtlSeconds: seconds },
  });
  expect(res.ok()).toBe(true);
}

/** Signs in, opens the students page, closes the window and waits until the access token has run out. */
async function closeAfterSignIn(page: Page, devService: DevService): Promise<string> {
  await signIn(page, ACCOUNTS.admin);
  await expect(page).toHaveURL(/\/dashboard$/);
  await goInApp(page, '/students');
  await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
  // A token this short is refreshed at once after sign-in; the window closes once that answer is in.
  await page.waitForLoadState('networkidle');
  const spent = (await page.evaluate(() => localStorage.getItem('token'))) ?? '';
  expect(spent).not.toBe('');
  await page.close();
  await new Promise((resolve) => setTimeout(resolve, (TOKEN_LIFETIME_S + 1) * 1000));
  await devService.clearRequests();
  return spent;
}

/** Opens the application again in a new window of the same browser profile. */
async function restartAfterExpiry(
  context: BrowserContext,
  page: Page,
  request: APIRequestContext,
  devService: DevService,
) {
  await resetWithTokenLifetime(request, TOKEN_LIFETIME_S);
  const spent = await closeAfterSignIn(page, devService);
  return { spent, restarted: await context.newPage() };
}

/** Moves within the running application, as a link does, without loading the document again. */
function goInApp(page: Page, path: string) {
  return page.evaluate((to) => {
    window.history.pushState(null, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, path);
}

test.describe('restart after the access token ran out', () => {
  test('keeps the session and its page, with one refresh that every request waits for', async ({
    context,
    page,
    request,
    devService,
  }) => {
    const { spent, restarted } = await restartAfterExpiry(context, page, request, devService);
    await restarted.goto('/students');
    await expect(restarted.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
    await expect(restarted.getByRole('button', { name: 'Inscrire un élève' })).toBeVisible();
    await expect(restarted).toHaveURL(/\/students$/);

    const sent = await devService.requests();
    const refreshes = sent.filter((r) => r.operationName === 'RefreshToken');
    expect(refreshes).toHaveLength(1);
    const others = sent.filter((r) => r.operationName && r.operationName !== 'RefreshToken');
    expect(others.map((r) => r.operationName)).toContain('GetCurrentSchool');
    // Nothing went out with the spent token: every request waited for the fresh one.
    expect(others.filter((r) => r.authorization === `Bearer ${spent}`)).toEqual([]);
    expect(sent.indexOf(refreshes[0])).toBeLessThan(sent.indexOf(others[0]));
  });

  test('after a start without the service, the first work on reconnection refreshes once and goes on', async ({
    context,
    page,
    request,
    devService,
  }) => {
    const { spent, restarted } = await restartAfterExpiry(context, page, request, devService);
    const service = `${E2E_API_ORIGIN}/**`;
    await restarted.route(service, (route) => route.abort('internetdisconnected'));
    await restarted.goto('/students');
    await expect(restarted.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
    await context.setOffline(true);
    await restarted.unroute(service);
    await context.setOffline(false);
    expect(await devService.requests()).toEqual([]);

    await goInApp(restarted, '/teachers');
    await expect(restarted.getByRole('heading', { name: 'Gestion des Enseignants' })).toBeVisible();
    await expect(restarted.getByTestId('teacher-card').first()).toBeVisible();
    await expect(restarted).toHaveURL(/\/teachers$/);

    const sent = await devService.requests();
    expect(sent.filter((r) => r.operationName === 'RefreshToken')).toHaveLength(1);
    const teachers = sent.find((r) => r.operationName === 'GetTeachersPageData');
    expect(teachers?.authorization).toMatch(/^Bearer /);
    expect(teachers?.authorization).not.toBe(`Bearer ${spent}`);
  });
});
