import type { APIRequestContext, Page } from '@playwright/test';
import {
  ACCOUNTS,
  expect,
  openStoredSession,
  test,
  type DevService,
  type OpenSignedIn,
} from '../support/fixtures';
import { goInApp, playOtherSchool } from '../support/otherSchool';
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

interface Fixtures {
  page: Page;
  request: APIRequestContext;
  devService: DevService;
  openSignedIn: OpenSignedIn;
}

/**
 * Opens /students, where `open` prepares the work and hands back how to start it; its first
 * request is answered slowly, the session expires meanwhile and the next account signs in; then
 * that first answer comes. Gives the next account's authorization.
 */
async function answeredInNextSession(
  { page, request, devService, openSignedIn }: Fixtures,
  rule: { operationName: string; times?: number },
  open: (page: Page) => Promise<() => Promise<void>>,
): Promise<string> {
  await page.clock.install();
  await openSignedIn('/students');
  const send = await open(page);
  await inject(request, { ...rule, delayMs: 2500 });
  await devService.clearRequests();
  const answered = page.waitForResponse(isOperation(rule.operationName));
  await send();
  await expect.poll(async () => (await sent(devService, rule.operationName)).length).toBe(1);
  await letSessionExpire(page);
  const nextAccount = await nextAccountSignsIn(page);
  await answered;
  // What the answer sets off (a further request, a notice) comes as soon as it is read.
  await page.waitForTimeout(1000);
  return nextAccount;
}

// Two pupils of 6ème Primaire A.
const CSV = [
  'Nom;Post-nom;Prénom;Sexe;Date naissance;Lieu naissance;Classe;Motif',
  'ILUNGA;;Béatrice;F;09/01/2014;Kananga;6ème Primaire A;NOUVEAU',
  'TSHISEKEDI;MUAMBA;Arnold;M;30/06/2014;Mbuji-Mayi;6ème Primaire A;NOUVEAU',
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
    what: 'an import of two pupils',
    operationName: 'EnrollStudent',
    start: async (page) => {
      await page.getByRole('button', { name: 'Importer', exact: true }).click();
      const dialog = page.getByRole('dialog', { name: 'Importer des élèves' });
      await dialog
        .getByTestId('import-file-input')
        .setInputFiles({ name: 'eleves.csv', mimeType: 'text/csv', buffer: Buffer.from(CSV) });
      return () => dialog.getByRole('button', { name: 'Importer 2 élève(s)' }).click();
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
      const fixtures = { page, request, devService, openSignedIn };
      const nextAccount = await answeredInNextSession(fixtures, { operationName, times: 0 }, start);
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
    const fixtures = { page, request, devService, openSignedIn };
    await answeredInNextSession(fixtures, { operationName: 'DeleteStudent' }, async () => {
      const card = page.getByTestId('student-card').filter({ hasText: 'Josué' });
      await card.getByRole('button', { name: "Plus d'actions" }).click();
      await card.getByRole('menuitem', { name: 'Supprimer' }).click();
      const confirm = page.getByRole('dialog', { name: 'Confirmer la suppression' });
      return () => confirm.getByRole('button', { name: 'Supprimer définitivement' }).click();
    });
    await expect(page.getByText('Élève supprimé avec succès')).toHaveCount(0);
  });
});

test.describe('a save answered after the session ended', () => {
  test("reaches nothing of the next session: the other school's subjects page shows its own refusal, not the subject", async ({
    page,
    request,
    devService,
  }) => {
    await page.clock.install();
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/matieres');
    await expect(page.getByTestId('subject-card').first()).toBeVisible({ timeout: 20_000 });
    await page.getByRole('button', { name: 'Nouvelle matière' }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Nouvelle matière' });
    await dialog.getByLabel('Nom de la matière *').fill('Astronomie');
    await dialog.getByRole('button', { name: 'Primaire', exact: true }).click();
    await inject(request, { operationName: 'CreateSubject', delayMs: 8000 });
    const answered = page.waitForResponse(isOperation('CreateSubject'));
    await dialog.getByRole('button', { name: 'Créer la matière' }).click();
    await expect.poll(async () => (await sent(devService, 'CreateSubject')).length).toBe(1);

    await letSessionExpire(page);
    // The next account, of another school whose lists are refused: what shows can only be the last session's.
    await playOtherSchool(page, 'refused');
    await page.getByLabel('Admin ID').fill(ACCOUNTS.admin.adminId);
    await page.getByLabel('Mot de passe', { exact: true }).fill(ACCOUNTS.admin.password);
    await page.getByLabel('Mot de passe', { exact: true }).press('Enter');
    await expect(page).toHaveURL(/\/dashboard$/);
    await goInApp(page, '/matieres');
    await expect(page.getByText('Erreur de chargement')).toBeVisible();
    const askedAfter: string[] = [];
    page.on('request', (r) => {
      if (!r.url().endsWith('/graphql')) return;
      const name = (r.postDataJSON() as { operationName?: string } | null)?.operationName;
      if (name) askedAfter.push(name);
    });
    await answered;
    await page.waitForTimeout(1000);

    await expect(page.getByText('Astronomie')).toHaveCount(0);
    await expect(page.getByText('Erreur de chargement')).toBeVisible();
    await expect(page.getByText('Matière créée avec succès')).toHaveCount(0);
    // Its answer did not ask the list again as the next account.
    expect(askedAfter.filter((name) => name === 'GetSubjectsPaginated')).toEqual([]);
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
