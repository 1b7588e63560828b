import type { Locator, Page } from '@playwright/test';
import { expect, test } from '../support/fixtures';
import { inject, refusal } from './inject';

/** Whether the focused element lies inside the dialog. */
const holdsFocus = (dialog: Locator) => dialog.evaluate((node) => node.contains(document.activeElement));

/** Every way out of a dialog that is not one of its own buttons. */
async function tryToLeave(page: Page) {
  await page.keyboard.press('Escape');
  // The backdrop, away from the centred panel.
  await page.mouse.click(8, 8);
}

/** Tab, then Shift+Tab, pressed more times than the dialog has controls: the focus never leaves it and goes round. */
async function expectTabStaysInside(page: Page, dialog: Locator) {
  for (const key of ['Tab', 'Shift+Tab']) {
    const seen = new Set<string>();
    for (let press = 0; press < 25; press += 1) {
      await page.keyboard.press(key);
      expect(await holdsFocus(dialog), `${key} n° ${press + 1} left the dialog`).toBe(true);
      seen.add(await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 120) ?? ''));
    }
    expect(seen.size).toBeGreaterThan(1);
  }
}

test.describe('dialogs against a slow service', () => {
  test('Tab and Shift+Tab stay inside "Importer des élèves": a hidden file input, then a disabled last button', async ({
    page,
    openSignedIn,
  }) => {
    await openSignedIn('/students');
    await page.getByRole('button', { name: 'Importer', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Importer des élèves' });
    await expect(dialog.getByText('Glissez-déposez votre fichier ici')).toBeVisible({ timeout: 20_000 });
    await expect.poll(() => holdsFocus(dialog)).toBe(true);
    // The upload step ends with the file input, which is not drawn.
    await expectTabStaysInside(page, dialog);

    // A file whose only row is refused: the last button, "Importer 0 élève(s)", is disabled.
    const csv = [
      'Nom,Post-nom,Prénom,Sexe,Date naissance,Lieu naissance,Classe,Motif,Province,École précédente,Adresse',
      'KALALA,,Marie,F,01/01/2013,Goma,Inconnue,NOUVEAU,,,',
    ].join('\n');
    await dialog.getByTestId('import-file-input').setInputFiles({
      name: 'eleves.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(csv),
    });
    await expect(dialog.getByRole('button', { name: 'Importer 0 élève(s)' })).toBeDisabled();
    await dialog.getByRole('button', { name: 'Fermer la boîte de dialogue' }).focus();
    await expectTabStaysInside(page, dialog);
  });

  test('the delete confirmation stays open while the deletion runs, then closes on its answer', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/classes');
    await expect(page.getByTestId('class-card')).toHaveCount(20, { timeout: 20_000 });
    await inject(request, { operationName: 'DeleteClass', delayMs: 2500 });

    await page.getByTestId('class-card').first().getByRole('button', { name: 'Supprimer la classe' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Supprimer la classe ?' });
    await confirm.getByRole('button', { name: 'Supprimer' }).click();
    await expect(confirm.getByRole('button', { name: 'Suppression...' })).toBeDisabled();
    await expect(confirm.getByRole('button', { name: 'Annuler' })).toBeDisabled();

    await tryToLeave(page);
    await expect(confirm).toBeVisible();

    await expect(page.getByRole('status').filter({ hasText: 'Classe supprimée avec succès' })).toBeVisible({
      timeout: 10_000,
    });
    await expect(confirm).toBeHidden();
  });

  test('the shared confirmation keeps the focus inside, stays open while the deletion runs and after a refusal', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/matieres');
    const card = page.getByTestId('subject-card').first();
    await expect(card).toBeVisible({ timeout: 20_000 });
    await card.getByRole('button', { name: 'Actions' }).click();
    await card.getByRole('menuitem', { name: 'Supprimer' }).click();
    const confirm = page.getByRole('dialog', { name: 'Supprimer la matière ?' });
    await expect(confirm).toBeVisible();
    await expect.poll(() => holdsFocus(confirm)).toBe(true);
    await expectTabStaysInside(page, confirm);

    await inject(request, {
      operationName: 'DeleteSubject',
      delayMs: 2500,
      errors: refusal('Matière utilisée par des bulletins publiés'),
    });
    await confirm.getByRole('button', { name: 'Supprimer' }).click();
    await expect(confirm.getByRole('button', { name: 'Suppression...' })).toBeDisabled();
    await tryToLeave(page);
    await expect(confirm).toBeVisible();
    // Every control is disabled meanwhile: Tab still has nowhere to go but the dialog.
    await page.keyboard.press('Tab');
    expect(await holdsFocus(confirm)).toBe(true);

    await expect(page.getByText('Matière utilisée par des bulletins publiés')).toBeVisible({
      timeout: 10_000,
    });
    await expect(confirm.getByRole('button', { name: 'Supprimer' })).toBeEnabled();
    await page.keyboard.press('Escape');
    await expect(confirm).toBeHidden();
  });

  test('the batch creator keeps its input on screen while the creation runs: no Escape, no click outside, no ×', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/classes');
    await expect(page.getByTestId('class-card')).toHaveCount(20, { timeout: 20_000 });
    await page.getByRole('button', { name: 'Création par lot' }).click();
    const dialog = page.getByRole('dialog', { name: 'Création par lot' });
    await dialog.getByLabel('Niveau 1', { exact: true }).selectOption('6EME_PRIMAIRE');
    await dialog.getByLabel('Division G du niveau 1').click();
    await dialog.getByRole('button', { name: 'Ajouter des matières' }).click();
    const picker = page.getByTestId('subject-picker');
    await picker.getByRole('button', { name: /^Mathématiques/ }).click();
    await picker.getByRole('button', { name: 'Ajouter (1)' }).click();
    await page.getByLabel('Enseignant de Mathématiques').selectOption({ label: 'Jean-Pierre Mukendi' });

    // With typed input, a way out asks first; declining keeps everything.
    page.once('dialog', (question) => {
      expect(question.type()).toBe('confirm');
      void question.dismiss();
    });
    await page.keyboard.press('Escape');
    await expect(dialog.getByTestId('batch-summary')).toHaveText('1 classe sera créée avec 1 matière');

    await inject(request, { operationName: 'CreateMultipleClasses', delayMs: 2500 });
    await dialog.getByRole('button', { name: 'Créer 1 classe' }).click();
    await expect(dialog.getByRole('button', { name: 'Création en cours...' })).toBeDisabled();
    await expect(dialog.getByRole('button', { name: 'Fermer' })).toBeDisabled();
    await expect(dialog.getByRole('button', { name: 'Annuler' })).toBeDisabled();
    // No question may come up now: nothing is being closed.
    let asked = false;
    page.on('dialog', (question) => {
      asked = true;
      void question.dismiss();
    });
    await tryToLeave(page);
    await dialog.getByRole('button', { name: 'Fermer' }).click({ force: true });
    await expect(dialog).toBeVisible();
    expect(asked).toBe(false);

    await expect(page.getByRole('status').filter({ hasText: /1 classe créée/ })).toBeVisible({
      timeout: 10_000,
    });
    await expect(dialog).toBeHidden();
  });
});
