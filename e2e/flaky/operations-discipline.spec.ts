import type { Page } from '@playwright/test';
import { expect, test, type OpenSignedIn } from '../support/fixtures';
import { clearInjections, inject, refusal } from './inject';

async function openRegister(page: Page, openSignedIn: OpenSignedIn): Promise<void> {
  await openSignedIn('/attendance');
  await page.getByRole('tab', { name: /Discipline/ }).click({ timeout: 20_000 });
  await expect(page.getByTestId('incident-card').first()).toBeVisible({ timeout: 20_000 });
}

const card = (page: Page, text: string) => page.getByTestId('incident-card').filter({ hasText: text });

test.describe('discipline dialogs over an incident whose record is still on its way', () => {
  test.slow();

  test('a sanctioned incident read slowly shows its stored sanction, never a form to issue another', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openRegister(page, openSignedIn);
    await inject(request, { operationName: 'GetDisciplineIncident', delayMs: 2500 });
    await card(page, 'Salle 3').getByRole('button', { name: 'Voir les détails' }).click();
    await page
      .getByRole('dialog', { name: "Détails de l'incident" })
      .getByRole('button', { name: 'Appliquer une sanction' })
      .click();
    // While it loads: a dialog that says so, with nothing to fill in or send.
    const waiting = page.getByRole('dialog', { name: 'Sanction' });
    await expect(waiting.getByRole('status')).toHaveText("Chargement de l'incident...");
    await expect(page.getByRole('dialog', { name: 'Appliquer une sanction' })).toHaveCount(0);
    await expect(page.getByRole('button', { name: /Appliquer la sanction/ })).toHaveCount(0);
    const managed = page.getByRole('dialog', { name: 'Gestion de la sanction' });
    await expect(managed).toBeVisible({ timeout: 10_000 });
    await expect(managed.getByLabel('Motif / Description')).toBeDisabled();
  });

  test('a refused read of the incident names the reason with Réessayer, and Réessayer brings the council', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openRegister(page, openSignedIn);
    await inject(request, {
      operationName: 'GetDisciplineIncident',
      times: 0,
      errors: refusal('Dossier disciplinaire verrouillé', 'FORBIDDEN'),
    });
    await card(page, 'Couloir du bâtiment B').getByRole('button', { name: 'Voir les détails' }).click();
    await devService.clearRequests();
    await page
      .getByRole('dialog', { name: "Détails de l'incident" })
      .getByRole('button', { name: 'Conseil de discipline' })
      .click();
    const dialog = page.getByRole('dialog', { name: 'Conseil de discipline' });
    await expect(dialog.getByRole('alert')).toContainText('Erreur: Dossier disciplinaire verrouillé');
    await expect(dialog.getByRole('button', { name: /Programmer/ })).toHaveCount(0);
    await clearInjections(request);
    await dialog.getByRole('button', { name: 'Réessayer' }).click();
    await expect(dialog.getByTestId('status-badge')).toHaveText('Programmé', { timeout: 10_000 });
    expect(
      (await devService.requests()).filter((r) => r.operationName === 'ScheduleDisciplineCouncil'),
    ).toHaveLength(0);
  });
});

test.describe('incident report refused or slow after its evidence was stored', () => {
  test.slow();

  test('the retry reuses the stored evidence, sends only what was not stored, and the form stays while sent', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openRegister(page, openSignedIn);
    await page.getByRole('button', { name: 'Signaler un incident' }).click();
    await page.getByLabel('Élève concerné *').selectOption({ index: 1 });
    await page.getByLabel('Description détaillée *').fill('Vitre de la salle 4 brisée avec un ballon.');
    const evidence = page.getByTestId('evidence-input');
    await evidence.setInputFiles([
      { name: 'vitre.png', mimeType: 'image/png', buffer: Buffer.from('png') },
      { name: 'constat.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4') },
    ]);
    await devService.clearRequests();
    const submit = page.getByRole('button', { name: /Soumettre l'incident/ });
    const form = page.locator('section', {
      has: page.getByRole('heading', { name: 'Signaler un incident' }),
    });

    // Refused, then the link lost: both after the evidence was stored.
    await inject(request, {
      operationName: 'CreateDisciplineIncident',
      errors: refusal('Registre disciplinaire verrouillé'),
    });
    await submit.click();
    await expect(form.getByRole('alert')).toContainText('Registre disciplinaire verrouillé');
    await inject(request, {
      operationName: 'CreateDisciplineIncident',
      httpStatus: 502,
      body: 'Bad Gateway',
    });
    await submit.click();
    await expect(form.getByRole('alert')).not.toContainText('Registre disciplinaire verrouillé');
    await expect(form.getByRole('alert')).toBeVisible();

    // One more file added before the retry, which the service takes slowly: the form cannot be
    // closed meanwhile, since the report would still be stored.
    await evidence.setInputFiles([
      { name: 'photo2.png', mimeType: 'image/png', buffer: Buffer.from('png2') },
    ]);
    await inject(request, { operationName: 'CreateDisciplineIncident', delayMs: 2000 });
    await submit.click();
    await expect(form.getByRole('button', { name: 'Annuler' })).toBeDisabled();
    await expect(form.getByRole('button', { name: 'Fermer' })).toBeDisabled();
    await expect(page.getByRole('heading', { name: 'Signaler un incident' })).toBeHidden({ timeout: 10_000 });

    const received = await devService.requests();
    const uploads = received.filter((item) => (item as { path?: string }).path === '/api/upload');
    expect(uploads).toHaveLength(3);
    const creates = received.filter((item) => item.operationName === 'CreateDisciplineIncident');
    const urls = creates.map(
      (item) => (item.variables as { input: { evidenceUrls?: string[] } }).input.evidenceUrls ?? [],
    );
    expect(urls).toHaveLength(3);
    expect(urls[1]).toEqual(urls[0]);
    expect(urls[2].slice(0, 2)).toEqual(urls[0]);
    expect(urls[2]).toHaveLength(3);
  });
});
