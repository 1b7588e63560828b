import type { APIRequestContext, Page } from '@playwright/test';
import {
  ACCOUNTS,
  adminToken,
  expect,
  signIn,
  test,
  type OpenSignedIn,
  type ReceivedRequest,
} from '../support/fixtures';
import { E2E_API_ORIGIN } from '../support/ports';
import { clearInjections, inject, refusal } from './inject';

/** Access tokens this short-lived run out while the page is in use. */
async function shortTokens(request: APIRequestContext, seconds: number): Promise<void> {
  const res = await request.post(`${E2E_API_ORIGIN}/__test/reset`, {
    data: { accessTokenTtlSeconds: seconds },
  });
  expect(res.ok()).toBe(true);
}

/** Moves within the page document, as a click on a link does. */
function goInApp(page: Page, path: string) {
  return page.evaluate((to) => {
    window.history.pushState(null, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, path);
}

function expiryOf(authorization: string | null): number | null {
  const token = /^Bearer (.+)$/.exec(authorization ?? '')?.[1];
  if (!token) return null;
  const payload = JSON.parse(Buffer.from(token.split('.')[1], 'base64url').toString()) as { exp: number };
  return payload.exp * 1000;
}

/** Requests that went out with an access token already past its expiry. */
function sentSpent(requests: (ReceivedRequest & { at?: string })[]): string[] {
  return (
    requests
      // The exchange itself needs no access token; whatever header it carries is not used.
      .filter((r) => r.operationName !== 'RefreshToken')
      .filter((r) => {
        const exp = expiryOf(r.authorization);
        return exp !== null && r.at !== undefined && Date.parse(r.at) >= exp;
      })
      .map((r) => r.operationName ?? '')
  );
}

/**
 * Waits until the access token the page holds has run out. A fixed wait is not
 * enough: with tokens this short the page exchanges them while it loads, and the
 * last one may come later on a busy machine or a large school.
 */
async function waitForSpentToken(page: Page): Promise<void> {
  await expect
    .poll(
      () =>
        page.evaluate(() => {
          const raw = localStorage.getItem('token') ?? '';
          const token = raw.startsWith('"') ? (JSON.parse(raw) as string) : raw;
          const payload = token.split('.')[1];
          if (!payload) return false;
          const { exp } = JSON.parse(atob(payload.replace(/-/g, '+').replace(/_/g, '/'))) as { exp: number };
          return Date.now() > exp * 1000 + 250;
        }),
      { timeout: 20_000 },
    )
    .toBe(true);
}

const TOKEN_SECONDS = 6;
// Pages load their code on first visit; a busy machine takes its time.
const LOADED = { timeout: 20_000 };

test.describe.configure({ timeout: 90_000 });

/** The teachers' page on short-lived tokens, once the page's access token has run out. */
async function teachersWithSpentToken(page: Page, request: APIRequestContext, openSignedIn: OpenSignedIn) {
  await shortTokens(request, TOKEN_SECONDS);
  await openSignedIn('/teachers');
  await expect(page.getByTestId('teacher-card').first()).toBeVisible(LOADED);
  await waitForSpentToken(page);
}

test.describe('session against a failing token exchange', () => {
  test('a 503 on the refresh keeps the user on the page with what was typed, and the search goes through', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    // The token runs out while the user is away; the next exchange meets a 503 once.
    await teachersWithSpentToken(page, request, openSignedIn);
    // Cleared first, so the exchange that meets the 503 is among the requests read below.
    await devService.clearRequests();
    await inject(request, { operationName: 'RefreshToken', httpStatus: 503, times: 1 });
    await page.getByLabel('Rechercher').fill('mukendi');

    await expect
      .poll(async () =>
        (await devService.requests()).some(
          (r) =>
            r.operationName === 'GetTeachersPageData' &&
            (r.variables?.filter as { search?: string } | undefined)?.search === 'mukendi',
        ),
      )
      .toBe(true);
    await expect(page).toHaveURL(/\/teachers$/);
    await expect(page.getByLabel('Rechercher')).toHaveValue('mukendi');
    await expect(page.getByTestId('teacher-card').first()).toContainText('Mukendi');
    const sent = await devService.requests();
    expect(sent.filter((r) => r.operationName === 'RefreshToken').length).toBeGreaterThanOrEqual(2);
    expect(sentSpent(sent)).toEqual([]);
  });

  test('a refresh that keeps failing fails the request as unreachable, never signs out, and recovers', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await teachersWithSpentToken(page, request, openSignedIn);
    await inject(request, { operationName: 'RefreshToken', httpStatus: 503, times: 0 });
    await devService.clearRequests();
    await page.getByLabel('Rechercher').fill('kabasele');
    await expect
      .poll(
        async () => (await devService.requests()).filter((r) => r.operationName === 'RefreshToken').length,
        {
          timeout: 10_000,
        },
      )
      .toBeGreaterThanOrEqual(3);
    await page.waitForTimeout(1_000);
    await expect(page).toHaveURL(/\/teachers$/);
    await expect(page.getByLabel('Rechercher')).toHaveValue('kabasele');
    const sent = await devService.requests();
    expect(sent.map((r) => r.operationName)).not.toContain('GetTeachersPageData');
    expect(sentSpent(sent)).toEqual([]);

    // The service answers again: the next search goes out with a fresh token.
    await clearInjections(request);
    await page.getByLabel('Rechercher').fill('mukendi');
    await expect(page.getByTestId('teacher-card').first()).toContainText('Mukendi');
    await expect
      .poll(async () => (await devService.requests()).some((r) => r.operationName === 'GetTeachersPageData'))
      .toBe(true);
    await expect(page).toHaveURL(/\/teachers$/);
    expect(sentSpent(await devService.requests())).toEqual([]);
  });
});

