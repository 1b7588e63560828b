import { expect, test } from '../support/fixtures';
import { inject, refusal } from './inject';

test.describe('students forms against a slow, refusing service', () => {
  test('the enrolment validation stays open while it runs; its refusal keeps the payment typed', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/students');
    const card = page.getByTestId('student-card').filter({ hasText: 'Nzuzi' });
    await card.getByRole('button', { name: 'Voir le profil' }).click();
    await page
      .getByRole('dialog', { name: /Profil de Ruth/ })
      .getByRole('button', { name: 'Valider', exact: true })
      .click();
    const dialog = page.getByRole('dialog', { name: "Valider l'inscription" });
    await dialog.getByLabel('Montant (USD) *').fill('50');
    await dialog.getByLabel('Référence *').fill('REC-2025-001');

    await inject(request, {
      operationName: 'ValidateEnrollment',
      delayMs: 2500,
      errors: refusal('Référence de paiement déjà enregistrée', 'BAD_USER_INPUT'),
    });
    await dialog.getByRole('button', { name: "Valider l'inscription" }).click();
    await page.keyboard.press('Escape');
    await expect(dialog.getByRole('button', { name: 'Annuler' })).toBeDisabled();
    await expect(dialog.getByLabel('Référence *')).toBeDisabled();
    await expect(dialog).toBeVisible();

    await expect(page.getByText('Référence de paiement déjà enregistrée')).toBeVisible({ timeout: 10_000 });
    await expect(dialog).toBeVisible();
    await expect(dialog.getByLabel('Montant (USD) *')).toHaveValue('50');
    await expect(dialog.getByLabel('Référence *')).toHaveValue('REC-2025-001');
    await expect(dialog.getByRole('button', { name: "Valider l'inscription" })).toBeEnabled();
  });
});
