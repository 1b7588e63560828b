import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';
import { createMenFirst } from './support/teachers';

async function openTeachersPage(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/teachers');
  await expect(page.getByRole('heading', { name: 'Gestion des Enseignants' })).toBeVisible();
  await expect(page.getByTestId('teacher-card').first()).toBeVisible();
}

function statValue(page: Page, label: string) {
  return page.getByTestId('teacher-stats').locator('div', { hasText: label }).last().locator('p').first();
}

test.describe('teachers page', () => {
  test('lists, searches, filters and switches views', async ({ page, request, devService, pageErrors }) => {
    void devService;
    await openTeachersPage(page, request);
    const cards = page.getByTestId('teacher-card');
    const total = await cards.count();
    expect(total).toBeGreaterThan(1);
    await expect(page.getByTestId('result-count')).toContainText(`${total} enseignant`);
    if (process.env.TEACHERS_SCREENSHOT)
      await page.screenshot({ path: process.env.TEACHERS_SCREENSHOT, fullPage: true });

    await devService.clearRequests();
    const firstName = (await cards.first().locator('h3').textContent()) ?? '';
    const lastName = firstName.split(' ')[0];
    await page.getByLabel('Rechercher').fill(lastName.toLowerCase());
    await expect(cards.first()).toContainText(lastName);
    // The search reaches the service once typing has paused.
    await expect
      .poll(async () =>
        (await devService.requests()).some(
          (r) =>
            r.operationName === 'GetTeachersPageData' &&
            (r.variables?.filter as { search?: string } | undefined)?.search === lastName.toLowerCase(),
        ),
      )
      .toBe(true);
    await page.getByLabel('Effacer la recherche').click();
    await expect(cards).toHaveCount(total);

    await page.getByRole('button', { name: /Filtres/ }).click();
    // The records carry no class tutorship: that filter is offered disabled, with why.
    await expect(page.getByLabel('Titularité')).toBeDisabled();
    await page.getByLabel('Genre').selectOption({ label: 'Masculin' });
    await expect(page.getByTestId('active-filter-count')).toHaveText('1');
    await page.getByRole('button', { name: 'Réinitialiser les filtres' }).click();
    await expect(page.getByTestId('active-filter-count')).toBeHidden();

    await page.getByRole('button', { name: 'Vue tableau' }).click();
    await page.getByLabel('Tout sélectionner').check();
    await expect(page.getByText(`${total} sélectionné(s)`)).toBeVisible();
    await page.getByRole('button', { name: 'Désélectionner tout' }).click();
    await page.getByRole('button', { name: 'Vue liste' }).click();
    await expect(page.getByTestId('teacher-row')).toHaveCount(total);
    await page.getByRole('button', { name: 'Vue grille' }).click();
    expect(pageErrors).toEqual([]);
  });

  test('creates a teacher and shows the credentials once', async ({ page, request, devService }) => {
    void devService;
    await openTeachersPage(page, request);
    const before = Number(await statValue(page, 'Total enseignants').textContent());
    await page.getByRole('button', { name: 'Nouvel enseignant' }).click();
    const form = page.getByRole('dialog', { name: 'Nouvel enseignant' });
    await form.getByRole('button', { name: 'Suivant' }).click();
    await expect(form.getByText('Le prénom est requis')).toBeVisible();

    await form.getByLabel('Nom *', { exact: true }).fill('TSHIMANGA');
    await form.getByLabel('Prénom *').fill('Aline');
    await form.getByLabel('Téléphone *').fill('+243 810 000 111');
    await form.getByLabel('Email').fill('aline.tshimanga@lumiere.cd');
    await form.getByLabel('N° de la voie *').fill('7');
    await form.getByLabel('Nom de la voie *').fill('Avenue du Commerce');
    await form.getByLabel('Commune *').fill('GOMBE');
    await expect(form.getByLabel('Commune *')).toHaveValue('Gombe');
    await form.getByRole('button', { name: 'Suivant' }).click();
    await expect(form.getByText('Étape 2 sur 2')).toBeVisible();
    await form.getByRole('button', { name: "Créer l'enseignant" }).click();

    const credentials = page.getByText('Enseignant créé avec succès!');
    await expect(credentials).toBeVisible();
    await expect(page.getByText(/TSHIMANGA Aline/).first()).toBeVisible();
    await page.getByRole('button', { name: 'Fermer' }).last().click();
    await expect(credentials).toBeHidden();
    await expect(statValue(page, 'Total enseignants')).toHaveText(String(before + 1));
    await page.getByLabel('Rechercher').fill('tshimanga');
    await expect(page.getByTestId('teacher-card')).toHaveCount(1);
  });

  test('edits a teacher and deletes it after confirmation', async ({ page, request, devService }) => {
    void devService;
    await openTeachersPage(page, request);
    const card = page.getByTestId('teacher-card').first();
    const name = (await card.locator('h3').textContent()) ?? '';
    await card.getByRole('button', { name: "Plus d'actions" }).click();
    await card.getByRole('menuitem', { name: 'Modifier' }).click();
    const form = page.getByRole('dialog', { name: "Modifier l'enseignant" });
    await form.getByLabel('Lieu de naissance').fill('Mbandaka');
    await form.getByRole('button', { name: 'Contrat & Spécialité' }).click();
    await form.getByRole('button', { name: 'Mettre à jour' }).click();
    await expect(form).toBeHidden();

    const count = await page.getByTestId('teacher-card').count();
    await card.getByRole('button', { name: "Plus d'actions" }).click();
    await card.getByRole('menuitem', { name: 'Supprimer' }).click();
    await expect(
      page.getByText(`Êtes-vous sûr de vouloir supprimer ${name} ?`, { exact: false }),
    ).toBeVisible();
    await page.getByRole('button', { name: 'Supprimer', exact: true }).click();
    await expect(page.getByTestId('teacher-card')).toHaveCount(count - 1);
    await expect(page.getByRole('heading', { name, exact: true })).toBeHidden();
  });

  test('offers the import template and previews a file', async ({ page, request, devService }) => {
    void devService;
    await openTeachersPage(page, request);
    await page.getByRole('button', { name: 'Importer' }).click();
    const dialog = page.getByRole('dialog', { name: 'Importer des enseignants' });
    const download = page.waitForEvent('download');
    await dialog.getByRole('button', { name: 'Télécharger' }).click();
    expect((await download).suggestedFilename()).toBe('modele_import_enseignants.xlsx');

    const csv = [
      'Nom;Post-nom;Prénom;Sexe;Date naissance;Lieu naissance;Email;Téléphone;Catégorie;Type contrat',
      'KALALA;MBUYI;Rose;F;12/04/1988;Kinshasa;rose.kalala@lumiere.cd;+243 81234 567;ENSEIGNANT_TITULAIRE;CDI',
      'NSIMBA;;Paul;M;01/02/1980;Matadi;paul.nsimba@lumiere.cd;+243 82345 678;ENSEIGNANT_VACATAIRE;VACATAIRE',
      ';;;M;;;;;;',
    ].join('\n');
    await dialog
      .getByTestId('import-file-input')
      .setInputFiles({ name: 'enseignants.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
    await expect(dialog.getByText('3 lignes trouvées')).toBeVisible();
    await expect(dialog.getByTestId('import-summary')).toContainText('2 enseignant(s) seront importés.');
    await dialog.getByRole('button', { name: 'Importer 2 enseignant(s)' }).click();
    await expect(dialog.getByText('Importés avec succès')).toBeVisible();
    const [sheet] = await Promise.all([
      page.waitForEvent('popup'),
      dialog.getByRole('button', { name: 'Imprimer les identifiants' }).click(),
    ]);
    await expect(sheet.locator('.teacher')).toHaveCount(2);
    await expect(sheet.locator('.teacher .box .value')).toHaveCount(4);
    await sheet.close();
    await dialog.getByRole('button', { name: 'Terminer' }).click();
    await page.getByLabel('Rechercher').fill('rose.kalala');
    await expect(page.getByTestId('teacher-card')).toHaveCount(1);
  });

  test('loads the next pages while a page filter hides every loaded teacher', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await createMenFirst(request, 21);
    await openTeachersPage(page, request);
    const cards = page.getByTestId('teacher-card');
    await expect(cards.first()).toContainText('AABA');
    await page.getByRole('button', { name: /Filtres/ }).click();
    await page.getByLabel('Genre').selectOption({ label: 'Féminin' });
    await expect(cards.first()).toBeVisible();
    const shown = await cards.count();
    expect(shown).toBeGreaterThan(0);
    for (const text of await cards.allTextContents()) expect(text).not.toContain('AABA');
    await expect(page.getByText('Aucun enseignant trouvé')).toHaveCount(0);
  });

  test('opens the profile and the timetable of a teacher', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    void devService;
    await openTeachersPage(page, request);
    const card = page.getByTestId('teacher-card').first();
    await card.getByRole('button', { name: 'Voir le profil' }).click();
    await expect(page.getByText('Profil enseignant')).toBeVisible();
    await page.getByRole('button', { name: 'Fermer' }).first().click();
    await expect(page.getByText('Profil enseignant')).toBeHidden();

    await card.getByRole('button', { name: "Voir l'emploi du temps" }).click();
    const overlay = page.getByRole('dialog', { name: /Emploi du temps de/ });
    await expect(overlay.getByText(/Emploi du temps - /)).toBeVisible();
    await overlay.getByRole('button', { name: 'Fermer', exact: true }).last().click();
    await expect(overlay).toBeHidden();
    expect(pageErrors).toEqual([]);
  });
});
