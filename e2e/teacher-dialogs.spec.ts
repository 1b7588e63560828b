import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

/**
 * Stands in for the native shell's HTTP and opener plug-ins: the page's
 * requests are made from the test process, as the native side would make
 * them, and opened addresses are recorded.
 */
async function installNativeBridge(page: Page, request: APIRequestContext) {
  const fetched: { url: string; headers: Record<string, string> }[] = [];
  await page.exposeFunction('__e2eNativeGet', async (url: string) => {
    fetched.push({ url, headers: {} });
    const res = await request.get(url);
    return {
      status: res.status(),
      statusText: res.statusText(),
      headers: Object.entries(res.headers()),
      body: (await res.body()).toString('base64'),
    };
  });
  await page.addInitScript(() => {
    type Answer = { status: number; statusText: string; headers: [string, string][]; body: string };
    const win = window as unknown as {
      __e2eNativeGet: (url: string) => Promise<Answer>;
      __e2eOpened: string[];
      __BELVAREN__: unknown;
    };
    const requests = new Map<number, string>();
    const bodies = new Map<number, string>();
    let next = 1;
    win.__e2eOpened = [];
    win.__BELVAREN__ = {
      listen: async () => () => {},
      invoke: async (cmd: string, args: Record<string, unknown>) => {
        if (cmd === 'plugin:http|fetch') {
          const config = args.clientConfig as { url: string; method: string; headers: unknown[] };
          if (config.method !== 'GET' || config.headers.length > 0) throw new Error('unexpected request');
          requests.set(next, config.url);
          return next++;
        }
        if (cmd === 'plugin:http|fetch_send') {
          const answer = await win.__e2eNativeGet(requests.get(args.rid as number)!);
          bodies.set(next, answer.body);
          return {
            status: answer.status,
            statusText: answer.statusText,
            url: '',
            headers: answer.headers,
            rid: next++,
          };
        }
        if (cmd === 'plugin:http|fetch_read_body')
          return { data: bodies.get(args.rid as number) ?? '', done: true };
        if (cmd === 'plugin:opener|open_url') {
          win.__e2eOpened.push(args.url as string);
          return null;
        }
        throw new Error(`unknown command ${cmd}`);
      },
    };
  });
  return {
    fetched,
    opened: () => page.evaluate(() => (window as unknown as { __e2eOpened: string[] }).__e2eOpened),
  };
}

async function openTeacherProfile(page: Page, request: APIRequestContext, lastName: string) {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/teachers');
  const card = page.getByRole('article').filter({ hasText: lastName }).first();
  await card.getByRole('button', { name: 'Voir le profil' }).click();
  const profile = page.getByRole('dialog', { name: 'Profil enseignant' });
  await expect(profile).toBeVisible();
  return profile;
}

