import { readFile } from 'node:fs/promises';
import type { APIRequestContext, Locator, Page } from '@playwright/test';
import { ACCOUNTS, adminToken, expect, openStoredSession, test } from './support/fixtures';
import { E2E_API_ORIGIN } from './support/ports';

async function openReportsPage(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/reports');
  await expect(page.getByRole('heading', { name: 'Bibliothèque des Documents' })).toBeVisible();
}

const cards = (page: Page) => page.getByTestId('document-card');
const count = (page: Page) => page.getByTestId('document-count');
// The total once the first page of the list is on screen (it reads 0 while loading).
const totalOf = async (page: Page) => {
  await expect(cards(page).first()).toBeVisible();
  return Number((await count(page).textContent())?.match(/^(\d+)/)?.[1]);
};

test.describe('reports page', () => {
  test('lists, pages, searches and exports the school documents', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openReportsPage(page, request);
    await expect(count(page)).toHaveText(/^\d+ document\(s\) trouvé\(s\) • Page 1\/2$/);
    await expect(cards(page)).toHaveCount(20);

    await page.getByRole('button', { name: 'Suivant' }).click();
    await expect(count(page)).toContainText('Page 2/2');
    const total = await totalOf(page);
    await expect(page.getByText(`Affichage 21 - ${total} sur ${total} documents`)).toBeVisible();

    await devService.clearRequests();
    await page.getByPlaceholder('Rechercher par élève, numéro...').fill('Circulaire');
    await expect(count(page)).toHaveText('1 document(s) trouvé(s)');
    const bare = cards(page).first();
    await expect(bare).toContainText('Document');
    await expect(bare).toContainText('LETTER_CIRCULAR');
    const searches = (await devService.requests()).filter((r) => r.operationName === 'GetGeneratedDocuments');
    expect(searches.map((r) => r.variables?.input)).toEqual([
      { page: 1, limit: 20, search: 'Circulaire', sortBy: 'createdAt', sortOrder: 'desc' },
    ]);

    await page.getByPlaceholder('Rechercher par élève, numéro...').fill('');
    await page.getByLabel('Type de document').selectOption('CERTIFICATE_ENROLLMENT');
    await expect(cards(page)).toHaveCount(2);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Exporter CSV' }).click(),
    ]);
    expect(download.suggestedFilename()).toMatch(/^documents_\d{4}-\d{2}-\d{2}\.csv$/);
    const bytes = await readFile((await download.path())!);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const lines = bytes.subarray(3).toString('utf8').split('\n');
    expect(lines[0]).toBe(
      'Numéro;Type;Élève;Classe;Période;Année;Statut;Envoyé via Nolka;Date création;Généré par',
    );
    expect(lines).toHaveLength(3);
    expect(lines[1]).toMatch(/^"CERT-\d{4}-\d{4}";"Certificat Scolarité";/);
    expect(pageErrors).toEqual([]);
  });

  test('shows a document and marks it as sent', async ({ page, request, devService }) => {
    await openReportsPage(page, request);
    await page.getByLabel('Statut').selectOption('GENERATED');
    const card = cards(page).first();
    await expect(card).toBeVisible();
    const pupil = (await card.locator('p').first().textContent())!;

    await card.click();
    const details = page.getByRole('dialog', { name: 'Détails du document' });
    await expect(details).toContainText(pupil);
    await expect(details.getByRole('button', { name: 'Envoyer via Nolka' })).toBeVisible();
    await page.keyboard.press('Escape');
    await expect(details).toBeHidden();
    await card.click();
    await details.getByRole('button', { name: 'Fermer' }).click();
    await expect(details).toBeHidden();

    await card.hover();
    await card.getByRole('button', { name: 'Envoyer via Nolka' }).click();
    await expect(page.getByRole('dialog')).toBeHidden();
    await page.getByLabel('Statut').selectOption('SENT');
    await expect(cards(page).filter({ hasText: pupil }).first()).toContainText('Envoyé');

    await devService.inject({ operationName: 'MarkDocumentAsSent', errors: [{ message: 'Envoi refusé' }] });
    await page.getByLabel('Statut').selectOption('DRAFT');
    const alerts: string[] = [];
    page.on('dialog', (d) => {
      alerts.push(d.message());
      void d.accept();
    });
    await cards(page).first().hover();
    await cards(page).first().getByRole('button', { name: 'Envoyer via Nolka' }).click();
    await expect.poll(() => alerts).toEqual(['Erreur: Envoi refusé']);
    await expect(cards(page).first()).toContainText('Brouillon');
  });

  test('generates report cards for chosen pupils of a class', async ({ page, request, devService }) => {
    await openReportsPage(page, request);
    const before = await totalOf(page);
    await page.getByRole('button', { name: 'Générer bulletins' }).click();
    const dialog = page.getByRole('dialog', { name: 'Générer des Bulletins' });
    await dialog.getByLabel('Classe *').selectOption({ label: '6ème Primaire A' });
    await dialog.getByLabel('Période *').selectOption({ label: 'Troisième Trimestre' });
    await expect(dialog.getByLabel('Modèle de bulletin').locator('option').nth(1)).toHaveText(
      'Bulletin Secondaire Lumière (Par défaut)',
    );
    await expect(dialog).toContainText('Tous les 2 élèves seront inclus');
    await dialog.getByRole('button', { name: 'Sélection personnalisée' }).click();
    const rows = dialog.getByRole('listitem');
    await rows.nth(1).click();
    await expect(dialog).toContainText('1 élève(s) sélectionné(s)');
    await expect(dialog).toContainText('1 bulletin(s) à générer');

    await devService.clearRequests();
    await dialog.getByRole('button', { name: 'Générer les bulletins' }).click();
    await expect(dialog).toBeHidden();
    await expect(count(page)).toContainText(`${before + 1} document(s) trouvé(s)`);
    const sent = (await devService.requests()).map((r) => r.operationName);
    expect(sent).toEqual(
      expect.arrayContaining(['GenerateReportCards', 'GetGeneratedDocuments', 'GetDocumentStats']),
    );
    const input = (await devService.requests()).find((r) => r.operationName === 'GenerateReportCards')
      ?.variables?.input;
    expect(input).toEqual({ classId: 'cls-p6a', termId: 'trm-3', studentIds: [expect.any(String)] });

    await page.getByRole('button', { name: 'Statistiques' }).click();
    await expect(page.getByTestId('stats-card').first()).toContainText('Bulletins générés');
    await devService.clearRequests();
    await page.getByRole('button', { name: 'Actualiser' }).click();
    await expect
      .poll(async () => (await devService.requests()).map((r) => r.operationName))
      .toEqual(['RefreshDocumentStats', 'GetDocumentStats']);
  });

  test('a pupil moved into a class on the students page is in its roster when the reports page opens again', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    const navigate = (to: string) =>
      page.evaluate((path) => {
        history.pushState({}, '', path);
        dispatchEvent(new PopStateEvent('popstate'));
      }, to);
    const openRoster = async () => {
      await page.getByRole('button', { name: 'Générer bulletins' }).click();
      const dialog = page.getByRole('dialog', { name: 'Générer des Bulletins' });
      await dialog.getByLabel('Classe *').selectOption({ label: '6ème Primaire A' });
      return dialog;
    };
    await openReportsPage(page, request);
    let dialog = await openRoster();
    await expect(dialog).toContainText('Tous les 2 élèves seront inclus');
    await dialog.getByRole('button', { name: 'Annuler' }).click();
    await expect(dialog).toBeHidden();

    // Daniel moves from 7ème A into 6ème Primaire A, within the same page document.
    await navigate('/students');
    await page
      .getByTestId('student-card')
      .filter({ hasText: 'Daniel' })
      .getByRole('button', { name: 'Voir le profil' })
      .click();
    const profile = page.getByRole('dialog', { name: /Profil de Daniel/ });
    await profile.getByRole('button', { name: 'Modifier' }).click();
    const edit = page.getByRole('dialog', { name: "Modifier l'élève" });
    await edit.getByLabel('Classe', { exact: true }).selectOption({ label: '6ème Primaire A' });
    await edit.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(edit.getByText('Modifications enregistrées')).toBeVisible();
    await expect(edit).toBeHidden();
    await profile.getByRole('button', { name: 'Fermer le profil' }).click();

    await navigate('/reports');
    await expect(page.getByRole('heading', { name: 'Bibliothèque des Documents' })).toBeVisible();
    dialog = await openRoster();
    await expect(dialog).toContainText('Tous les 3 élèves seront inclus');
    await dialog.getByRole('button', { name: 'Sélection personnalisée' }).click();
    await expect(dialog.getByRole('listitem').filter({ hasText: 'Daniel' })).toHaveCount(1);
  });

  test('a period created after the page first opened is offered at the next opening of the dialog', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    const token = await adminToken(request);
    const graphql = async (query: string, variables: object) => {
      const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
        headers: { authorization: `Bearer ${token}` },
        data: { query, variables },
      });
      expect((await res.json()).errors).toBeUndefined();
    };
    await graphql('mutation Drop($id: String!) { deleteTerm(id: $id) { success } }', { id: 'trm-3' });
    const periods = (dialog: Locator) => dialog.getByLabel('Période *').getByRole('option');

    await openReportsPage(page, request);
    await page.getByRole('button', { name: 'Générer bulletins' }).click();
    let dialog = page.getByRole('dialog', { name: 'Générer des Bulletins' });
    await expect(periods(dialog)).toHaveText([
      'Sélectionner une période',
      'Premier Trimestre',
      'Deuxième Trimestre',
    ]);
    await dialog.getByRole('button', { name: 'Annuler' }).click();

    // The calendar's third term is made again meanwhile, elsewhere.
    await graphql('mutation Make($input: CreateTermInput!) { createTerm(input: $input) { id } }', {
      input: {
        name: 'Troisième Trimestre',
        startDate: '2025-04-07',
        endDate: '2025-07-02',
        academicYearId: 'ay-2024',
      },
    });
    await page.getByRole('button', { name: 'Générer bulletins' }).click();
    dialog = page.getByRole('dialog', { name: 'Générer des Bulletins' });
    await expect(periods(dialog)).toHaveCount(4);
    await dialog.getByLabel('Période *').selectOption({ label: 'Troisième Trimestre' });
  });

  test('shows an error panel when the list cannot be loaded', async ({ page, request, devService }) => {
    await devService.inject({ operationName: 'GetGeneratedDocuments', httpStatus: 503 });
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/reports');
    await expect(page.getByText('Erreur de chargement')).toBeVisible();
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(cards(page)).toHaveCount(20);
  });
});
