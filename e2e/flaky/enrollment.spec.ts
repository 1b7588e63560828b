import type { Page } from '@playwright/test';
import { expect, test } from '../support/fixtures';
import { clearInjections, inject, refusal } from './inject';

/** Opens the wizard and fills Noé MWAMBA's identity and class, up to the parent step. */
async function toParentStep(page: Page) {
  await page.getByRole('button', { name: 'Inscrire un élève' }).click();
  const wizard = page.getByRole('dialog', { name: 'Inscription élève' });
  await wizard.getByPlaceholder('KABONGO').fill('MWAMBA');
  await wizard.getByPlaceholder('Jean-Pierre').fill('Noé');
  await wizard.getByLabel('Date naissance').fill('2016-02-01');
  await wizard.getByLabel('Date naissance').blur();
  await wizard.getByRole('button', { name: 'Suivant' }).click();
  await wizard.getByLabel('Cycle').selectOption('PRIMAIRE');
  await wizard.getByLabel('Niveau').selectOption('6EME_PRIMAIRE');
  await wizard.getByRole('combobox', { name: /^Classe/ }).selectOption('A');
  await wizard.getByRole('button', { name: 'Suivant' }).click();
  return wizard;
}

test.describe('enrolment against a refusing service', () => {
  test('a failed parents load shows its reason with "Réessayer", and a new parent with a known phone is offered the existing one', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await inject(request, {
      operationName: 'GetParents',
      times: 0,
      errors: refusal('Base des parents indisponible'),
    });
    await openSignedIn('/students');
    const wizard = await toParentStep(page);

    await wizard.getByPlaceholder('Rechercher par nom ou téléphone...').fill('Kabongo');
    await expect(wizard.getByRole('alert')).toContainText('Erreur: Base des parents indisponible');
    await expect(wizard.getByText('Aucun parent trouvé')).toHaveCount(0);

    await clearInjections(request);
    await wizard.getByRole('button', { name: 'Réessayer' }).click();
    await expect(wizard.getByText('Albert')).toBeVisible();

    await wizard.getByRole('button', { name: /Nouveau parent/ }).click();
    await wizard.getByLabel('Téléphone').fill('+243 820 111 222');
    await wizard.getByLabel('Téléphone').blur();
    await expect(wizard.getByTestId('same-phone-parent')).toContainText('Kabongo');
    await wizard.getByRole('button', { name: 'Choisir ce parent' }).click();
    await expect(wizard.getByTestId('selected-parent')).toBeVisible();
  });

  test('a refused enrolment is named in the wizard, which keeps step 5 and its form while it is sent', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/students');
    const wizard = await toParentStep(page);
    await wizard.getByPlaceholder('Rechercher par nom ou téléphone...').fill('Kabongo');
    await wizard.getByRole('button', { name: /Albert/ }).click();
    await wizard.getByRole('button', { name: 'Suivant' }).click();
    await wizard.getByRole('button', { name: /Paiement différé/ }).click();
    await wizard.getByRole('button', { name: 'Suivant' }).click();
    await expect(wizard.getByTestId('enrollment-step-counter')).toHaveText('5/5');

    await inject(request, {
      operationName: 'EnrollStudent',
      delayMs: 1500,
      errors: refusal('Classe complète pour cette année', 'BAD_USER_INPUT'),
    });
    await wizard.getByRole('button', { name: 'Inscrire' }).click();
    await expect(wizard.getByTitle('Réinitialiser le formulaire')).toBeDisabled();
    await expect(wizard.getByRole('button', { name: /Retour/ })).toBeDisabled();
    await page.keyboard.press('Escape');
    await expect(wizard.getByRole('alert')).toHaveText('Classe complète pour cette année', {
      timeout: 10_000,
    });
    await expect(wizard).toBeVisible();
    await expect(wizard.getByTestId('enrollment-step-counter')).toHaveText('5/5');
    await expect(wizard.getByText('MWAMBA').first()).toBeVisible();
    await expect(wizard.getByRole('button', { name: 'Inscrire' })).toBeEnabled();
  });
});
