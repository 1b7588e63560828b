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

  test('a regeneration under way keeps its mark when another card is pressed, and that one sends nothing', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openSignedIn('/parents');
    await page.getByTestId('parent-card-par-2').click();
    const profile = page.getByRole('dialog', { name: /Profil de Mbala Solange/ });
    await profile.getByRole('tab', { name: /Accès/ }).click();
    const first = profile.getByTestId('credential-card-STUDENT-stu-1');
    const second = profile.getByTestId('credential-card-STUDENT-stu-3');
    await expect(second.getByRole('button', { name: /Régénérer le mot de passe/ })).toBeEnabled();

    await inject(request, { operationName: 'RegenerateCredentials', delayMs: 2500 });
    await devService.clearRequests();
    await first.getByRole('button', { name: /Régénérer le mot de passe/ }).click();
    await expect(first.getByText('Régénération...')).toBeVisible();
    await second.getByRole('button', { name: /Régénérer le mot de passe/ }).click();
    await expect(first.getByText('Régénération...')).toBeVisible();

    await expect(first.getByTestId('provisional-credential-student')).toBeVisible({ timeout: 10_000 });
    await expect(second.getByTestId('provisional-credential-student')).toHaveCount(0);
    const sent = (await devService.requests()).filter((r) => r.operationName === 'RegenerateCredentials');
    expect(sent.map((r) => (r.variables as { input: { entityId: string } }).input.entityId)).toEqual([
      'stu-1',
    ]);
  });
});