test.describe('a computer whose clock is off', () => {
  for (const [clock, offsetMs] of [
    ['an hour ahead', 3_600_000],
    ['an hour behind', -3_600_000],
  ] as const) {
    test(`${clock}: the pupils' list loads after sign-in, and its requests go with the service's tokens`, async ({
      page,
      devService,
    }) => {
      await page.clock.setSystemTime(Date.now() + offsetMs);
      await signIn(page, ACCOUNTS.admin);
      await expect(page).toHaveURL(/\/dashboard$/, LOADED);
      await goInApp(page, '/students');
      await expect(page.getByTestId('student-card').first()).toBeVisible(LOADED);
      await expect(page.getByText('Service injoignable — vérifiez la connexion')).toHaveCount(0);
      // Nothing went out held back or with a token the service takes as spent.
      expect(sentSpent(await devService.requests())).toEqual([]);
    });
  }
});

test.describe('sign-in and first password against a failing service', () => {
  test('a 503 on the sign-in reads as an unreachable service, keeps the typed identifier and stores nothing', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await inject(request, { operationName: 'LoginSchool', delayMs: 1500, httpStatus: 503 });
    await signIn(page, ACCOUNTS.admin);
    await expect(page.getByRole('button', { name: 'Connexion en cours...' })).toBeDisabled();
    await expect(page.getByRole('alert')).toHaveText('Service injoignable — vérifiez la connexion', LOADED);
    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByLabel('Admin ID')).toHaveValue(ACCOUNTS.admin.adminId);
    expect(await page.evaluate(() => localStorage.getItem('token'))).toBeNull();

    // The service answers again: the same fields sign in.
    await page.getByRole('button', { name: 'Se connecter' }).click();
    await expect(page).toHaveURL(/\/dashboard$/, LOADED);
  });

  test('a refused first password shows the service reason and keeps both typed passwords', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await signIn(page, ACCOUNTS.firstPassword);
    await expect(page).toHaveURL(/\/initialize-password$/, LOADED);
    await page.getByLabel('Nouveau mot de passe').fill('Nouveau2025');
    await page.getByLabel('Confirmer le mot de passe').fill('Nouveau2025');
    await inject(request, {
      operationName: 'InitializePassword',
      delayMs: 1500,
      errors: refusal('Mot de passe provisoire expiré', 'BAD_USER_INPUT'),
    });
    await page.getByRole('button', { name: 'Créer mon mot de passe' }).click();
    await expect(page.getByRole('alert')).toHaveText('Erreur: Mot de passe provisoire expiré', LOADED);
    await expect(page.getByLabel('Nouveau mot de passe')).toHaveValue('Nouveau2025');
    await expect(page.getByLabel('Confirmer le mot de passe')).toHaveValue('Nouveau2025');
    expect(await page.evaluate(() => localStorage.getItem('token'))).toBeNull();

    await inject(request, { operationName: 'InitializePassword', httpStatus: 502 });
    await page.getByRole('button', { name: 'Créer mon mot de passe' }).click();
    await expect(page.getByRole('alert')).toHaveText('Service injoignable — vérifiez la connexion', LOADED);

    await page.getByRole('button', { name: 'Créer mon mot de passe' }).click();
    await expect(page.getByText('Mot de passe créé avec succès !')).toBeVisible(LOADED);
  });
});

