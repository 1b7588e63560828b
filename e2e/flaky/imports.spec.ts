import { readFileSync } from 'node:fs';
import type { APIRequestContext, Page } from '@playwright/test';
import { expect, test, type OpenSignedIn } from '../support/fixtures';
import { E2E_API_ORIGIN } from '../support/ports';
import { inject } from './inject';

const FIXTURES = new URL('../../web/students/components/import/__fixtures__/', import.meta.url);

// Three pupils of 6ème Primaire A, as a school's secretary types them.
const CSV = [
  'Nom;Post-nom;Prénom;Sexe;Date naissance;Lieu naissance;Classe;Motif',
  'MBUYI;KAPINGA;Émilie;F;15/03/2014;Lubumbashi;6ème Primaire A;NOUVEAU',
  'NGOMA;;Hélène;F;02/04/2014;Matadi;6ème Primaire A;NOUVEAU',
  'KASONGO;;Noël;M;20/12/2014;Kolwezi;6ème Primaire A;TRANSFERT',
].join('\r\n');
const csvFile = { name: 'eleves.csv', mimeType: 'text/csv', buffer: Buffer.from(CSV) };

async function enrolRequests(request: APIRequestContext): Promise<number> {
  const res = await request.get(`${E2E_API_ORIGIN}/__test/requests`);
  const { requests } = (await res.json()) as { requests: { operationName?: string }[] };
  return requests.filter((r) => r.operationName === 'EnrollStudent').length;
}

async function openImport(page: Page, openSignedIn: OpenSignedIn) {
  await openSignedIn('/students');
  await page.getByRole('button', { name: 'Importer', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Importer des élèves' });
  await expect(dialog.getByText('Glissez-déposez votre fichier ici')).toBeVisible({ timeout: 20_000 });
  return dialog;
}

test.describe('imports against a slow service', () => {
  test('a stopped import sends nothing more and shows what was sent', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await inject(request, { operationName: 'EnrollStudent', delayMs: 1_500, times: 0 });
    const dialog = await openImport(page, openSignedIn);
    await dialog.getByTestId('import-file-input').setInputFiles(csvFile);
    await dialog.getByRole('button', { name: 'Importer 3 élève(s)' }).click();
    await expect(dialog.getByText('0 / 3 envoyés')).toBeVisible();

    // Neither Escape, a click outside nor the close button ends it while it sends.
    await page.keyboard.press('Escape');
    await page.mouse.click(8, 8);
    await expect(dialog.getByRole('button', { name: 'Fermer la boîte de dialogue' })).toBeDisabled();
    await expect(dialog.getByTestId('import-progress')).toBeVisible();

    await dialog.getByRole('button', { name: 'Arrêter' }).click();
    await expect(dialog.getByText('Import arrêté')).toBeVisible({ timeout: 10_000 });
    const sent = await enrolRequests(request);
    expect(sent).toBeGreaterThanOrEqual(1);
    expect(sent).toBeLessThan(3);
    await expect(dialog.getByTestId('import-credential-list').getByRole('listitem')).toHaveCount(sent);
    // Nothing more goes once stopped.
    await page.waitForTimeout(2_000);
    expect(await enrolRequests(request)).toBe(sent);

    // The logins were neither printed nor copied: closing asks first.
    await dialog.getByRole('button', { name: 'Fermer', exact: true }).click();
    await dialog.getByRole('button', { name: 'Fermer sans les conserver' }).click();
    await expect(dialog).toBeHidden();

  });

  for (const [name, type] of [
    ['eleves-libreoffice.xls', 'application/vnd.ms-excel'],
    ['eleves-libreoffice-windows-1252.csv', 'text/csv'],
  ] as const) {
    test(`${name}, written by LibreOffice, is read whole`, async ({ page, openSignedIn }) => {
      const dialog = await openImport(page, openSignedIn);
      await dialog.getByTestId('import-file-input').setInputFiles({
        name,
        mimeType: type,
        buffer: readFileSync(new URL(name, FIXTURES)),
      });
      await expect(dialog.getByTestId('import-row')).toHaveCount(3);
      await expect(dialog.getByText('Françoise')).toBeVisible();
      await expect(dialog.getByText('12/05/2014')).toBeVisible();
      await expect(dialog.getByRole('button', { name: 'Importer 3 élève(s)' })).toBeEnabled();
    });
  }

  test('a refused line is named with its reason and the others are sent', async ({ page, request, openSignedIn }) => {
    await inject(request, {
      operationName: 'EnrollStudent',
      delayMs: 500,
      errors: [{ message: 'Classe complète', extensions: { code: 'BAD_USER_INPUT' } }],
    });
    const dialog = await openImport(page, openSignedIn);
    await dialog.getByTestId('import-file-input').setInputFiles(csvFile);
    await dialog.getByRole('button', { name: 'Importer 3 élève(s)' }).click();
    await expect(dialog.getByText('Import terminé')).toBeVisible({ timeout: 15_000 });
    await expect(dialog.getByText('Ligne 2: Classe complète')).toBeVisible();
    await expect(dialog.getByTestId('import-credential-list').getByRole('listitem')).toHaveCount(2);
  });

  test('the same file chosen again, on a slow service, enrols nobody twice', async ({ page, request, openSignedIn }) => {
    await inject(request, { operationName: 'EnrollStudent', delayMs: 400, times: 0 });
    let dialog = await openImport(page, openSignedIn);
    await dialog.getByTestId('import-file-input').setInputFiles(csvFile);
    await dialog.getByRole('button', { name: 'Importer 3 élève(s)' }).click();
    await expect(dialog.getByText('Import terminé')).toBeVisible({ timeout: 15_000 });
    expect(await enrolRequests(request)).toBe(3);
    await dialog.getByRole('button', { name: 'Fermer', exact: true }).click();
    await dialog.getByRole('button', { name: 'Fermer sans les conserver' }).click();
    await expect(dialog).toBeHidden();

    // The same file again: its pupils are recognised as already enrolled and nothing is offered.
    await page.getByRole('button', { name: 'Importer', exact: true }).click();
    dialog = page.getByRole('dialog', { name: 'Importer des élèves' });
    await dialog.getByTestId('import-file-input').setInputFiles(csvFile);
    await expect(dialog.getByTestId('import-row')).toHaveCount(3);
    await expect(dialog.getByRole('button', { name: 'Importer 0 élève(s)' })).toBeDisabled();
    await page.waitForTimeout(1_000);
    expect(await enrolRequests(request)).toBe(3);
  });
});
