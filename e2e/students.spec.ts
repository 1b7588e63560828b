import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

async function openStudentsPage(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/students');
  await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
}

function statValue(page: Page, label: string) {
  return page.getByTestId('student-stats').locator('div', { hasText: label }).last().locator('p').first();
}

test.describe('students page', () => {
  test('lists, filters and counts the school students', async ({ page, request, devService, pageErrors }) => {
    void devService;
    await openStudentsPage(page, request);
    await expect(page.getByTestId('student-card').first()).toBeVisible();
    await expect(statValue(page, 'En attente')).toHaveText('1');
    const total = Number(await statValue(page, 'Total Élèves').textContent());
    await expect(page.getByTestId('student-count')).toHaveText(`${total} élèves`);

    await page.getByText('Filtres', { exact: true }).click();
    await page.getByLabel('Rechercher').fill('nzuzi');
    await expect(page.getByTestId('student-card')).toHaveCount(1);
    await expect(page.getByText('1 filtre actif')).toBeVisible();
    await page.getByRole('button', { name: 'Réinitialiser', exact: true }).click();
    await expect(page.getByTestId('student-card')).toHaveCount(total);

    await page.getByRole('button', { name: 'Vue tableau' }).click();
    await page.getByLabel('Tout sélectionner').check();
    await expect(page.getByRole('toolbar', { name: 'Actions groupées' })).toBeVisible();
    await expect(page.getByTestId('student-count')).toContainText(`(${total} sélectionnés)`);
    await page.getByRole('button', { name: 'Annuler la sélection' }).click();
    await expect(page.getByRole('toolbar', { name: 'Actions groupées' })).toBeHidden();
    await page.getByRole('button', { name: 'Vue grille' }).click();
    expect(pageErrors).toEqual([]);
  });

  test('validates a pending enrolment from the profile', async ({ page, request, devService }) => {
    void devService;
    await openStudentsPage(page, request);
    const card = page.getByTestId('student-card').filter({ hasText: 'Nzuzi' });
    await card.getByRole('button', { name: 'Voir le profil' }).click();
    const profile = page.getByRole('dialog', { name: /Profil de Ruth/ });
    await expect(profile).toBeVisible();
    await profile.getByRole('button', { name: 'Valider', exact: true }).click();

    const dialog = page.getByRole('dialog', { name: "Valider l'inscription" });
    await expect(dialog).toContainText("Valider l'inscription de Ruth Nzuzi");
    await dialog.getByLabel('Montant (USD) *').fill('50');
    await dialog.getByLabel('Référence *').fill('REC-2025-001');
    await dialog.getByRole('button', { name: "Valider l'inscription" }).click();
    await expect(page.getByText('Inscription validée avec succès')).toBeVisible();
    await expect(statValue(page, 'En attente')).toHaveText('0');
    await expect(page.getByTestId('student-card').filter({ hasText: 'Nzuzi' })).toContainText('Actif');
  });

  test('edits a student from the profile and deletes another', async ({ page, request, devService }) => {
    void devService;
    await openStudentsPage(page, request);
    await page
      .getByTestId('student-card')
      .filter({ hasText: 'Grâce' })
      .getByRole('button', { name: 'Voir le profil' })
      .click();
    const profile = page.getByRole('dialog', { name: /Profil de Grâce/ });
    await expect(profile.getByText('Identité')).toBeVisible();
    await profile.getByRole('button', { name: 'Modifier' }).click();
    const edit = page.getByRole('dialog', { name: "Modifier l'élève" });
    await edit.getByLabel('Ville').fill('Lubumbashi');
    await edit.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(edit.getByText('Modifications enregistrées')).toBeVisible();
    await expect(page.getByText('Élève modifié avec succès')).toBeVisible();
    await expect(edit).toBeHidden();
    await expect(profile.getByLabel('Contact')).toContainText('Lubumbashi');
    await profile.getByRole('button', { name: 'Fermer le profil' }).click();

    const before = await page.getByTestId('student-card').count();
    const card = page.getByTestId('student-card').filter({ hasText: 'Josué' });
    await card.getByRole('button', { name: "Plus d'actions" }).click();
    await card.getByRole('menuitem', { name: 'Supprimer' }).click();
    const confirm = page.getByRole('dialog', { name: 'Confirmer la suppression' });
    await expect(confirm).toContainText("Êtes-vous sûr de vouloir supprimer l'élève Josué Lukusa ?");
    await confirm.getByRole('button', { name: 'Supprimer définitivement' }).click();
    await expect(page.getByText('Élève supprimé avec succès')).toBeVisible();
    await expect(page.getByTestId('student-card')).toHaveCount(before - 1);
  });

  test('offers the import template and previews a CSV file', async ({ page, request, devService }) => {
    void devService;
    await openStudentsPage(page, request);
    await page.getByRole('button', { name: 'Importer', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Importer des élèves' });
    const download = page.waitForEvent('download');
    await dialog.getByRole('button', { name: 'Télécharger' }).click();
    expect((await download).suggestedFilename()).toBe('modele_import_eleves.csv');

    const csv = [
      'Nom,Post-nom,Prénom,Sexe,Date naissance,Lieu naissance,Classe,Motif,Province,École précédente,Adresse',
      'KALALA,,Marie,F,01/01/2013,Goma,Inconnue,NOUVEAU,,,',
    ].join('\n');
    await dialog.getByTestId('import-file-input').setInputFiles({
      name: 'eleves.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(csv),
    });
    await expect(dialog.getByTestId('import-row')).toHaveCount(1);
    await expect(dialog.getByTestId('import-row')).toContainText('Erreur');
    await expect(dialog.getByRole('button', { name: 'Importer 0 élève(s)' })).toBeDisabled();
    await page.keyboard.press('Escape');
    await expect(dialog).toBeHidden();
    await page.getByRole('button', { name: 'Importer', exact: true }).click();
    await expect(page.getByText('Glissez-déposez votre fichier ici')).toBeVisible();
  });
});
