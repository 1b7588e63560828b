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
