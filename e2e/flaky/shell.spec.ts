import type { Page } from '@playwright/test';
import { ACCOUNTS, adminToken, expect, signIn, test } from '../support/fixtures';
import { E2E_API_ORIGIN } from '../support/ports';
import { clearInjections, inject, refusal } from './inject';

// Pages load their code on first visit; a busy machine takes its time.
const LOADED = { timeout: 20_000 };

test.describe.configure({ timeout: 60_000 });

test.describe('dashboard against a slow or refusing service', () => {
  test('the school read slow then refused after sign-in: no figure reads 0, the reason is named, and "Réessayer" brings the school', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await inject(request, {
      operationName: 'GetCurrentSchool',
      delayMs: 2500,
      errors: refusal('Établissement momentanément indisponible'),
    });
    await inject(request, {
      operationName: 'GetCurrentSchool',
      errors: refusal('Établissement momentanément indisponible'),
    });
    await signIn(page, ACCOUNTS.admin);
    await expect(page).toHaveURL(/\/dashboard$/, LOADED);
    await expect(page.getByTestId('dashboard-skeleton')).toBeVisible();
    await expect(page.getByTestId('stat-card')).toHaveCount(0);

    await expect(page.getByTestId('dashboard-failure')).toHaveText(
      'Erreur: Établissement momentanément indisponible',
      LOADED,
    );
    await expect(page.getByTestId('stat-card')).toHaveCount(0);
    await expect(page.getByRole('heading', { name: /^Bienvenue/ })).toHaveCount(0);

    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(
      page.getByRole('heading', { name: 'Bienvenue, Institut Lumière de Kinshasa 👋' }),
    ).toBeVisible(LOADED);
    await expect(page.getByTestId('stat-card').filter({ hasText: 'Élèves' })).not.toContainText(
      /^Élèves\s*0$/,
    );
  });

  test('a refused refresh keeps the figures and names the refusal; the next one clears it', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/dashboard');
    const teachers = page.getByTestId('stat-card').filter({ hasText: 'Enseignants' });
    await expect(teachers).toBeVisible(LOADED);
    const shown = (await teachers.textContent()) ?? '';

    await inject(request, {
      operationName: 'GetSchoolStats',
      errors: refusal('Statistiques indisponibles'),
    });
    await page.getByRole('button', { name: 'Actualiser les données' }).click();
    await expect(page.getByRole('alert')).toHaveText(
      'Chiffres non actualisés. Erreur: Statistiques indisponibles',
    );
    await expect(teachers).toHaveText(shown);

    await clearInjections(request);
    await page.getByRole('button', { name: 'Actualiser les données' }).click();
    await expect(page.getByRole('alert')).toHaveCount(0);
    await expect(teachers).toHaveText(shown);
  });
});

/** Moves within the page document, as a click on a link does. */
function goInApp(page: Page, path: string) {
  return page.evaluate((to) => {
    window.history.pushState(null, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, path);
}

/** Until the access token the page holds has run out. */
async function tokenSpent(page: Page): Promise<void> {
  await expect
    .poll(
      () =>
        page.evaluate(() => {
          const payload = (localStorage.getItem('token') ?? '').split('.')[1];
          if (!payload) return false;
          const { exp } = JSON.parse(atob(payload.replace(/-/g, '+').replace(/_/g, '/'))) as { exp: number };
          return Date.now() > exp * 1000 + 250;
        }),
      { timeout: 20_000 },
    )
    .toBe(true);
}

test.describe('navigation after a change of permissions', () => {
  test('a page taken away leaves the sidebar and the home page with the next token exchange', async ({
    page,
    request,
    openSignedIn,
  }) => {
    // Short-lived tokens: the exchange that brings the new pages comes while the page is open.
    const reset = await request.post(`${E2E_API_ORIGIN}/__test/reset`, {
      data: { accessTokenTtlSeconds: 6 },
    });
    expect(reset.ok()).toBe(true);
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

    await tokenSpent(page);
    await goInApp(page, '/calendar');
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('user') ?? '{}').allowedPages), LOADED)
      .toEqual(['calendar']);
    await expect(menu.getByRole('button', { name: 'Vie Scolaire' })).toHaveCount(0);
    await expect(menu.getByRole('button', { name: 'Administration' })).toBeVisible();

    await menu.getByRole('link', { name: 'Navigation rapide' }).click();
    await expect(page).toHaveURL(/\/home$/);
    await expect(page.getByRole('button', { name: /^Accéder à / })).toHaveText(['Périodes & Calendrier']);
  });
});

test.describe('first password refused', () => {
  test('a spent provisional password is named, and the page leads back to the sign-in page to start again', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await signIn(page, ACCOUNTS.firstPassword);
    await expect(page).toHaveURL(/\/initialize-password$/, LOADED);
    await inject(request, {
      operationName: 'InitializePassword',
      errors: refusal('Mot de passe provisoire invalide ou déjà remplacé', 'BAD_USER_INPUT'),
    });
    await page.getByLabel('Nouveau mot de passe').fill('Nouveau2025');
    await page.getByLabel('Confirmer le mot de passe').fill('Nouveau2025');
    await page.getByRole('button', { name: 'Créer mon mot de passe' }).click();
    await expect(page.getByRole('alert')).toHaveText(
      'Erreur: Mot de passe provisoire invalide ou déjà remplacé',
    );

    // From the keyboard, as in the window, which has no address bar.
    await page.getByRole('link', { name: 'Retour à la connexion' }).focus();
    await page.keyboard.press('Enter');
    await expect(page).toHaveURL(/\/login$/);
    await page.getByLabel('Admin ID').fill(ACCOUNTS.firstPassword.adminId);
    await page.getByLabel('Mot de passe', { exact: true }).fill(ACCOUNTS.firstPassword.password);
    await page.getByRole('button', { name: 'Se connecter' }).click();
    await expect(page).toHaveURL(/\/initialize-password$/, LOADED);
    await expect(page.getByRole('alert')).toHaveCount(0);
  });
});
