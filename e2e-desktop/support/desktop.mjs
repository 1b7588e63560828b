// Drives the real executable through WebKitWebDriver, against the development
// service, in a fresh profile per session.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { Builder, By, Key, WebElementCondition, error, until as seleniumUntil } from 'selenium-webdriver';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const EXECUTABLE = path.resolve(
  process.env.BELVAREN_EXECUTABLE ?? path.join(ROOT, 'build/src/belvaren-school-desktop'),
);
// The build's service address (no API_URL: the development service's).
export const SERVICE_PORT = 3000;
export const SERVICE_ORIGIN = `http://127.0.0.1:${SERVICE_PORT}`;
export const APP_NAME = 'Belvaren Ziduv';
export const PAGE_ORIGIN = 'belvaren://localhost';

export const ACCOUNTS = {
  admin: { adminId: 'adm0001', password: 'Lumiere2024!' },
  director: { adminId: 'dir0005', password: 'Prefet2024!' },
};

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

async function waitFor(url, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      const res = await fetch(url);
      if (res.ok) return;
    } catch {
      // not up yet
    }
    if (Date.now() > deadline) throw new Error(`${what} did not start (${url})`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Ends a child process: politely, then for good after 3 s. */
export function stop(child) {
  if (!child || child.exitCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
    child.once('exit', () => {
      clearTimeout(timer);
      resolve();
    });
    child.kill('SIGTERM');
  });
}

/** The development service on the build's port, for one test file. */
export async function startService(env = {}) {
  const child = spawn(process.execPath, [path.join(ROOT, 'tools/dev-service/server.mjs')], {
    env: { ...process.env, PORT: String(SERVICE_PORT), ...env },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  await waitFor(`${SERVICE_ORIGIN}/health`, 15000, 'the development service');
  return {
    child,
    async reset() {
      const res = await fetch(`${SERVICE_ORIGIN}/__test/reset`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: '{}',
      });
      if (!res.ok) throw new Error('reset failed');
    },
    async inject(rule) {
      const res = await fetch(`${SERVICE_ORIGIN}/__test/inject`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify(rule),
      });
      if (!res.ok) throw new Error('inject failed');
    },
    async clearInjections() {
      const res = await fetch(`${SERVICE_ORIGIN}/__test/inject`, { method: 'DELETE' });
      if (!res.ok) throw new Error('clearing the injections failed');
    },
    async requests() {
      const res = await fetch(`${SERVICE_ORIGIN}/__test/requests`);
      return (await res.json()).requests;
    },
    async clearRequests() {
      await fetch(`${SERVICE_ORIGIN}/__test/requests`, { method: 'DELETE' });
    },
    stop: () => stop(child),
  };
}

/**
 * A profile of its own: application data, configuration (with a download
 * folder named as the desktop names it) and an https
 * handler that records what the opener was asked to open.
 */
