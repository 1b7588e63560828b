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

    await expect(dialog.getByRole('alert')).toHaveText('Référence de paiement déjà enregistrée', {
      timeout: 10_000,
    });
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
    // The password on its way would be lost with the panel: neither Escape nor a tab leaves it.
    await page.keyboard.press('Escape');
    await expect(profile).toBeVisible();
    await expect(profile.getByRole('tab', { name: /Aperçu/ })).toBeDisabled();
    await expect(profile.getByRole('button', { name: 'Fermer', exact: true })).toBeDisabled();
    await second.getByRole('button', { name: /Régénérer le mot de passe/ }).click();
    await expect(first.getByText('Régénération...')).toBeVisible();

    await expect(first.getByTestId('provisional-credential-student')).toBeVisible({ timeout: 10_000 });
    await expect(second.getByTestId('provisional-credential-student')).toHaveCount(0);
    await expect(profile.getByRole('tab', { name: /Aperçu/ })).toBeEnabled();
    const sent = (await devService.requests()).filter((r) => r.operationName === 'RegenerateCredentials');
    expect(sent.map((r) => (r.variables as { input: { entityId: string } }).input.entityId)).toEqual([
      'stu-1',
    ]);
    await page.keyboard.press('Escape');
    await expect(profile).toBeHidden();
  });

  test('a refused parent edit is named in the dialog, which stays open over what was typed', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/parents');
    const card = page.getByTestId('parent-card-par-1');
    await card.hover();
    await card.getByRole('button', { name: 'Actions' }).click();
    await card.getByRole('menuitem', { name: /Modifier/ }).click();
    const form = page.getByRole('dialog', { name: 'Modifier le parent' });
    await form.getByLabel(/Prénom/).fill('Albertine');

    const cases = [
      { errors: refusal('Téléphone déjà utilisé par un autre parent', 'BAD_USER_INPUT') },
      { httpStatus: 200, body: { data: { updateParent: { success: false, error: 'Parent archivé' } } } },
    ];
    for (const [rule, reason] of [
      [cases[0], 'Erreur: Téléphone déjà utilisé par un autre parent'],
      [cases[1], 'Erreur: Parent archivé'],
    ] as const) {
      await inject(request, { operationName: 'UpdateParent', delayMs: 1500, ...rule });
      await form.getByRole('button', { name: /^Modifier$/ }).click();
      await expect(form.getByRole('button', { name: /Enregistrement/ })).toBeDisabled();
      await page.keyboard.press('Escape');
      await expect(form).toBeVisible();
      await expect(form.getByRole('alert')).toHaveText(reason, { timeout: 10_000 });
      await expect(form.getByLabel(/Prénom/)).toHaveValue('Albertine');
    }
    await expect(page.getByText('Parent modifié avec succès')).toHaveCount(0);
    await expect(card).not.toContainText('Albertine');
  });

  test('a refused deletion of a pupil is named in its confirmation, which stays open', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/students');
    const card = page.getByTestId('student-card').filter({ hasText: 'Josué' });
    await card.getByRole('button', { name: "Plus d'actions" }).click();
    await card.getByRole('menuitem', { name: 'Supprimer' }).click();
    const confirm = page.getByRole('dialog', { name: 'Confirmer la suppression' });

    await inject(request, {
      operationName: 'DeleteStudent',
      delayMs: 1500,
      errors: refusal('Élève lié à des paiements', 'FORBIDDEN'),
    });
    await confirm.getByRole('button', { name: 'Supprimer définitivement' }).click();
    await page.keyboard.press('Escape');
    await expect(confirm.getByRole('alert')).toHaveText('Erreur: Élève lié à des paiements', {
      timeout: 10_000,
    });
    await expect(confirm).toBeVisible();
    await expect(page.getByText('Élève supprimé avec succès')).toHaveCount(0);

    await confirm.getByRole('button', { name: 'Annuler' }).click();
    await expect(card).toBeVisible();
    await card.getByRole('button', { name: "Plus d'actions" }).click();
    await card.getByRole('menuitem', { name: 'Supprimer' }).click();
    await expect(confirm.getByRole('alert')).toHaveCount(0);
  });
});
