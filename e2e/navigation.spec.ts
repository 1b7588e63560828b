import {
  ACCOUNTS,
  expect,
  openStoredSession,
  SESSION_KEYS,
  signIn,
  storedKeys,
  test,
} from './support/fixtures';

test.describe('first password, routes and navigation', () => {
  test('a first password is created and the account lands on its page after 2 s', async ({
    page,
    devService,
  }) => {
    await signIn(page, ACCOUNTS.firstPassword);
    await expect(page).toHaveURL(/\/initialize-password$/);
    expect(await storedKeys(page)).toEqual([]);

    await page.getByLabel('Nouveau mot de passe').fill('Nouveau2025');
    await page.getByLabel('Confirmer le mot de passe').fill('nouveau2025');
    await page.getByRole('button', { name: 'Créer mon mot de passe' }).click();
    await expect(page.getByRole('alert')).toHaveText('Les mots de passe ne correspondent pas');

    await page.getByLabel('Confirmer le mot de passe').fill('Nouveau2025');
    await page.getByRole('button', { name: 'Créer mon mot de passe' }).click();
    await expect(page.getByText('Mot de passe créé avec succès !')).toBeVisible();
    const shownAt = Date.now();
    await expect(page).toHaveURL(/\/grades$/, { timeout: 5_000 });
    expect(Date.now() - shownAt).toBeGreaterThan(1_500);
    await expect(page.getByRole('heading', { name: 'Notes & Évaluations' })).toBeVisible();
    expect(await storedKeys(page)).toEqual(expect.arrayContaining(['token', 'refreshToken', 'user']));

    const sent = (await devService.requests()).find((r) => r.operationName === 'InitializePassword');
    expect(sent?.variables).toMatchObject({ userId: 'usr-nouveau' });
  });

  test('opening the first-password page directly asks to sign in again', async ({ page, devService }) => {
    await page.goto('/initialize-password');
    await page.getByLabel('Nouveau mot de passe').fill('Nouveau2025');
    await page.getByLabel('Confirmer le mot de passe').fill('Nouveau2025');
    await page.getByRole('button', { name: 'Créer mon mot de passe' }).click();
    await expect(page.getByRole('alert')).toHaveText(
      'Informations de session manquantes. Veuillez vous reconnecter.',
    );
    expect(await devService.requests()).toEqual([]);
  });

  test('a staff member is sent from /classes and /settings to the first allowed page', async ({
    page,
    request,
  }) => {
    await openStoredSession(page, request, ACCOUNTS.staff);
    for (const path of ['/classes', '/settings', '/staff', '/dashboard']) {
      await page.goto(path);
      await expect(page).toHaveURL(/\/students$/);
      await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
    }
    await page.goto('/calendar');
    await expect(page.getByRole('heading', { name: 'Périodes & Calendrier' })).toBeVisible();
  });

  test('the administrator opens /staff', async ({ page, request }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/staff');
    await expect(page.getByRole('heading', { name: 'Personnel' })).toBeVisible();
  });

  test('a director, who has no keyed page, lands on the first page open to the role and reaches the others', async ({
    page,
  }) => {
    await signIn(page, ACCOUNTS.director);
    await expect(page).toHaveURL(/\/settings$/);
    await expect(page.getByRole('heading', { name: 'Administration' })).toBeVisible({ timeout: 15_000 });
    await expect(page.getByRole('heading', { name: 'Accès refusé' })).toHaveCount(0);
    for (const [path, heading] of [
      ['/home', 'Navigation rapide'],
      ['/staff', "Personnel de l'école"],
    ]) {
      await page.goto(path);
      await expect(page.getByRole('heading', { name: heading })).toBeVisible();
    }
    await page.goto('/students');
    await expect(page).toHaveURL(/\/settings$/);
    await page.getByRole('button', { name: 'Se déconnecter' }).click();
    await expect(page).toHaveURL(/\/login$/);
  });

  test('the sidebar shows exactly the entries the account may use', async ({ page, request }) => {
    await openStoredSession(page, request, ACCOUNTS.staff);
    await page.goto('/students');
    const menu = page.getByRole('navigation', { name: 'Menu des métiers' });
    await expect(menu.getByRole('link', { name: 'Navigation rapide' })).toBeVisible();
    const entries = await menu
      .locator('a, button')
      .evaluateAll((els) => els.map((el) => el.getAttribute('aria-label') ?? el.textContent?.trim()));
    expect(entries).toEqual(['Navigation rapide', 'Vie Scolaire', 'Administration']);
    const sidebar = page.getByRole('complementary', { name: 'Navigation principale' });
    await expect(sidebar.getByRole('link', { name: 'Paramètres' })).toHaveCount(0);

    await menu.getByRole('button', { name: 'Vie Scolaire' }).click();
    await expect(page).toHaveURL(/\/home$/);
    await expect(page.getByRole('button', { name: 'Accéder à Élèves' })).toBeVisible();
    await expect(page.getByRole('button', { name: /^Accéder à / })).toHaveCount(1);
  });

  test('the administrator sees every area and entry', async ({ page, request }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/dashboard');
    const menu = page.getByRole('navigation', { name: 'Menu des métiers' });
    await expect(menu.getByRole('link', { name: 'Tableau de bord' })).toBeVisible();
    const entries = await menu
      .locator('a, button')
      .evaluateAll((els) => els.map((el) => el.getAttribute('aria-label') ?? el.textContent?.trim()));
    expect(entries).toEqual([
      'Tableau de bord',
      'Cohérence du système',
      'Navigation rapide',
      'Pédagogie',
      'Vie Scolaire',
      'Finances',
      'Administration',
      'Nolka',
    ]);
    await menu.getByRole('link', { name: 'Nolka' }).click();
    await expect(page.getByRole('heading', { name: 'Nolka' })).toBeVisible();
    await expect(page.getByText('Bientôt disponible', { exact: true })).toBeVisible();
  });

  test('the collapsed sidebar survives a reload', async ({ page, request }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/dashboard');
    const sidebar = page.getByRole('complementary', { name: 'Navigation principale' });
    await page.getByRole('button', { name: 'Réduire la barre latérale' }).click();
    await expect(sidebar).toHaveCSS('width', '80px');
    await page.reload();
    await expect(page.getByRole('button', { name: 'Développer la barre latérale' })).toBeVisible();
    await expect(sidebar).toHaveCSS('width', '80px');
    await page.getByRole('button', { name: 'Développer la barre latérale' }).click();
    await expect(sidebar).toHaveCSS('width', '280px');
  });

  test('going offline shows the banner, coming back shows "Connexion rétablie !" for 3 s', async ({
    page,
    context,
    request,
  }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/dashboard');
    await expect(page.getByRole('heading', { name: /^Bienvenue, / })).toBeVisible();
    await context.setOffline(true);
    await expect(page.getByText('Vous êtes hors ligne.')).toBeVisible();
    await expect(page.getByText('Les données en cache restent accessibles')).toBeVisible();
    await context.setOffline(false);
    await expect(page.getByText('Connexion rétablie !')).toBeVisible();
    await expect(page.getByText('Vous êtes hors ligne.')).toHaveCount(0);
    await expect(page.getByText('Connexion rétablie !')).toHaveCount(0, { timeout: 6_000 });
  });

  test('signing out returns to /login with the session gone and the preferences kept', async ({ page }) => {
    await signIn(page, ACCOUNTS.admin);
    await page.getByRole('button', { name: 'Réduire la barre latérale' }).click();
    await page.getByRole('button', { name: 'Se déconnecter' }).click();
    await expect(page).toHaveURL(/\/login$/);
    const keys = await storedKeys(page);
    for (const key of SESSION_KEYS) expect(keys).not.toContain(key);
    expect(keys).toContain('belvaren-school-storage');

    // The next account in the same window gets its own navigation.
    await page.getByLabel('Admin ID').fill(ACCOUNTS.staff.adminId);
    await page.getByLabel('Mot de passe', { exact: true }).fill(ACCOUNTS.staff.password);
    await page.getByRole('button', { name: 'Se connecter' }).click();
    await expect(page).toHaveURL(/\/students$/);
    const menu = page.getByRole('navigation', { name: 'Menu des métiers' });
    await expect(menu.getByRole('button', { name: 'Pédagogie' })).toHaveCount(0);
    await expect(page.getByRole('link', { name: 'Tableau de bord' })).toHaveCount(0);
  });
});