export function makeProfile() {
  const root = mkdtempSync(path.join(tmpdir(), 'belvaren-desktop-'));
  const dirs = {
    root,
    data: path.join(root, 'data'),
    config: path.join(root, 'config'),
    downloads: path.join(root, 'Téléchargements'),
    opened: path.join(root, 'opened.txt'),
  };
  for (const d of [dirs.data, dirs.config, path.join(dirs.data, 'applications')])
    mkdirSync(d, { recursive: true });
  writeFileSync(path.join(dirs.config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${dirs.downloads}"\n`);
  const handler = path.join(root, 'record-url.sh');
  writeFileSync(handler, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${dirs.opened}'\n`, { mode: 0o755 });
  writeFileSync(
    path.join(dirs.data, 'applications', 'record-url.desktop'),
    `[Desktop Entry]\nType=Application\nName=Record URL\nExec=${handler} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n`,
  );
  writeFileSync(
    path.join(dirs.config, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/https=record-url.desktop\nx-scheme-handler/http=record-url.desktop\n',
  );
  return { ...dirs, remove: () => rmSync(root, { recursive: true, force: true }) };
}

/** Starts WebKitWebDriver and, through it, the application with `--automation`. */
export async function openApp(profile, { env = {}, executable = EXECUTABLE } = {}) {
  if (!existsSync(executable)) throw new Error(`no executable at ${executable}: build first`);
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: {
      ...process.env,
      LANG: process.env.LANG ?? 'fr_FR.UTF-8',
      XDG_DATA_HOME: profile.data,
      XDG_CONFIG_HOME: profile.config,
      ...env,
    },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  await waitFor(`http://127.0.0.1:${port}/status`, 10000, 'WebKitWebDriver');
  const driver = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({
      browserName: APP_NAME,
      'webkitgtk:browserOptions': { binary: executable, args: ['--automation'] },
    })
    .build();
  await driver.manage().setTimeouts({ script: 30000 });
  return {
    driver,
    async quit() {
      try {
        await driver.quit();
      } catch {
        // the application may be gone already
      }
      await stop(driverProcess);
    },
  };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Polls `fn` until it answers something truthy, which it returns. */
export async function waitUntil(fn, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out: ${what}`);
    await sleep(100);
  }
}

export async function waitForText(driver, text, timeoutMs = 10000) {
  const xpath = `//*[contains(normalize-space(.), ${xpathLiteral(text)}) and not(*[contains(normalize-space(.), ${xpathLiteral(text)})])]`;
  return driver.wait(until.elementLocated(By.xpath(xpath)), timeoutMs, `"${text}" not shown`);
}

/** Waits for a page or section title (h1, h2) that contains `text`. */
export async function waitForHeading(driver, text, timeoutMs = 15000) {
  return driver.wait(
    until.elementLocated(
      By.xpath(`//*[self::h1 or self::h2][contains(normalize-space(.), ${xpathLiteral(text)})]`),
    ),
    timeoutMs,
    `"${text}" not shown`,
  );
}

export function xpathLiteral(text) {
  if (!text.includes("'")) return `'${text}'`;
  return `concat('${text.split("'").join(`', "'", '`)}')`;
}

export async function byButton(driver, name, timeoutMs = 10000) {
  const xpath = `//button[normalize-space(.)=${xpathLiteral(name)} or @aria-label=${xpathLiteral(name)} or @title=${xpathLiteral(name)}]`;
  const el = await driver.wait(
    until.elementLocated(By.xpath(xpath)),
    timeoutMs,
    `button "${name}" not found`,
  );
  await driver.wait(until.elementIsVisible(el), timeoutMs);
  return el;
}

export async function signIn(driver, account = ACCOUNTS.admin) {
  await driver.wait(until.elementLocated(By.id('adminId')), 15000, 'sign-in page not shown');
  await driver.findElement(By.id('adminId')).sendKeys(account.adminId);
  await driver.findElement(By.id('password')).sendKeys(account.password);
  await clickOn(driver, By.css('button[type="submit"]'));
}

/** Signs in and waits for the dashboard's quick actions (the large school takes longer). */
export async function signInToDashboard(driver, { account = ACCOUNTS.admin, timeoutMs = 20000 } = {}) {
  await signIn(driver, account);
  await waitForText(driver, 'Actions rapides', timeoutMs);
}

/**
 * A test file's start-up and ending: before its tests, the development service
 * (started with `env`), a fresh profile and, unless `open` is false, the
 * application, on the dashboard once signed in when `signedIn` is set; after
 * them, all of it stopped and the profile removed. `take` receives
 * `{ service, profile, app, driver }` once they are up.
 */
export function desktopFixture({ env = {}, open = true, signedIn = false, timeoutMs } = {}, take = () => {}) {
  const up = {};
  before(async () => {
    up.service = await startService(env);
    up.profile = makeProfile();
    if (open) {
      up.app = await openApp(up.profile);
      up.driver = up.app.driver;
      if (signedIn) await signInToDashboard(up.driver, { timeoutMs });
    }
    take(up);
  });
  after(async () => {
    await up.app?.quit();
    await up.service?.stop();
    up.profile?.remove();
  });
  return up;
}

/** Opens, from a full load of the teachers' page, one of a teacher's stored documents in the viewer. */
export async function openTeacherDocument(driver, teacher, fileName) {
  await driver.get(`${PAGE_ORIGIN}/teachers`);
  await waitForHeading(driver, 'Gestion des Enseignants').catch(() => {
    throw new Error('/teachers: "Gestion des Enseignants" not shown');
  });
  // From the keyboard: the cards still settle after the list arrives, and a click
  // computed on one card can land on the next one's button.
  await pressOn(
    driver,
    By.xpath(
      `//article[contains(., ${xpathLiteral(teacher)})]//button[@aria-label='Voir le profil' or normalize-space(.)='Voir le profil']`,
    ),
    15000,
  );
  await pressOn(
    driver,
    By.xpath(
      `//*[@data-testid='document-row'][contains(., ${xpathLiteral(fileName)})]//button[@aria-label='Voir le document' or @title='Voir le document' or normalize-space(.)='Voir le document']`,
    ),
    15000,
  );
}

/** Finds a button, focuses it and presses Enter, finding again when the page replaced it meanwhile. */
export async function pressOn(driver, locator, timeoutMs = 10000) {
  await actOn(driver, locator, timeoutMs, `pressing ${locator}`, async (el) => {
    await driver.executeScript((button) => button.focus(), el);
    await el.sendKeys(Key.ENTER);
  });
}

/** Client-side navigation, the way the page's own links move. */
export async function goTo(driver, route) {
  await driver.executeScript((r) => {
    window.history.pushState({}, '', r);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, route);
}

// The page re-renders while the engine's driver walks the tree, and its
// driver then reports the node it was handing back as stale: that is a
// "not yet", not a failure.
async function findQuietly(driver, locator) {
  try {
    return await driver.findElements(locator);
  } catch (e) {
    if (e instanceof error.StaleElementReferenceError) return null;
    throw e;
  }
}

export const until = {
  ...seleniumUntil,
  elementLocated(locator) {
    return new WebElementCondition(`for element to be located ${locator}`, async (driver) => {
      const found = await findQuietly(driver, locator);
      return found?.[0] ?? null;
    });
  },
};

/** How many elements match now, asked again while the page is re-rendering. */
export async function countElements(driver, locator, timeoutMs = 5000) {
  const found = await waitUntil(() => findQuietly(driver, locator), timeoutMs, `${locator}`);
  return found.length;
}

/** Finds and clicks, finding again when the page replaced the element meanwhile. */
export async function clickOn(driver, locator, timeoutMs = 10000) {
  await actOn(driver, locator, timeoutMs, `clicking ${locator}`, (el) => el.click());
}

// Acts on the first match, finding it again when the page replaced it meanwhile.
async function actOn(driver, locator, timeoutMs, what, act) {
  await waitUntil(
    async () => {
      const [el] = (await findQuietly(driver, locator)) ?? [];
      if (!el) return false;
      try {
        await act(el);
        return true;
      } catch (e) {
        if (e instanceof error.StaleElementReferenceError) return false;
        throw e;
      }
    },
    timeoutMs,
    what,
  );
}

export { By, Key };
