import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, SESSION_KEYS, storedKeys, test } from './support/fixtures';
import { E2E_API_ORIGIN } from './support/ports';

const REFRESH_DOCUMENT = `mutation RefreshToken($refreshToken: String!) {
  refreshToken(refreshToken: $refreshToken) { accessToken refreshToken } }`;

const LOGIN_DOCUMENT = `mutation LoginSchool($adminId: String!, $password: String!) {
  loginSchool(input: { adminId: $adminId, password: $password }) {
    accessToken refreshToken user { id email role schoolId allowedPages } } }`;

interface LoggedRequest {
  method?: string;
  path?: string;
  operationName: string | null;
  variables: Record<string, unknown> | null;
  authorization: string | null;
}

async function requests(request: APIRequestContext): Promise<LoggedRequest[]> {
  return (await (await request.get(`${E2E_API_ORIGIN}/__test/requests`)).json()).requests;
}

async function resetWithTokenLifetime(request: APIRequestContext, seconds: number) {
  expect(
    (await request.post(`${E2E_API_ORIGIN}/__test/reset`, { data: { accessTokenTtlSeconds: seconds } })).ok(),
  ).toBe(true);
}

const isRefresh = (r: LoggedRequest) =>
  r.path === '/graphql' && typeof r.variables?.refreshToken === 'string';

// The file helpers are not on any page yet: they are bundled on their own,
// pointed at the run's service, and loaded into a page of the application's
// origin that does not start the application (so no refresher runs beside them).
let helpers = '';

test.beforeAll(async () => {
  const dir = resolve('e2e/.output/session-lifetime');
  mkdirSync(dir, { recursive: true });
  const entry = resolve(dir, 'entry.ts');
  writeFileSync(
    entry,
    [
      `export { authenticatedFetch } from ${JSON.stringify(resolve('web/app/files/authenticatedFetch.ts'))};`,
      `export * from ${JSON.stringify(resolve('web/app/files/fileTransfer.ts'))};`,
      `export { cacheManager } from ${JSON.stringify(resolve('web/app/cache/CacheManager.ts'))};`,
    ].join('\n'),
  );
  const { build } = await import('vite');
  const result = await build({
    configFile: false,
    logLevel: 'warn',
    define: { __API_URL__: JSON.stringify(`${E2E_API_ORIGIN}/graphql`) },
    build: {
      write: false,
      minify: false,
      lib: { entry, formats: ['iife'], name: 'SessionLifetime', fileName: 'helpers' },
    },
  });
  const output = Array.isArray(result) ? result[0] : result;
  helpers = (output as { output: Array<{ code?: string }> }).output[0].code ?? '';
  expect(helpers).toContain('authenticatedFetch');
});

/** A page of the application's origin without the application, holding the stored session. */
async function helperPage(page: Page, session: { accessToken: string; refreshToken: string; user: unknown }) {
  await page.goto('/e2e-no-app.txt');
  await page.evaluate((s) => {
    localStorage.setItem('token', s.accessToken);
    localStorage.setItem('refreshToken', s.refreshToken);
    localStorage.setItem('user', JSON.stringify(s.user));
    localStorage.setItem('school', JSON.stringify({ id: 'sch-lumiere' }));
  }, session);
  await page.addScriptTag({ content: helpers });
}

async function signInThroughApi(request: APIRequestContext) {
  const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
    data: { operationName: 'LoginSchool', query: LOGIN_DOCUMENT, variables: ACCOUNTS.admin },
  });
  return (await res.json()).data.loginSchool as { accessToken: string; refreshToken: string; user: unknown };
}

interface UploadDescriptor {
  file: Blob;
  fileName: string;
  folder: string;
}

/** What the bundle puts on the page (the helpers' own types live with the web code). */
interface Helpers {
  uploadFile(upload: UploadDescriptor): Promise<Response>;
  schoolImageUpload(image: Blob, kind: 'logo' | 'seal'): UploadDescriptor;
  readUploadAnswer(response: Response): Promise<{ url: string | null; message: string | null }>;
  downloadFile(url: string): Promise<Blob>;
  imageAsDataUrl(url: string): Promise<string>;
  cacheManager: { set(key: string, value: unknown): Promise<void> };
}