test.describe('teacher profile and document viewer', () => {
  test('reads a stored PDF page by page and an image, fetched once', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    test.slow();
    void devService;
    const bridge = await installNativeBridge(page, request);
    const profile = await openTeacherProfile(page, request, 'Mukendi');
    await expect(profile.getByTestId('document-row')).toHaveCount(3);

    const diploma = profile.getByTestId('document-row').filter({ hasText: 'Licence en Mathématiques.pdf' });
    await diploma.getByRole('button', { name: 'Voir le document' }).click();
    const viewer = page.getByRole('dialog', { name: 'Licence en Mathématiques.pdf' });
    await expect(viewer.getByText('sur 2')).toBeVisible();
    await expect(viewer.locator('canvas').first()).toBeVisible();
    await expect(viewer.getByText('En cache')).toBeVisible();
    await viewer.getByRole('button', { name: 'Page suivante (→)' }).click();
    await expect(viewer.getByRole('textbox', { name: 'Page' })).toHaveValue('2');
    await expect(viewer.getByRole('button', { name: 'Page suivante (→)' })).toBeDisabled();
    await page.keyboard.press('+');
    await expect(viewer.getByTestId('zoom-level').first()).toHaveText('125%');
    await viewer.getByRole('button', { name: 'Vue miniatures' }).click();
    await expect(viewer.getByText('Page 1', { exact: true })).toBeVisible();
    await page.screenshot({ path: test.info().outputPath('viewer-thumbnails.png') });
    await page.keyboard.press('Escape');
    await expect(viewer).toBeHidden();
    await expect(profile).toBeVisible();

    // Reopened within the half hour: shown from memory, no second request.
    await diploma.getByRole('button', { name: 'Voir le document' }).click();
    await expect(viewer.getByText('sur 2')).toBeVisible();
    await page.keyboard.press('Escape');

    const card = profile.getByTestId('document-row').filter({ hasText: "Carte d'électeur.png" });
    await expect(card).toContainText('Expire bientôt');
    await card.getByRole('button', { name: 'Voir le document' }).click();
    const imageViewer = page.getByRole('dialog', { name: "Carte d'électeur.png" });
    await expect(imageViewer.getByRole('img', { name: "Carte d'électeur.png" })).toBeVisible();
    await expect(imageViewer.getByRole('button', { name: 'Réinitialiser' })).toBeVisible();
    await page.screenshot({ path: test.info().outputPath('viewer-image.png') });
    await imageViewer.getByRole('button', { name: 'Fermer (Échap)' }).click();

    expect(bridge.fetched.map((f) => f.url.split('/').pop())).toEqual([
      'licence-mathematiques.pdf',
      'carte-electeur.png',
    ]);
    expect(pageErrors).toEqual([]);
  });

  test('downloads a document and marks it', async ({ page, request, devService }) => {
    void devService;
    await installNativeBridge(page, request);
    const profile = await openTeacherProfile(page, request, 'Mukendi');
    const contract = profile.getByTestId('document-row').filter({ hasText: 'Contrat CDI signé.pdf' });
    const download = page.waitForEvent('download');
    await contract.getByRole('button', { name: 'Télécharger' }).click();
    expect((await download).suggestedFilename()).toBe('Contrat CDI signé.pdf');
    await expect(contract.getByRole('button', { name: 'Téléchargé !' })).toBeVisible();
    await expect(contract.getByRole('button', { name: 'Télécharger' })).toBeVisible({ timeout: 4000 });
  });

  test('without the native shell a document shows the download error and opens in a new window', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    const profile = await openTeacherProfile(page, request, 'Mukendi');
    const diploma = profile.getByTestId('document-row').filter({ hasText: 'Licence en Mathématiques.pdf' });
    await diploma.getByRole('button', { name: 'Voir le document' }).click();
    const viewer = page.getByRole('dialog', { name: 'Licence en Mathématiques.pdf' });
    await expect(viewer.getByRole('alert')).toHaveText('Erreur de téléchargement: Native bridge unavailable');
    const popup = page.waitForEvent('popup');
    await viewer
      .getByRole('alert')
      .locator('..')
      .getByRole('button', { name: 'Ouvrir dans le navigateur' })
      .click();
    expect((await popup).url()).toContain('licence-mathematiques.pdf');
  });

  test('issues a new provisional password once and forgets it on closing', async ({
    page,
    request,
    devService,
  }) => {
    const profile = await openTeacherProfile(page, request, 'Mukendi');
    await profile.getByRole('tab', { name: 'Accès' }).click();
    await expect(profile.getByTestId('access-login-id')).toHaveText(/^\d{10}$/);
    const loginId = await profile.getByTestId('access-login-id').textContent();
    await devService.clearRequests();
    await profile.getByRole('button', { name: 'Générer un nouveau mot de passe' }).click();
    await expect(profile.getByTestId('access-password')).toHaveText(/^\d{6}$/);
    await expect(profile.getByTestId('access-login-id')).toHaveText(loginId!);
    await expect(profile.getByRole('button', { name: 'Imprimer les identifiants' })).toBeEnabled();
    const operations = (await devService.requests()).map((r) => r.operationName);
    expect(operations).toEqual(['RegenerateTeacherCredentials', 'GetTeacherAccessInfo']);
    await page.screenshot({ path: test.info().outputPath('profile-access.png') });

    await profile.getByRole('tab', { name: 'Infos générales' }).click();
    await profile.getByRole('tab', { name: 'Accès' }).click();
    await expect(profile.getByTestId('access-password')).toBeVisible();

    await profile.getByRole('button', { name: 'Fermer' }).click();
    await expect(profile).toBeHidden();
    await page
      .getByRole('article')
      .filter({ hasText: 'Mukendi' })
      .first()
      .getByRole('button', { name: 'Voir le profil' })
      .click();
    await profile.getByRole('tab', { name: 'Accès' }).click();
    await expect(profile.getByText(/n'est visible qu'au moment de sa génération/)).toBeVisible();
    await expect(profile.getByTestId('access-password')).toHaveCount(0);
    await expect(profile.getByTestId('regeneration-wait')).toBeVisible();
  });

  test("shows a teacher's week", async ({ page, request, devService }) => {
    void devService;
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/teachers');
    const card = page.getByRole('article').filter({ hasText: 'Ilunga' }).first();
    await card.getByRole('button', { name: "Voir l'emploi du temps" }).click();
    const view = page.getByTestId('teacher-schedule-view');
    await expect(view.getByText('Emploi du temps - Ilunga Mbuyi Patrick')).toBeVisible();
    await expect(view.getByText('Pause', { exact: true })).toHaveCount(6);
    await view.getByRole('button', { name: 'Jour', exact: true }).click();
    await expect(view.getByText('Pause déjeuner')).toBeVisible();
    await view.getByRole('button', { name: 'Semaine suivante' }).click();
    await expect(view.getByText(/^Semaine du \d+ \S+ au \d+ \S+$/)).toBeVisible();
  });
});
