import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, adminToken, expect, openStoredSession, test } from './support/fixtures';
import { E2E_API_ORIGIN } from './support/ports';

/** The name of an open primary class of the demo school, read from the service. */
async function openPrimaryClassName(request: APIRequestContext): Promise<string> {
  const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
    headers: { authorization: `Bearer ${await adminToken(request)}` },
    data: {
      query: `query Classes($schoolId: String) { classes(schoolId: $schoolId) { name cycle isActive } }`,
      variables: { schoolId: 'sch-lumiere' },
    },
  });
  const classes = (await res.json()).data.classes as { name: string; cycle: string; isActive: boolean }[];
  const found = classes.find((c) => c.isActive !== false && c.cycle === 'PRIMAIRE');
  expect(found).toBeDefined();
  return found?.name ?? '';
}

async function openStudentsPage(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/students');
  await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
}

/** Opens the edit dialog of Grâce from her profile. */
async function openGraceEdit(page: Page) {
  await page
    .getByTestId('student-card')
    .filter({ hasText: 'Grâce' })
    .getByRole('button', { name: 'Voir le profil' })
    .click();
  const profile = page.getByRole('dialog', { name: /Profil de Grâce/ });
  await expect(profile.getByText('Identité')).toBeVisible();
  await profile.getByRole('button', { name: 'Modifier' }).click();
  return { profile, edit: page.getByRole('dialog', { name: "Modifier l'élève" }) };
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

  test('exports the selection as an Excel workbook and as a printed list', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openStudentsPage(page, request);
    await page.getByRole('button', { name: 'Vue tableau' }).click();
    await page.getByLabel('Tout sélectionner').check();
    const total = Number(await statValue(page, 'Total Élèves').textContent());
    const bar = page.getByRole('toolbar', { name: 'Actions groupées' });
    const exportDialog = page.getByRole('dialog', { name: 'Exporter' });

    await bar.getByRole('button', { name: /Exporter/ }).click();
    const download = page.waitForEvent('download');
    await exportDialog.getByRole('button', { name: 'Confirmer' }).click();
    expect((await download).suggestedFilename()).toBe('liste_eleves.xlsx');
    await expect(exportDialog.getByText(`Liste de ${total} élève(s) exportée en XLSX`)).toBeVisible();
    await expect(exportDialog).toBeHidden();

    await page.getByLabel('Tout sélectionner').check();
    await bar.getByRole('button', { name: /Exporter/ }).click();
    await exportDialog.getByLabel("Format d'export").selectOption('pdf');
    const [sheet] = await Promise.all([
      page.waitForEvent('popup'),
      exportDialog.getByRole('button', { name: 'Confirmer' }).click(),
    ]);
    await expect(sheet.locator('tbody tr')).toHaveCount(total);
    await expect(exportDialog.getByText(`Liste de ${total} élève(s) exportée en PDF`)).toBeVisible();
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
    const { profile, edit } = await openGraceEdit(page);
    await edit.getByLabel('Ville').fill('Lubumbashi');
    await edit.getByLabel('Prénom *').fill('Grâce-Divine');
    await edit.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(edit.getByText('Modifications enregistrées')).toBeVisible();
    await expect(page.getByText('Élève modifié avec succès')).toBeVisible();
    await expect(edit).toBeHidden();
    await expect(profile.getByLabel('Contact')).toContainText('Lubumbashi');
    await profile.getByRole('button', { name: 'Fermer le profil' }).click();
    // The list shows the stored name.
    await expect(page.getByTestId('student-card').filter({ hasText: 'Grâce-Divine' })).toHaveCount(1);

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

  test('clears an emptied optional field for good', async ({ page, request, devService }) => {
    void devService;
    await openStudentsPage(page, request);
    const openEdit = async () => (await openGraceEdit(page)).edit;
    const save = async (edit: ReturnType<Page['getByRole']>, allergies: string) => {
      await edit.getByLabel('Allergies').fill(allergies);
      await edit.getByLabel('Allergies').blur();
      await edit.getByRole('button', { name: 'Enregistrer' }).click();
      await expect(edit.getByText('Modifications enregistrées')).toBeVisible();
      await expect(edit).toBeHidden();
    };
    await save(await openEdit(), 'Pollen');
    await page.getByRole('button', { name: 'Fermer le profil' }).click();
    await save(await openEdit(), '');

    await page.reload();
    const edit = await openEdit();
    await expect(edit.getByLabel('Allergies')).toHaveValue('');
  });

  test('imports three pupils and offers their logins once, on one sheet', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    const className = await openPrimaryClassName(request);
    await openStudentsPage(page, request);
    await page.getByRole('button', { name: 'Importer', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Importer des élèves' });
    // Saved by Excel on Windows: Windows-1252, semicolons.
    const csv = [
      'Nom;Post-nom;Prénom;Sexe;Date naissance;Lieu naissance;Classe;Motif',
      `MBUYI;KAPINGA;Émilie;F;15/03/2016;Lubumbashi;${className};NOUVEAU`,
      `NGOMA;;Hélène;F;02/04/2016;Matadi;${className};NOUVEAU`,
      `KASONGO;;Noël;M;20/12/2016;Kolwezi;${className};TRANSFERT`,
    ].join('\r\n');
    await dialog.getByTestId('import-file-input').setInputFiles({
      name: 'eleves.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(csv, 'latin1'),
    });
    await expect(dialog.getByTestId('import-row')).toHaveCount(3);
    await expect(dialog.getByText('Émilie')).toBeVisible();
    await dialog.getByRole('button', { name: 'Importer 3 élève(s)' }).click();
    await expect(dialog.getByText('Import terminé')).toBeVisible();

    const [sheet] = await Promise.all([
      page.waitForEvent('popup'),
      dialog.getByRole('button', { name: 'Imprimer les identifiants' }).click(),
    ]);
    await expect(sheet.locator('.credential-block')).toHaveCount(3);
    await expect(sheet.locator('.credential-block .name')).toHaveText([
      'MBUYI KAPINGA Émilie',
      'NGOMA Hélène',
      'KASONGO Noël',
    ]);
    const logins = await sheet.locator('.credential-block .field-value:not(.password):not(.code)').allTextContents();
    expect(logins).toHaveLength(3);
    for (const login of logins) expect(login).toMatch(/^\d{10}$/);
    expect(new Set(logins).size).toBe(3);
    await sheet.close();

    // Closed, the sheet is gone: the next opening starts over.
    await dialog.getByRole('button', { name: 'Fermer', exact: true }).click();
    await page.getByRole('button', { name: 'Importer', exact: true }).click();
    await expect(page.getByText('Glissez-déposez votre fichier ici')).toBeVisible();
  });

  test('offers the import template and previews a CSV file', async ({ page, request, devService }) => {
    void devService;
    await openStudentsPage(page, request);
    await page.getByRole('button', { name: 'Importer', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Importer des élèves' });
    const download = page.waitForEvent('download');
    await dialog.getByRole('button', { name: 'Télécharger' }).click();
    expect((await download).suggestedFilename()).toBe('modele_import_eleves.xlsx');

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
