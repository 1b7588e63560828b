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
