import type { Page } from '@playwright/test';
import { expect, test } from '../support/fixtures';
import { clearInjections, inject, refusal } from './inject';

async function openTeacherProfile(page: Page, lastName: string) {
  const card = page.getByRole('article').filter({ hasText: lastName }).first();
  await expect(card).toBeVisible({ timeout: 20_000 });
  await card.getByRole('button', { name: 'Voir le profil' }).click();
  const profile = page.getByRole('dialog', { name: 'Profil enseignant' });
  await expect(profile).toBeVisible();
  return profile;
}

test.describe('teachers against a slow or refusing service', () => {
  test('refused documents and access are named in the profile with Réessayer, not read as none', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/teachers');
    await inject(request, {
      operationName: 'GetTeacherDocuments',
      times: 0,
      errors: refusal('Dossier du personnel verrouillé'),
    });
    await inject(request, {
      operationName: 'GetTeacherAccessInfo',
      times: 0,
      httpStatus: 503,
      body: {},
    });
    const profile = await openTeacherProfile(page, 'Mukendi');
    const documents = profile.getByRole('alert').filter({ hasText: 'Documents non chargés' });
    await expect(documents).toContainText('Erreur: Dossier du personnel verrouillé');
    await expect(profile.getByText('Aucun document')).toHaveCount(0);

    await profile.getByRole('tab', { name: 'Accès' }).click();
    await expect(profile.getByRole('alert')).toContainText('Service injoignable — vérifiez la connexion');
    await expect(profile.getByText('Non disponible')).toHaveCount(0);
    await expect(profile.getByRole('button', { name: /Génération/ })).toHaveCount(0);

    await clearInjections(request);
    await profile.getByRole('button', { name: 'Réessayer' }).click();
    await expect(profile.getByTestId('access-login-id')).toHaveText(/^\d{10}$/);
    await profile.getByRole('tab', { name: 'Infos générales' }).click();
    await profile.getByRole('button', { name: 'Réessayer' }).click();
    await expect(profile.getByTestId('document-row').first()).toBeVisible();
  });

  test("a refused read of a teacher's week is named with Réessayer, not shown as a free week", async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/teachers');
    await inject(request, {
      operationName: 'GetTeacherScheduleSlots',
      times: 0,
      errors: refusal('Emploi du temps en cours de publication'),
    });
    const card = page.getByTestId('teacher-card').filter({ hasText: 'Ilunga' }).first();
    await expect(card).toBeVisible({ timeout: 20_000 });
    await card.getByRole('button', { name: "Voir l'emploi du temps" }).click();
    const view = page.getByTestId('teacher-schedule-view');
    await expect(view.getByRole('alert')).toContainText(
      'Emploi du temps non chargé. Erreur: Emploi du temps en cours de publication',
    );
    await expect(view.locator('[data-slot-type]')).toHaveCount(0);

    await clearInjections(request);
    await view.getByRole('button', { name: 'Réessayer' }).click();
    await expect(view.locator('[data-slot-type]')).toHaveCount(2);
    await expect(view.getByRole('alert')).toHaveCount(0);
  });

  test("a refused deletion of a selection names the service's reason in its confirmation, and the list keeps the teachers", async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/teachers');
    await expect(page.getByTestId('teacher-card').first()).toBeVisible({ timeout: 20_000 });
    await page
      .getByLabel(/^Sélectionner .*Ilunga/)
      .first()
      .check();
    await page
      .getByLabel(/^Sélectionner .*Kalala/)
      .first()
      .check();
    // Neither archived nor deleted: the service refuses both, with its reason.
    for (const operationName of ['ArchiveTeacher', 'DeleteTeacher'])
      await inject(request, {
        operationName,
        times: 0,
        errors: refusal('Enseignant titulaire de classe'),
      });
    await page.getByRole('button', { name: 'Actions', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Supprimer' }).click();
    await page.getByRole('button', { name: 'Supprimer 2 enseignant(s)' }).click();
    await expect(
      page.getByText('0 enseignant(s) supprimé(s), 2 échec(s). Enseignant titulaire de classe'),
    ).toBeVisible({ timeout: 10_000 });
    // Said in the confirmation, which stays over the two teachers kept.
    await expect(page.getByRole('button', { name: 'Supprimer 2 enseignant(s)' })).toBeVisible();
    await page.getByRole('button', { name: 'Annuler' }).click();
    await expect(page.getByText('Enseignant titulaire de classe')).toHaveCount(0);
    await expect(page.getByTestId('teacher-card').filter({ hasText: 'Kalala' })).toHaveCount(1);
    await expect(page.getByTestId('teacher-card').filter({ hasText: 'Ilunga' })).toHaveCount(1);
  });
});
