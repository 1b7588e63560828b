import {
  ACCOUNTS,
  expect,
  openStoredSession,
  SESSION_KEYS,
  signIn,
  storedKeys,
  test,
} from './support/fixtures';

test.describe('session and sign-in', () => {
  test('the administrator signs in and lands on /dashboard', async ({ page, devService, pageErrors }) => {
    await signIn(page, ACCOUNTS.admin);
    await expect(page).toHaveURL(/\/dashboard$/);
    await expect(page.getByRole('heading', { name: /^Bienvenue, / })).toBeVisible();
    await expect(page.getByTestId('school-card')).toContainText('Institut Lumière de Kinshasa');
    expect(await storedKeys(page)).toEqual(expect.arrayContaining(SESSION_KEYS));

    // The cache's background prefetch follows; the session itself sends these two.
    const sent = (await devService.requests()).filter((r) =>
      ['LoginSchool', 'GetCurrentSchool'].includes(r.operationName ?? ''),
    );
    expect(sent.map((r) => r.operationName)).toEqual(['LoginSchool', 'GetCurrentSchool']);
    expect(sent[0].authorization).toBe('');
    expect(sent[1].authorization).toMatch(/^Bearer [\w-]+\.[\w-]+\.[\w-]+$/);
    expect(pageErrors).toEqual([]);
  });

  test('a reload restores the session from storage without any request', async ({ page, devService }) => {
    await signIn(page, ACCOUNTS.admin);
    await expect(page.getByTestId('school-card')).toContainText('Institut Lumière de Kinshasa');
    // The dashboard and the login prefetch may still be asking; only the reload's requests count.
    // The prefetch ends with these two (its last group), after a pause that can outlast "network idle".
    await expect
      .poll(async () => (await devService.requests()).map((r) => r.operationName))
      .toEqual(expect.arrayContaining(['GetSchoolStats', 'GetSubjects']));
    await page.waitForLoadState('networkidle');
    await devService.clearRequests();

    // The service is unreachable now: the session must open all the same.
    await page.route('**/graphql', (route) => route.abort('connectionrefused'));
    await page.reload();
    await expect(page).toHaveURL(/\/dashboard$/);
    // The dashboard's own figures cannot load; the session and the layout do.
    await expect(page.getByTestId('school-card')).toContainText('Institut Lumière de Kinshasa');
    expect(await devService.requests()).toEqual([]);
  });

  test('a staff member lands on the first allowed page', async ({ page }) => {
    await signIn(page, ACCOUNTS.staff);
    await expect(page).toHaveURL(/\/students$/);
    await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
  });

  test('a refused sign-in shows the French text and stores nothing', async ({ page }) => {
    await signIn(page, { adminId: ACCOUNTS.admin.adminId, password: 'mauvais' });
    await expect(page.getByRole('alert')).toHaveText(
      'Identifiant ou mot de passe incorrect. Veuillez vérifier vos informations.',
    );
    await expect(page).toHaveURL(/\/login$/);
    expect(await storedKeys(page)).toEqual([]);
  });

  test('an UNAUTHENTICATED answer signs out once, to /login', async ({ page, devService }) => {
    await page.addInitScript(() => {
      const w = window as unknown as { __loginPushes: number };
      w.__loginPushes = 0;
      const push = history.pushState.bind(history);
      history.pushState = (data, unused, url) => {
        if (String(url).endsWith('/login')) w.__loginPushes += 1;
        push(data, unused, url);
      };
    });
    await signIn(page, ACCOUNTS.admin);
    await expect(page.getByRole('heading', { name: /^Bienvenue, / })).toBeVisible();

    const rejected = { message: 'Token revoked', extensions: { code: 'UNAUTHENTICATED' } };
    await devService.inject({ operationName: 'GetCurrentSchool', errors: [rejected, rejected, rejected] });
    await page.reload();

    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByRole('button', { name: 'Se connecter' })).toBeVisible();
    expect(await page.evaluate(() => (window as unknown as { __loginPushes: number }).__loginPushes)).toBe(1);
    const keys = await storedKeys(page);
    for (const key of SESSION_KEYS) expect(keys).not.toContain(key);
  });

  test('a page module that cannot load shows the error screen; reloading recovers', async ({
    page,
    request,
  }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.route('**/js/StudentsV2-*.js', (route) => route.abort());
    await page.goto('/students');
    await expect(page.getByText("Oups ! Quelque chose s'est mal passé")).toBeVisible();
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(page.getByText("Oups ! Quelque chose s'est mal passé")).toBeVisible();

    await page.unroute('**/js/StudentsV2-*.js');
    await page.getByRole('button', { name: 'Recharger la page' }).click();
    await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
  });

  test('"Réessayer" loads a page module again once it can be fetched', async ({ page, request }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.route('**/js/StudentsV2-*.js', (route) => route.abort());
    await page.goto('/students');
    await expect(page.getByText("Oups ! Quelque chose s'est mal passé")).toBeVisible();

    await page.unroute('**/js/StudentsV2-*.js');
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
    await expect(page).toHaveURL(/\/students$/);
  });

  test('the theme survives a reload', async ({ page }) => {
    await page.goto('/login');
    const html = page.locator('html');
    await expect(html).toHaveClass(/\bdark\b/);
    await page.getByRole('button', { name: 'Activer le mode clair' }).click();
    await expect(html).not.toHaveClass(/\bdark\b/);

    await page.reload();
    await expect(page.getByRole('button', { name: 'Activer le mode sombre' })).toBeVisible();
    await expect(html).not.toHaveClass(/\bdark\b/);

    await signIn(page, ACCOUNTS.admin);
    await expect(page.getByRole('heading', { name: /^Bienvenue, / })).toBeVisible();
    await expect(html).not.toHaveClass(/\bdark\b/);
  });

  test('without the native bridge the interface runs as in any browser', async ({ page, pageErrors }) => {
    await page.goto('/login');
    await expect(page.getByRole('button', { name: 'Se connecter' })).toBeVisible();
    expect(await page.evaluate(() => typeof (window as { __BELVAREN__?: unknown }).__BELVAREN__)).toBe(
      'undefined',
    );
    await page.getByLabel('Admin ID').fill(ACCOUNTS.admin.adminId);
    await page.getByLabel('Mot de passe', { exact: true }).fill(ACCOUNTS.admin.password);
    await page.getByRole('button', { name: 'Se connecter' }).click();
    await expect(page.getByRole('heading', { name: /^Bienvenue, / })).toBeVisible();
    await page.goto('/reports');
    await expect(page.getByRole('heading', { name: 'Bulletins' })).toBeVisible();
    expect(pageErrors).toEqual([]);
  });
});