declare global {
  interface Window {
    SessionLifetime: Helpers;
  }
}

/** Uploads a small PNG as the school's logo from the page; gives the status and the answer. */
function uploadLogo(page: Page) {
  return page.evaluate(async () => {
    const h = window.SessionLifetime;
    const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]);
    const response = await h.uploadFile(h.schoolImageUpload(new Blob([png]), 'logo'));
    return { status: response.status, answer: await h.readUploadAnswer(response) };
  });
}

test.describe('session lifetime', () => {
  test('a token close to expiry is refreshed at start, and the refresh token rotates', async ({
    page,
    request,
  }) => {
    await resetWithTokenLifetime(request, 120);
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/dashboard');
    await expect(page.getByRole('complementary', { name: 'Navigation principale' })).toBeVisible();

    await expect.poll(async () => (await requests(request)).filter(isRefresh).length).toBe(1);
    const [refresh] = (await requests(request)).filter(isRefresh);
    expect(refresh.operationName).toBe('RefreshToken');
    const sentToken = refresh.variables!.refreshToken as string;
    await expect.poll(() => page.evaluate(() => localStorage.getItem('refreshToken'))).not.toBe(sentToken);

    // The old refresh token is spent; the new pair works.
    const replay = await request.post(`${E2E_API_ORIGIN}/graphql`, {
      data: {
        operationName: 'RefreshToken',
        query: REFRESH_DOCUMENT,
        variables: { refreshToken: sentToken },
      },
    });
    expect((await replay.json()).errors[0].message).toBe('Invalid refresh token');
    const token = await page.evaluate(() => localStorage.getItem('token'));
    await request.delete(`${E2E_API_ORIGIN}/__test/requests`);
    await page.reload();
    // Still under 5 minutes left: the start refreshes again, and the school query waits for that pair.
    await expect
      .poll(async () => (await requests(request)).some((r) => r.operationName === 'GetCurrentSchool'))
      .toBe(true);
    const sent = await requests(request);
    const school = sent.find((r) => r.operationName === 'GetCurrentSchool')!;
    expect(sent.indexOf(sent.find(isRefresh)!)).toBeLessThan(sent.indexOf(school));
    await expect.poll(() => page.evaluate(() => localStorage.getItem('token'))).not.toBe(token);
    const renewed = await page.evaluate(() => localStorage.getItem('token'));
    expect(school.authorization).toBe(`Bearer ${renewed}`);
  });

  test('a refresh token declared expired signs the user out', async ({ page, request, devService }) => {
    await resetWithTokenLifetime(request, 120);
    await devService.inject({
      operationName: 'RefreshToken',
      errors: [{ message: 'Refresh token expired', extensions: { code: 'UNAUTHENTICATED' } }],
    });
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/dashboard');

    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByRole('button', { name: 'Se connecter' })).toBeVisible();
    for (const key of SESSION_KEYS) expect(await storedKeys(page)).not.toContain(key);
  });

  test('an upload with an expired token refreshes once and is sent again', async ({ page, request }) => {
    await resetWithTokenLifetime(request, 2);
    const session = await signInThroughApi(request);
    await page.waitForTimeout(2100); // the access token is past its exp now
    await helperPage(page, session);
    await request.delete(`${E2E_API_ORIGIN}/__test/requests`);

    const { status, answer } = await uploadLogo(page);
    expect(status).toBe(200);
    expect(answer.url).toMatch(
      new RegExp(`^${E2E_API_ORIGIN}/files/schools/[0-9a-f]{24}/school-logo-\\d+\\.png$`),
    );

    const log = await requests(request);
    expect(log.map((r) => (isRefresh(r) ? 'refresh' : `${r.method} ${r.path}`))).toEqual([
      'POST /api/upload',
      'refresh',
      'POST /api/upload',
    ]);
    expect(log[0].authorization).toBe(`Bearer ${session.accessToken}`);
    expect(log[1].variables).toEqual({ refreshToken: session.refreshToken });
    const stored = await page.evaluate(() => ({
      token: localStorage.getItem('token'),
      refreshToken: localStorage.getItem('refreshToken'),
      user: localStorage.getItem('user'),
    }));
    expect(log[2].authorization).toBe(`Bearer ${stored.token}`);
    expect(stored.refreshToken).not.toBe(session.refreshToken);
    expect(stored.user).toBe(JSON.stringify(session.user));
  });

  test('two requests refused at once share one refresh', async ({ page, request }) => {
    await resetWithTokenLifetime(request, 2);
    const session = await signInThroughApi(request);
    await page.waitForTimeout(2100);
    await helperPage(page, session);
    await request.delete(`${E2E_API_ORIGIN}/__test/requests`);

    const statuses = await page.evaluate(async () => {
      const h = window.SessionLifetime;
      const send = () => h.uploadFile(h.schoolImageUpload(new Blob([new Uint8Array([1])]), 'seal'));
      return (await Promise.all([send(), send()])).map((r) => r.status);
    });

    expect(statuses).toEqual([200, 200]);
    expect((await requests(request)).filter(isRefresh)).toHaveLength(1);
    expect(await page.evaluate(() => localStorage.getItem('token'))).not.toBeNull();
  });

  test('a second 401 after the refresh ends the session and empties the local cache', async ({
    page,
    request,
    devService,
  }) => {
    const session = await signInThroughApi(request);
    await helperPage(page, session);
    await page.evaluate(() =>
      window.SessionLifetime.cacheManager.set('classes:sch-lumiere', { rows: [1, 2] }),
    );
    await devService.inject({ operationName: '/api/upload', httpStatus: 401, times: 2 });

    const { status } = await uploadLogo(page);
    expect(status).toBe(401);

    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByRole('button', { name: 'Se connecter' })).toBeVisible();
    for (const key of SESSION_KEYS) expect(await storedKeys(page)).not.toContain(key);
    const left = await page.evaluate(
      () =>
        new Promise<number>((resolveCount, reject) => {
          const open = indexedDB.open('belvaren-school-cache');
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const db = open.result;
            const count = db.transaction('cache').objectStore('cache').count();
            count.onsuccess = () => resolveCount(count.result);
            count.onerror = () => reject(count.error);
          };
        }),
    );
    expect(left).toBe(0);
  });

  test('a stored file comes back through /api/download, its address as one parameter', async ({
    page,
    request,
  }) => {
    const session = await signInThroughApi(request);
    await helperPage(page, session);
    const { answer } = await uploadLogo(page);
    expect(answer.url).toBeTruthy();

    const round = await page.evaluate(async (url) => {
      const h = window.SessionLifetime;
      const blob = await h.downloadFile(url!);
      return {
        bytes: [...new Uint8Array(await blob.arrayBuffer())],
        type: blob.type,
        dataUrl: await h.imageAsDataUrl(url!),
      };
    }, answer.url);

    expect(round.bytes).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]);
    expect(round.type).toBe('image/png');
    expect(round.dataUrl).toBe('data:image/png;base64,iVBORw0KGgoBAgM=');
    const downloads = (await requests(request)).filter((r) => r.path === '/api/download');
    expect(downloads.map((r) => r.variables?.url)).toEqual([answer.url, answer.url]);
    expect(downloads.every((r) => r.authorization === `Bearer ${session.accessToken}`)).toBe(true);
  });

  test('after 17 idle minutes the warning counts down, and at 20 the session ends', async ({
    page,
    request,
  }) => {
    await page.clock.install();
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/dashboard');
    await expect(page.getByRole('complementary', { name: 'Navigation principale' })).toBeVisible();

    // The clock keeps running meanwhile: leave the page a few seconds of slack.
    const dialog = page.getByRole('alertdialog', { name: 'Session inactive' });
    await page.clock.fastForward('16:50');
    await expect(dialog).toHaveCount(0);
    await page.clock.fastForward('00:10');
    await expect(dialog).toBeVisible();
    await expect(dialog.getByTestId('session-time-left')).toHaveText('3 minutes et 0 seconde');
    await page.clock.runFor(5000);
    await expect(dialog.getByTestId('session-time-left')).toHaveText(/^2 minutes et 5\d secondes$/);

    await page.clock.fastForward('03:00');
    await expect(page).toHaveURL(/\/login$/);
    for (const key of SESSION_KEYS) expect(await storedKeys(page)).not.toContain(key);
  });
});
