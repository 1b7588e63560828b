import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

// A 2×2 PNG: two white pixels (cleared by the cropper) and two coloured ones.
const SMALL_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAFElEQVR4nGP4DwRyDuv/M4AIEAAAaZAMEVcAcEsAAAAASUVORK5CYII=',
  'base64',
);

async function openSettings(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/settings');
  // The page's module loads on the first visit.
  await expect(page.getByRole('heading', { name: 'Administration' })).toBeVisible({ timeout: 15_000 });
}

const headerSave = (page: Page) => page.getByTestId('settings-save');
const unsavedMark = (page: Page) => page.getByText('Modifications non sauvegardées');

test.describe('settings page', () => {
  test('an emptied field is cleared on the service, an emptied name is refused with its reason, and a pale primary colour is flagged', async ({
    page,
    request,
    devService,
  }) => {
    await openSettings(page, request);
    await page.getByTestId('settings-card-branding').click();
    await expect(page.getByLabel("Nom de l'école")).toHaveValue('Institut Lumière de Kinshasa');

    await page.getByLabel('Devise / Slogan').fill('');
    await devService.clearRequests();
    await headerSave(page).click();
    await expect(page.getByText('Modifications enregistrées avec succès')).toBeVisible();
    const sent = (await devService.requests()).find((r) => r.operationName === 'UpdateSchoolBranding');
    expect((sent?.variables as { input: Record<string, unknown> }).input.motto).toBeNull();
    await page.getByRole('button', { name: 'Retour' }).click();
    await page.getByTestId('settings-card-branding').click();
    await expect(page.getByLabel('Devise / Slogan')).toHaveValue('');

    await page.getByLabel("Nom de l'école").fill('');
    await headerSave(page).click();
    await expect(page.getByText("Erreur: Le nom de l'école est requis")).toBeVisible();
    await expect(unsavedMark(page)).toBeVisible();

    await page.getByRole('button', { name: /#1E3A8A/i }).click();
    const picker = page.getByRole('dialog', { name: 'Sélecteur de couleur' });
    await picker.getByLabel('Hex').fill('F59E0B');
    await page.mouse.click(5, 5);
    await expect(page.getByTestId('primary-contrast-warning')).toContainText('rapport 2,1:1');
  });

  test('edits and stores the school identity through the page save button', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openSettings(page, request);
    await expect(page.getByRole('main').getByText('Institut Lumière de Kinshasa')).toBeVisible();
    await expect(page.getByTestId(/^settings-card-/)).toHaveCount(7);
    await page.screenshot({ path: 'test-results-settings/settings-grid.png' });

    await page.getByTestId('settings-card-branding').click();
    await expect(page.getByLabel("Nom de l'école")).toHaveValue('Institut Lumière de Kinshasa');
    await expect(page.getByLabel('N° de la voie')).toHaveValue('12');
    await expect(unsavedMark(page)).toBeHidden();
    await expect(headerSave(page)).toBeDisabled();

    await page.getByLabel('Devise / Slogan').fill('Apprendre pour servir');
    await expect(unsavedMark(page)).toBeVisible();

    // the primary colour through the picker's hex field
    await page.getByRole('button', { name: /#1E3A8A/i }).click();
    const picker = page.getByRole('dialog', { name: 'Sélecteur de couleur' });
    await picker.getByLabel('Hex').fill('0891B2');
    await expect(picker.getByTitle('#0891b2')).toHaveAttribute('aria-pressed', 'true');
    await page.screenshot({ path: 'test-results-settings/settings-branding-picker.png' });
    await page.mouse.click(5, 5);
    await expect(picker).toBeHidden();

    await devService.clearRequests();
    await headerSave(page).click();
    await expect(page.getByText('Modifications enregistrées avec succès')).toBeVisible();
    await expect(headerSave(page)).toHaveText('Enregistré');
    await expect(unsavedMark(page)).toBeHidden();
    const sent = (await devService.requests()).find((r) => r.operationName === 'UpdateSchoolBranding');
    expect(sent?.variables).toMatchObject({
      schoolId: 'sch-lumiere',
      input: { motto: 'Apprendre pour servir', primaryColor: '#0891B2', watermarkEnabled: false },
    });

    // the stored values come back when the tab opens again
    await page.getByRole('button', { name: 'Retour' }).click();
    await page.getByTestId('settings-card-branding').click();
    await expect(page.getByLabel('Devise / Slogan')).toHaveValue('Apprendre pour servir');
    await expect(unsavedMark(page)).toBeHidden();
    expect(pageErrors).toEqual([]);
  });

  test('opens every stored category clean once its values have loaded', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    void devService;
    await openSettings(page, request);
    for (const [id, section] of [
      ['branding', 'Logo & Identité visuelle'],
      ['academic', 'Cycles actifs'],
      ['grading', "Types d'évaluations configurés"],
    ]) {
      await page.getByTestId(`settings-card-${id}`).click();
      await expect(page.getByRole('heading', { name: section })).toBeVisible();
      await page.waitForLoadState('networkidle');
      await expect(unsavedMark(page)).toBeHidden();
      await expect(headerSave(page)).toBeDisabled();
      await page.getByRole('button', { name: 'Retour' }).click();
    }
    expect(pageErrors).toEqual([]);
  });

  test('a school record that cannot be loaded shows the reason, no sample school, and saves nothing', async ({
    page,
    request,
    devService,
  }) => {
    await openSettings(page, request);
    await devService.inject({
      operationName: 'GetCurrentSchoolBranding',
      errors: [{ message: 'Service indisponible' }],
    });
    await devService.clearRequests();
    await page.getByTestId('settings-card-branding').click();
    await expect(page.getByRole('alert')).toContainText('Service indisponible');
    await expect(page.getByText('Complexe Scolaire Les Étoiles')).toHaveCount(0);
    await expect(page.getByLabel("Nom de l'école")).toHaveCount(0);
    await expect(headerSave(page)).toBeDisabled();
    expect((await devService.requests()).map((r) => r.operationName)).not.toContain('UpdateSchoolBranding');

    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(page.getByLabel("Nom de l'école")).toHaveValue('Institut Lumière de Kinshasa');
    await expect(page.getByRole('button', { name: 'Enregistrer les modifications' })).toBeDisabled();
  });

  test('keeps the unsaved mark and shows the reason when the service refuses', async ({
    page,
    request,
    devService,
  }) => {
    await openSettings(page, request);
    await page.getByTestId('settings-card-branding').click();
    await page.getByLabel('Email').fill('pas-une-adresse');
    await headerSave(page).click();
    await expect(page.getByRole('alert')).toHaveText('Erreur: Adresse e-mail invalide');
    await expect(unsavedMark(page)).toBeVisible();
    await expect(headerSave(page)).toHaveText('Enregistrer');

    await devService.inject({
      operationName: 'UpdateSchoolBranding',
      errors: [{ message: 'Service indisponible' }],
    });
    await page.getByLabel('Email').fill('contact@lumiere.cd');
    await page.getByRole('button', { name: 'Enregistrer les modifications' }).click();
    await expect(page.getByRole('alert')).toHaveText('Erreur: Service indisponible');
    await expect(unsavedMark(page)).toBeVisible();
  });

  test('uploads, shows and removes the school logo', async ({ page, request, devService }) => {
    await openSettings(page, request);
    await page.getByTestId('settings-card-branding').click();
    const logoBox = page.getByTestId('logo-box');
    await expect(logoBox.getByRole('button', { name: 'Télécharger' })).toBeEnabled();
    await page
      .getByTestId('logo-file')
      .setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: SMALL_PNG });
    await expect(page.getByText('Recadrer le logo')).toBeVisible();
    await page.getByRole('button', { name: 'Appliquer' }).click();
    await expect(page.getByText('Logo uploadé avec succès')).toBeVisible();
    await expect(logoBox.getByAltText("Logo de l'école")).toBeVisible();
    await expect(unsavedMark(page)).toBeVisible();
    const stored = (await devService.requests()).find((r) => r.operationName === 'UpdateSchoolBranding');
    expect((stored?.variables?.input as { logo?: string }).logo).toMatch(/^http/);

    await logoBox.getByRole('button', { name: 'Supprimer' }).click();
    await expect(page.getByText('Logo supprimé')).toBeVisible();
    await expect(logoBox.getByRole('button', { name: 'Télécharger' })).toBeVisible();
  });

  test('keeps the local tabs while the page stays open, and what was saved on a new visit', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openSettings(page, request);
    await page.getByTestId('settings-card-financial').click();
    await page.getByRole('switch', { name: 'Activer les pénalités' }).click();
    await expect(page.getByText('Type de pénalité')).toBeHidden();
    await page.getByRole('button', { name: 'M-Pesa' }).click();
    await expect(unsavedMark(page)).toBeVisible();
    await headerSave(page).click();
    await expect(headerSave(page)).toHaveText('Enregistré');

    await page.getByRole('button', { name: 'Retour' }).click();
    await page.getByTestId('settings-card-discipline').click();
    await page.getByRole('spinbutton', { name: 'Nombre de niveaux' }).fill('5');
    await expect(page.getByTestId('sanction-level-5')).toBeVisible();
    await page.screenshot({ path: 'test-results-settings/settings-discipline.png', fullPage: true });
    await page.getByRole('button', { name: 'Retour' }).click();
    await page.getByTestId('settings-card-financial').click();
    await expect(page.getByRole('button', { name: 'M-Pesa' })).toHaveAttribute('aria-pressed', 'true');
    await expect(page.getByText('Type de pénalité')).toBeHidden();

    // The discipline edit was never saved; the financial one was.
    await page.goto('/dashboard');
    await page.goto('/settings');
    await page.getByTestId('settings-card-financial').click();
    await expect(page.getByRole('button', { name: 'M-Pesa' })).toHaveAttribute('aria-pressed', 'true');
    await expect(page.getByText('Type de pénalité')).toBeHidden();
    await page.getByRole('button', { name: 'Retour' }).click();
    await page.getByTestId('settings-card-discipline').click();
    await expect(page.getByRole('spinbutton', { name: 'Nombre de niveaux' })).toHaveValue('4');
  });
});
