import type { Page } from '@playwright/test';
import { ACCOUNTS, expect, test, type DevService } from '../support/fixtures';
import { inject } from './inject';

test.describe.configure({ timeout: 60_000 });

const isOperation = (name: string) => (response: { request(): { postDataJSON(): unknown } }) =>
  (response.request().postDataJSON() as { operationName?: string } | null)?.operationName === name;

/** The session runs out while the page waits: 17 idle minutes bring the warning, 3 more end it. */
async function letSessionExpire(page: Page) {
  await page.clock.fastForward('17:00');
  await expect(page.getByRole('alertdialog', { name: 'Session inactive' })).toBeVisible();
  await page.clock.fastForward('03:00');
  await expect(page).toHaveURL(/\/login$/);
  // Back to the service's time: the next account's tokens must not read as expired.
  await page.clock.setSystemTime(Date.now());
}

/** The next account signs in on the sign-in page the expiry left, in the same document. */
async function nextAccountSignsIn(page: Page): Promise<string> {
  await page.getByLabel('Admin ID').fill(ACCOUNTS.staff.adminId);
  await page.getByLabel('Mot de passe', { exact: true }).fill(ACCOUNTS.staff.password);
  // From the keyboard: under the test's clock the warning's fade-out never ends over the page.
  await page.getByLabel('Mot de passe', { exact: true }).press('Enter');
  await expect(page).toHaveURL(/\/students$/);
  await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
  return `Bearer ${await page.evaluate(() => localStorage.getItem('token'))}`;
}

async function sent(devService: DevService, operationName: string) {
  return (await devService.requests()).filter((r) => r.operationName === operationName);
}

const CSV = [
  'Nom;Post-nom;Prénom;Sexe;Date naissance;Lieu naissance;Classe;Motif',
  'MBUYI;KAPINGA;Émilie;F;15/03/2014;Lubumbashi;6ème Primaire A;NOUVEAU',
  'NGOMA;;Hélène;F;02/04/2014;Matadi;6ème Primaire A;NOUVEAU',
  'KASONGO;;Noël;M;20/12/2014;Kolwezi;6ème Primaire A;TRANSFERT',
].join('\r\n');

/** Work that sends one request per pupil: each case opens it, and `start` sends the first. */
const ONE_PER_PUPIL: ReadonlyArray<{
  what: string;
  operationName: string;
  start: (page: Page) => Promise<() => Promise<void>>;
}> = [
  {
    what: 'a class change of several pupils',
    operationName: 'UpdateStudent',
    start: async (page) => {
      await page.getByRole('button', { name: 'Vue tableau' }).click();
      await page.getByLabel('Tout sélectionner').check();
      await page
        .getByRole('toolbar', { name: 'Actions groupées' })
        .getByRole('button', { name: /Changer de classe/ })
        .click();
      const dialog = page.getByRole('dialog', { name: 'Changer de classe' });
      await dialog.getByLabel('Nouvelle classe').selectOption({ index: 1 });
      return () => dialog.getByRole('button', { name: 'Confirmer' }).click();
    },
  },
  {
    what: 'an import of three pupils',
    operationName: 'EnrollStudent',
    start: async (page) => {
      await page.getByRole('button', { name: 'Importer', exact: true }).click();
      const dialog = page.getByRole('dialog', { name: 'Importer des élèves' });
      await dialog
        .getByTestId('import-file-input')
        .setInputFiles({ name: 'eleves.csv', mimeType: 'text/csv', buffer: Buffer.from(CSV) });
      return () => dialog.getByRole('button', { name: 'Importer 3 élève(s)' }).click();
    },
  },
];

test.describe('a request on its way when the session ends', () => {
  for (const { what, operationName, start } of ONE_PER_PUPIL) {
    test(`${what} stops there: nothing more goes, least of all as the next account`, async ({
      page,
      request,
      devService,
      openSignedIn,
    }) => {
      await page.clock.install();
      await openSignedIn('/students');
      const send = await start(page);

      await inject(request, { operationName, times: 0, delayMs: 2500 });
      await devService.clearRequests();
      const firstAnswer = page.waitForResponse(isOperation(operationName));
      await send();
      await expect.poll(async () => (await sent(devService, operationName)).length).toBe(1);

      await letSessionExpire(page);
      const nextAccount = await nextAccountSignsIn(page);
      await firstAnswer;
      // Work that went on would send the next pupil as soon as the answer is read.
      await page.waitForTimeout(1000);

      const requests = await sent(devService, operationName);
      expect(requests.filter((r) => r.authorization === nextAccount)).toEqual([]);
      expect(requests).toHaveLength(1);
    });
  }

  test('a deletion answered after the session ended is not announced to the next account', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await page.clock.install();
    await openSignedIn('/students');
    const card = page.getByTestId('student-card').filter({ hasText: 'Josué' });
    await card.getByRole('button', { name: "Plus d'actions" }).click();
    await card.getByRole('menuitem', { name: 'Supprimer' }).click();
    const confirm = page.getByRole('dialog', { name: 'Confirmer la suppression' });

    await inject(request, { operationName: 'DeleteStudent', delayMs: 2500 });
    await devService.clearRequests();
    const answered = page.waitForResponse(isOperation('DeleteStudent'));
    await confirm.getByRole('button', { name: 'Supprimer définitivement' }).click();
    await expect.poll(async () => (await sent(devService, 'DeleteStudent')).length).toBe(1);

    await letSessionExpire(page);
    await nextAccountSignsIn(page);
    await answered;
    await page.waitForTimeout(500);
    await expect(page.getByText('Élève supprimé avec succès')).toHaveCount(0);
  });
});

test.describe('staff permissions against a slow service', () => {
  test('after the change is stored, the dialog stays shut to input until the list is read again', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openSignedIn('/staff');
    const card = page.getByTestId('staff-card').first();
    await card.getByRole('button', { name: 'Permissions' }).click();
    const dialog = page.getByRole('dialog', { name: /Permissions de/ });
    await dialog.getByRole('button', { name: 'Bulletins' }).click();

    await inject(request, { operationName: 'UpdateStaffPermissions', delayMs: 800 });
    await inject(request, { operationName: 'SchoolStaffUsers', delayMs: 2500 });
    await devService.clearRequests();
    await dialog.getByRole('button', { name: 'Enregistrer' }).dblclick();
    await expect(page.getByText('Permissions mises à jour')).toBeVisible();
    // The list is still on its way: the dialog shows the choice as it was sent.
    await expect(dialog.getByRole('button', { name: 'Enregistrement...' })).toBeDisabled();
    await expect(dialog.getByRole('button', { name: 'Bulletins' })).toBeDisabled();
    await expect(dialog.getByRole('button', { name: 'Annuler' })).toBeDisabled();
    await expect(dialog).toBeHidden({ timeout: 10_000 });
    expect(await sent(devService, 'UpdateStaffPermissions')).toHaveLength(1);
  });
});
