import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

async function openTemplates(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/reports');
  await page
    .getByRole('navigation', { name: 'Onglets des bulletins' })
    .getByRole('button', { name: 'Modèles' })
    .click();
  await expect(page.getByRole('heading', { name: 'Modèles de Bulletins' })).toBeVisible();
  await expect(page.getByText('3 modèle(s) disponible(s)')).toBeVisible();
}

const card = (page: Page, name: string) => page.getByRole('article', { name, exact: true });
const editor = (page: Page) => page.getByRole('dialog', { name: /modèle/ });

// A stand-in for the desktop shell's bridge: answers every preview with a
// one-page PDF and records what it was asked.
async function installFakeBridge(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const pdf =
      '%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj 2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj ' +
      '3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF';
    const calls: { cmd: string; args: { templateName: string; jsonData: string } }[] = [];
    (window as unknown as { __previewCalls: typeof calls }).__previewCalls = calls;
    (window as unknown as { __BELVAREN__: unknown }).__BELVAREN__ = {
      invoke: (cmd: string, args: { templateName: string; jsonData: string }) => {
        calls.push({ cmd, args });
        return new Promise((resolve) => setTimeout(() => resolve(btoa(pdf)), 50));
      },
      listen: () => Promise.resolve(() => {}),
    };
  });
}

const previewCalls = (page: Page) =>
  page.evaluate(() =>
    (
      window as unknown as {
        __previewCalls: { cmd: string; args: { templateName: string; jsonData: string } }[];
      }
    ).__previewCalls.map((c) => ({
      cmd: c.cmd,
      templateName: c.args.templateName,
      data: JSON.parse(c.args.jsonData),
    })),
  );

test.describe('report-card designer', () => {
  test('lists the templates and creates one from the primary official design', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    void devService;
    await openTemplates(page, request);
    await expect(page.getByRole('article')).toHaveCount(5);
    await expect(
      card(page, 'Bulletin Secondaire Lumière').getByText('Par défaut', { exact: true }),
    ).toBeVisible();
    await expect(
      card(page, 'Bulletin Secondaire Lumière').getByRole('button', { name: 'Supprimer' }),
    ).toHaveCount(0);
    await expect(card(page, 'Bulletin Primaire Lumière')).toContainText('1 classe(s) assignée(s)');
    await page.screenshot({ path: 'test-results-designer/templates.png', fullPage: true });

    await card(page, 'Design Officiel RDC — Primaire').click();
    await expect(editor(page).getByLabel('Nom du modèle *')).toHaveValue('Bulletin Officiel RDC — Primaire');
    await expect(editor(page).getByText('Officiel RDC — Primaire (3 trimestres)')).toBeVisible();
    // Outside the desktop shell there is no PDF, only the hint.
    await expect(
      editor(page).getByText("Sélectionnez un design officiel RDC pour voir l'aperçu PDF"),
    ).toBeVisible();
    await expect(editor(page)).toContainText(
      'PaysRépublique Démocratique du CongoDemocratic Republic of the Congo',
    );
    await page.screenshot({ path: 'test-results-designer/editor.png' });

    await devService.clearRequests();
    await editor(page).getByRole('button', { name: 'Créer le modèle' }).click();
    await expect(editor(page)).toBeHidden();
    await expect(page.getByText('4 modèle(s) disponible(s)')).toBeVisible();
    await expect(card(page, 'Bulletin Officiel RDC — Primaire')).toContainText('Officiel RDC Primaire');
    const sent = (await devService.requests()).map((r) => r.operationName);
    expect(sent).toEqual(expect.arrayContaining(['CreateReportCardTemplate', 'GetReportCardTemplates']));
    expect(pageErrors).toEqual([]);
  });

  test('edits the scope of a template, makes another the default and deletes a third', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openTemplates(page, request);
    await card(page, 'Bulletin Compétences Humanités').getByRole('button', { name: 'Modifier' }).click();
    await expect(editor(page).getByText('Modifier le modèle')).toBeVisible();
    await expect(editor(page).getByLabel('Format')).toHaveValue('COMPETENCY');
    await editor(page).getByLabel('Nom du modèle *').fill('Compétences Humanités 2025');
    await editor(page).getByLabel('Toutes les classes').check();
    await editor(page).getByRole('button', { name: 'Enregistrer les modifications' }).click();
    await expect(editor(page)).toBeHidden();
    await expect(card(page, 'Compétences Humanités 2025')).toContainText('Appliqué à toutes les classes');

    page.once('dialog', (d) => {
      expect(d.message()).toBe('Définir "Bulletin Primaire Lumière" comme modèle par défaut ?');
      void d.accept();
    });
    await card(page, 'Bulletin Primaire Lumière').getByRole('button', { name: 'Définir par défaut' }).click();
    await expect(
      card(page, 'Bulletin Primaire Lumière').getByText('Par défaut', { exact: true }),
    ).toBeVisible();
    await expect(
      card(page, 'Bulletin Secondaire Lumière').getByText('Par défaut', { exact: true }),
    ).toHaveCount(0);

    page.once('dialog', (d) => void d.accept());
    await card(page, 'Compétences Humanités 2025').getByRole('button', { name: 'Supprimer' }).click();
    await expect(card(page, 'Compétences Humanités 2025')).toHaveCount(0);
    await expect(page.getByText('2 modèle(s) disponible(s)')).toBeVisible();
  });

  test('previews the PDF through the native bridge and zooms it full screen', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await installFakeBridge(page);
    await openTemplates(page, request);
    await page.getByRole('button', { name: 'Nouveau modèle' }).click();
    const frame = editor(page).getByTitle('Aperçu bulletin PDF');
    // An object URL: the desktop engine shows no PDF from a data URL in a frame.
    await expect(frame).toHaveAttribute('src', /^blob:.+#toolbar=0&navpanes=0&scrollbar=0$/);
    const first = await previewCalls(page);
    expect(first.map((c) => [c.cmd, c.templateName])).toEqual([
      ['preview_bulletin_pdf', 'bulletin-secondaire'],
      ['preview_bulletin_pdf', 'bulletin-primaire'],
    ]);
    expect(Object.keys(first[0].data).slice(-2)).toEqual(['primaryColor', 'accentColor']);

    await editor(page).getByRole('textbox', { name: 'Principale', exact: true }).fill('#123456');
    await expect.poll(async () => (await previewCalls(page)).length).toBe(3);
    expect((await previewCalls(page))[2].data.primaryColor).toBe('#123456');
    await page.screenshot({ path: 'test-results-designer/preview.png' });

    await editor(page).getByRole('button', { name: 'Plein écran' }).click();
    const view = page.getByRole('dialog', { name: 'Aperçu plein écran' });
    await expect(view).toContainText('Aperçu du bulletin - Nouveau modèle');
    await view.getByTitle('Dézoomer').click();
    await expect(view.getByTestId('zoom-value')).toHaveText('90%');
    await page.keyboard.press('Escape');
    await expect(view).toBeHidden();
    await expect(editor(page)).toBeVisible();
  });
});
