import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

async function openRegister(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/attendance');
  await page.getByRole('tab', { name: /Discipline/ }).click();
  await expect(page.getByRole('heading', { name: 'Registre disciplinaire', level: 2 })).toBeVisible();
}

const card = (page: Page, text: string) => page.getByTestId('incident-card').filter({ hasText: text });

test.describe('discipline register', () => {
  test('lists, filters and moves incidents through the workflow', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openRegister(page, request);
    await expect(page.getByTestId('incident-card')).toHaveCount(7);
    // Reporters by name: a teacher's account, and the signed-in administrator's own.
    await expect(card(page, 'Salle 3')).toContainText('Signalé par Marie-Claire Tshibanda');
    await expect(card(page, 'Entrée principale')).not.toContainText('Signalé par usr-admin');

    await page.getByLabel('Rechercher').fill('LUKUSA');
    await expect(page.getByTestId('incident-card')).toHaveCount(2);
    await page.getByLabel('Rechercher').fill('');
    await page.getByLabel('Gravité').selectOption('3');
    await expect(page.getByTestId('incident-card')).toHaveCount(1);
    await page.getByLabel('Gravité').selectOption('ALL');
    await page.getByRole('button', { name: 'Kanban' }).click();
    await expect(page.getByTestId('board-column-SANCTIONED').getByTestId('incident-chip')).toHaveCount(1);
    await page.getByRole('button', { name: 'Liste' }).click();

    const insolence = card(page, 'Salle 7');
    await expect(insolence).toContainText('En analyse');
    await devService.clearRequests();
    await insolence.getByRole('button', { name: 'Valider' }).click();
    await expect(insolence).toContainText('Validé');
    await expect(insolence.getByRole('button', { name: 'Valider' })).toHaveCount(0);

    await insolence.getByRole('button', { name: 'Notifier les parents' }).click();
    await expect(insolence.getByText('Parents non notifiés')).toHaveCount(0);
    const sent = (await devService.requests()).filter((item) => item.operationName === 'NotifyParent');
    expect(sent).toHaveLength(1);
    expect(sent[0].variables).toMatchObject({ input: { channel: 'NOLKA' } });
    expect(pageErrors).toEqual([]);
  });

  test('reports an incident through the form', async ({ page, request, devService }) => {
    await openRegister(page, request);
    await page.getByRole('button', { name: 'Signaler un incident' }).click();
    await page.getByRole('button', { name: /Soumettre l'incident/ }).click();
    await expect(page.getByText('Veuillez sélectionner un élève')).toBeVisible();
    await expect(page.getByText('La description doit contenir au moins 20 caractères')).toBeVisible();

    await page.getByLabel('Élève concerné *').selectOption('stu-3');
    await page.getByRole('button', { name: /^Vol/ }).click();
    await expect(page.getByTestId('director-notice')).toContainText('Niveau 3');
    await expect(page.getByTestId('sanction-suggestion')).toContainText('Exclusion 1 jour');
    await page.getByLabel('Description détaillée *').fill('Téléphone d’un camarade pris dans son sac.');
    await page.getByPlaceholder('Nom du témoin...').fill('Daniel');
    await page.getByPlaceholder('Nom du témoin...').press('Enter');
    await devService.clearRequests();
    await page.getByRole('button', { name: /Soumettre l'incident/ }).click();

    await expect(page.getByRole('heading', { name: 'Signaler un incident' })).toBeHidden();
    await expect(page.getByTestId('incident-card')).toHaveCount(8);
    await expect(card(page, 'Esther Nsimba Mbala')).toContainText('Vol');
    const created = (await devService.requests()).find(
      (item) => item.operationName === 'CreateDisciplineIncident',
    );
    const input = (created?.variables as { input: Record<string, unknown> }).input;
    expect(input).toMatchObject({
      studentId: 'stu-3',
      classId: 'cls-7a',
      severity: 3,
      witnesses: ['Daniel'],
    });
    expect(input).not.toHaveProperty('location');
    expect(input).not.toHaveProperty('evidenceUrls');
  });

  test('stores the evidence of a report and opens it again from the incident', async ({
    page,
    request,
    devService,
  }) => {
    await openRegister(page, request);
    await page.getByRole('button', { name: 'Signaler un incident' }).click();
    await page.getByLabel('Élève concerné *').selectOption('stu-3');
    await page.getByLabel('Description détaillée *').fill('Vitre de la salle 4 brisée avec un ballon.');
    const png = Buffer.from(
      'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
      'base64',
    );
    const pdf = Buffer.from(
      '%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj 2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj ' +
        '3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF',
    );
    await page.getByTestId('evidence-input').setInputFiles([
      { name: 'vitre.png', mimeType: 'image/png', buffer: png },
      { name: 'constat.pdf', mimeType: 'application/pdf', buffer: pdf },
    ]);
    await devService.clearRequests();
    await page.getByRole('button', { name: /Soumettre l'incident/ }).click();
    await expect(page.getByRole('heading', { name: 'Signaler un incident' })).toBeHidden();

    const received = await devService.requests();
    const uploads = received.filter((item) => (item as { path?: string }).path === '/api/upload');
    expect(uploads).toHaveLength(2);
    const created = received.find((item) => item.operationName === 'CreateDisciplineIncident');
    const urls = (created?.variables as { input: { evidenceUrls: string[] } }).input.evidenceUrls;
    expect(urls).toHaveLength(2);
    for (const url of urls) expect(url).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/files\/schools\/[0-9a-f]{24}\//);

    await card(page, 'Vitre de la salle 4').getByRole('button', { name: 'Voir les détails' }).click();
    const details = page.getByRole('dialog', { name: "Détails de l'incident" });
    await details.getByRole('button', { name: 'vitre.png' }).click();
    const viewer = page.getByRole('dialog', { name: 'vitre.png' });
    await expect(viewer.getByRole('img', { name: 'vitre.png' })).toBeVisible();
    await viewer.getByRole('button', { name: 'Fermer (Échap)' }).click();
    await details.getByRole('button', { name: 'constat.pdf' }).click();
    await expect(page.getByRole('dialog', { name: 'constat.pdf' }).getByText('sur 1')).toBeVisible();
  });

  test('keeps a sanction the service refuses for an incident not yet validated', async ({
    page,
    request,
    devService,
  }) => {
    await openRegister(page, request);
    await card(page, 'Salle 7').getByRole('button', { name: 'Voir les détails' }).click();
    const details = page.getByRole('dialog', { name: "Détails de l'incident" });
    await expect(details).toContainText("L'incident doit être validé avant d'être sanctionné.");
    await details.getByRole('button', { name: 'Appliquer une sanction' }).click();

    const dialog = page.getByRole('dialog', { name: 'Appliquer une sanction' });
    await dialog.getByLabel('Motif / Description').fill('Insolence envers le professeur');
    await devService.clearRequests();
    await dialog.getByRole('button', { name: /Appliquer la sanction/ }).click();
    await expect(dialog.getByRole('alert')).toHaveText("L'incident doit être validé avant d'être sanctionné");
    await expect(dialog.getByLabel('Motif / Description')).toHaveValue('Insolence envers le professeur');
    expect(
      (await devService.requests()).filter((item) => item.operationName === 'IssueSanction'),
    ).toHaveLength(1);
  });

  test('issues a sanction and activates it', async ({ page, request, devService }) => {
    void devService;
    await openRegister(page, request);
    await card(page, 'Laboratoire').getByRole('button', { name: 'Voir les détails' }).click();
    const details = page.getByRole('dialog', { name: "Détails de l'incident" });
    await details.getByRole('button', { name: 'Appliquer une sanction' }).click();

    let dialog = page.getByRole('dialog', { name: 'Appliquer une sanction' });
    await expect(dialog.getByRole('button', { pressed: true })).toContainText('Convocation parent');
    await dialog.getByRole('button', { name: /^Mesure réparatrice/ }).click();
    await dialog.getByLabel('Motif / Description').fill('Réparer la table du laboratoire');
    await dialog.getByLabel('Description de la mesure réparatrice').fill('Poncer et vernir la table');
    await dialog.getByRole('button', { name: /Appliquer la sanction/ }).click();
    await expect(dialog).toBeHidden();

    await page
      .getByRole('dialog', { name: "Détails de l'incident" })
      .getByRole('button', { name: 'Appliquer une sanction' })
      .click();
    dialog = page.getByRole('dialog', { name: 'Gestion de la sanction' });
    await expect(dialog.getByTestId('status-badge')).toHaveText('En attente');
    await expect(dialog.getByLabel('Description de la mesure réparatrice')).toHaveValue(
      'Poncer et vernir la table',
    );
    // Nothing would store an edit of an issued sanction's description.
    await expect(dialog.getByLabel('Motif / Description')).toHaveValue('Réparer la table du laboratoire');
    await expect(dialog.getByLabel('Motif / Description')).toBeDisabled();
    await dialog.getByRole('button', { name: 'Activer' }).click();
    await expect(dialog.getByTestId('status-badge')).toHaveText('En cours');
    await expect(dialog.getByRole('button', { name: 'Marquer terminée' })).toBeVisible();
  });

  test('holds the scheduled council and records its decision', async ({ page, request, devService }) => {
    void devService;
    await openRegister(page, request);
    await card(page, 'Couloir du bâtiment B').getByRole('button', { name: 'Voir les détails' }).click();
    await page
      .getByRole('dialog', { name: "Détails de l'incident" })
      .getByRole('button', { name: 'Conseil de discipline' })
      .click();

    const dialog = page.getByRole('dialog', { name: 'Conseil de discipline' });
    await expect(dialog.getByTestId('status-badge')).toHaveText('Programmé');
    await expect(dialog.getByTestId('quorum-confirmed')).toHaveText('Quorum: 2/2 confirmés');
    await dialog.getByRole('button', { name: /Commencer la délibération/ }).click();
    await expect(dialog.getByTestId('status-badge')).toHaveText('En cours');
    await expect(dialog.getByTestId('quorum-banner')).toHaveText('Quorum non atteint (0/2 requis)');

    for (const id of ['cand-director', 'cand-discipline'])
      await dialog.getByTestId(`participant-${id}`).getByRole('button', { name: 'Présent' }).click();
    await expect(dialog.getByTestId('quorum-banner')).toHaveText('Quorum atteint (2/2)');
    await dialog.getByRole('button', { name: /^Exclusion 1 semaine/ }).click();
    await dialog.getByPlaceholder('Exposé des motifs...').fill('Harcèlement établi par les témoignages.');
    await dialog.getByRole('button', { name: /Enregistrer la décision/ }).click();

    await expect(dialog.getByTestId('status-badge')).toHaveText('Terminé');
    await expect(dialog).toContainText('Exclusion 1 semaine');
    await expect(dialog).toContainText('Harcèlement établi par les témoignages.');
  });
});
