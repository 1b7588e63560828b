import type { Locator, Page } from '@playwright/test';
import { expect, test, type OpenSignedIn } from '../support/fixtures';
import { clearInjections, inject, refusal } from './inject';

/** The templates tab, and the editor of a new template opened from it. */
async function openNewTemplate(page: Page, openSignedIn: OpenSignedIn): Promise<Locator> {
  await openSignedIn('/reports');
  await page
    .getByRole('navigation', { name: 'Onglets des bulletins' })
    .getByRole('button', { name: 'Modèles' })
    .click({ timeout: 20_000 });
  await page.getByRole('button', { name: 'Nouveau modèle' }).click();
  return page.getByRole('dialog', { name: 'Nouveau modèle de bulletin' });
}

test.describe('report-card designer against a slow or refusing service', () => {
  test.slow();

  test("the editor waits for the school's record, then creates the template with the name typed", async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await inject(request, { operationName: 'GetSchoolForTemplate', times: 0, delayMs: 2500 });
    const editor = await openNewTemplate(page, openSignedIn);
    // Nothing to type over defaults the school's record would replace.
    await expect(editor.getByRole('status')).toHaveText("Chargement des informations de l'école...");
    await expect(editor.getByLabel('Nom du modèle *')).toHaveCount(0);
    await expect(editor.getByRole('button', { name: 'Créer le modèle' })).toBeDisabled();

    await editor.getByLabel('Nom du modèle *').fill('Bulletin du soir', { timeout: 15_000 });
    await expect(editor.getByText('Institut Lumière', { exact: false }).first()).toBeVisible();
    await clearInjections(request);
    await devService.clearRequests();
    await editor.getByRole('button', { name: 'Créer le modèle' }).click();
    await expect(editor).toBeHidden({ timeout: 10_000 });
    const created = (await devService.requests()).filter(
      (r) => r.operationName === 'CreateReportCardTemplate',
    );
    expect(created).toHaveLength(1);
    expect(created[0].variables).toMatchObject({ input: { name: 'Bulletin du soir' } });
  });

  test('a refused school record is named in the editor with Réessayer, and Réessayer brings the form', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await inject(request, {
      operationName: 'GetSchoolForTemplate',
      times: 0,
      errors: refusal('Informations de l’école indisponibles'),
    });
    const editor = await openNewTemplate(page, openSignedIn);
    await expect(editor.getByRole('alert')).toContainText('Erreur: Informations de l’école indisponibles');
    await expect(editor.getByRole('button', { name: 'Créer le modèle' })).toBeDisabled();
    await clearInjections(request);
    await editor.getByRole('button', { name: 'Réessayer' }).click();
    await expect(editor.getByLabel('Nom du modèle *')).toBeVisible({ timeout: 10_000 });
  });
});