test.describe('answers with errors and the caches', () => {
  test('a refused statistics answer never shows later as zeros: the revisit asks again', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await inject(request, {
      operationName: 'GetSchoolStats',
      times: 0,
      errors: refusal('Statistiques indisponibles'),
      data: { schoolStats: null },
    });
    await openSignedIn('/dashboard');
    await expect(page.getByText('Erreur de chargement')).toBeVisible(LOADED);

    await goInApp(page, '/students');
    await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible(LOADED);
    await devService.clearRequests();
    await goInApp(page, '/dashboard');
    await expect(page.getByText('Erreur de chargement')).toBeVisible(LOADED);
    await expect(page.getByTestId('stat-card')).toHaveCount(0);
    await expect
      .poll(async () => (await devService.requests()).some((r) => r.operationName === 'GetSchoolStats'))
      .toBe(true);

    // Once the service answers, the revisit shows the school's own figures.
    await clearInjections(request);
    await goInApp(page, '/students');
    await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible(LOADED);
    await goInApp(page, '/dashboard');
    const students = page.getByTestId('stat-card').filter({ hasText: 'Élèves' });
    await expect(students).toBeVisible(LOADED);
    await expect(students).not.toContainText(/^Élèves\s*0\b/);
    await expect(page.getByText('Erreur de chargement')).toHaveCount(0);
  });
});

test.describe('page permissions', () => {
  test('a page taken away in the permissions goes with the next token exchange', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await shortTokens(request, TOKEN_SECONDS);
    await openSignedIn('/students', ACCOUNTS.staff);
    await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible(LOADED);
    const menu = page.getByRole('navigation', { name: 'Menu des métiers' });
    await expect(menu.getByRole('button', { name: 'Vie Scolaire' })).toBeVisible();

    const admin = await adminToken(request);
    const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
      headers: { authorization: `Bearer ${admin}` },
      data: {
        operationName: 'UpdateStaffPermissions',
        query: `mutation UpdateStaffPermissions($input: UpdateStaffPermissionsInput!) {
          updateStaffPermissions(input: $input) { id allowedPages } }`,
        variables: { input: { userId: 'usr-secretariat', allowedPages: ['calendar'] } },
      },
    });
    expect((await res.json()).errors).toBeUndefined();

    // The next request needs a new token; its exchange brings the account's pages back.
    await page.waitForTimeout(TOKEN_SECONDS * 1000 + 500);
    await goInApp(page, '/calendar');
    await expect(page).toHaveURL(/\/calendar$/);
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('user') ?? '{}').allowedPages), LOADED)
      .toEqual(['calendar']);
    // The sidebar and the home page offer the pages left, and only those.
    await expect(menu.getByRole('button', { name: 'Vie Scolaire' })).toHaveCount(0);
    await expect(menu.getByRole('button', { name: 'Administration' })).toBeVisible();
    await menu.getByRole('link', { name: 'Navigation rapide' }).click();
    await expect(page).toHaveURL(/\/home$/);
    await expect(page.getByRole('button', { name: /^Accéder à / })).toHaveText(['Périodes & Calendrier']);
    await goInApp(page, '/students');
    await expect(page).not.toHaveURL(/\/students$/);
    await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toHaveCount(0);
  });
});

test.describe('connection banner', () => {
  test('drawn above the frame: it covers neither the page title nor the sidebar button', async ({
    page,
    context,
    openSignedIn,
  }) => {
    await openSignedIn('/teachers');
    const title = page.getByRole('heading', { name: 'Gestion des Enseignants' });
    await expect(title).toBeVisible(LOADED);
    await context.setOffline(true);
    const banner = page.getByRole('status').filter({ hasText: 'Vous êtes hors ligne.' });
    await expect(banner).toBeVisible();
    // Let the banner's entrance settle before measuring.
    await page.waitForTimeout(800);

    const bannerBox = (await banner.boundingBox())!;
    const titleBox = (await title.boundingBox())!;
    expect(titleBox.y).toBeGreaterThanOrEqual(bannerBox.y + bannerBox.height - 1);
    const collapse = page.getByRole('button', { name: /la barre latérale/ });
    const uncovered = await collapse.evaluate((button) => {
      const box = button.getBoundingClientRect();
      const top = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
      return top !== null && button.contains(top);
    });
    expect(uncovered).toBe(true);
    await context.setOffline(false);
  });
});
