import { ACCOUNTS, expect, signIn, test } from '../support/fixtures';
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
    const reason = 'Établissement momentanément indisponible';
    // The session's read of the school is held until the window has been looked at, then
    // refused; the dashboard's own read is refused by the service.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    let first = true;
    await page.route('**/graphql', async (route) => {
      const name = (route.request().postDataJSON() as { operationName?: string } | null)?.operationName;
      if (name !== 'GetCurrentSchool' || !first) return route.continue();
      first = false;
      await held;
      await route.fulfill({ json: { data: null, errors: refusal(reason) } });
    });
    await inject(request, { operationName: 'GetCurrentSchool', errors: refusal(reason) });
    await signIn(page, ACCOUNTS.admin);
    await expect(page).toHaveURL(/\/dashboard$/, LOADED);
    // While the session reads the school, the sign-in's loading screen stands.
    await expect(page.getByText('Chargement...')).toBeVisible(LOADED);
    await expect(page.getByTestId('stat-card')).toHaveCount(0);
    release();

    await expect(page.getByTestId('dashboard-failure')).toHaveText(`Erreur: ${reason}`, LOADED);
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

    // Every statistics request is refused, the sign-in prefetch's included, until cleared.
    await inject(request, {
      operationName: 'GetSchoolStats',
      times: 0,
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
