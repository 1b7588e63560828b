// The session in the real window: a restart after the access token expired, and a failed token exchange.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  By,
  countElements,
  desktopFixture,
  goTo,
  makeProfile,
  openApp,
  signInToDashboard,
  sleep,
  until,
  waitForText,
  waitUntil,
  xpathLiteral,
} from './support/desktop.mjs';

let service;
let profile;
const ACCESS_TTL_MS = 5000;

desktopFixture(
  {
    env: {
      DEV_SERVICE_ACCESS_TTL_SECONDS: String(ACCESS_TTL_MS / 1000),
      DEV_SERVICE_JWT_SECRET: 'desktop-suite-secret-of-at-least-32-characters',
    },
    open: false,
  },
  (up) => ({ service, profile } = up),
);

function tokenExpiry(authorization) {
  const token = authorization?.replace(/^Bearer /, '');
  if (!token) return null;
  const payload = JSON.parse(Buffer.from(token.split('.')[1], 'base64url').toString('utf8'));
  return payload.exp * 1000;
}

test('a restart after the access token expired keeps the user signed in, with one refresh', async () => {
  const first = await openApp(profile);
  try {
    await signInToDashboard(first.driver);
    // Let the start-up refresh of the short-lived token finish before closing.
    await waitUntil(
      async () => (await service.requests()).some((r) => r.operationName === 'RefreshToken'),
      15000,
      'the start-up refresh',
    );
    await sleep(2000);
  } finally {
    await first.quit();
  }

  await sleep(10000);
  await service.clearRequests();
  const second = await openApp(profile);
  try {
    const heading = `Bienvenue, Institut Lumière de Kinshasa`;
    await second.driver.wait(
      until.elementLocated(By.xpath(`//h1[contains(normalize-space(.), ${xpathLiteral(heading)})]`)),
      20000,
      'the dashboard did not come back',
    );
    assert.equal(await countElements(second.driver, By.id('adminId')), 0, 'the sign-in page is shown');
    await sleep(1500);
    const requests = (await service.requests()).filter((r) => r.path === '/graphql');
    const names = requests.map((r) => r.operationName);
    // One exchange serves every request waiting at start-up; a later one is only
    // for a token that ran out meanwhile (the large school loads for longer than 5 s).
    const refreshes = requests.filter((r) => r.operationName === 'RefreshToken');
    assert.ok(refreshes.length >= 1, names.join(', '));
    const firstAt = Date.parse(refreshes[0].at);
    const withinFirstToken = refreshes.filter((r) => Date.parse(r.at) < firstAt + ACCESS_TTL_MS - 1000);
    assert.equal(withinFirstToken.length, 1, names.join(', '));
    const schoolAt = names.indexOf('GetCurrentSchool');
    assert.ok(
      schoolAt > names.indexOf('RefreshToken'),
      `GetCurrentSchool went before the refresh: ${names.join(', ')}`,
    );
    // Every request but the refresh itself (whose credential is the refresh token) waited for fresh tokens.
    for (const r of requests.filter((x) => x.operationName !== 'RefreshToken')) {
      const exp = tokenExpiry(r.authorization);
      if (exp !== null) assert.ok(exp > Date.parse(r.at), `${r.operationName} carried an expired token`);
    }
  } finally {
    await second.quit();
  }
});

test('a 503 on the token exchange keeps the user on the page with what was typed, and the search goes through', async () => {
  const own = makeProfile();
  const app = await openApp(own);
  try {
    await signInToDashboard(app.driver);
    await goTo(app.driver, '/teachers');
    const search = await app.driver.wait(
      until.elementLocated(By.css('input[placeholder="Rechercher par nom, email, code..."]')),
      20000,
      'the teachers page did not open',
    );
    // The short-lived token runs out while the user is away; the next exchange meets a 503 once.
    // Waited for on the page's own token: an exchange during the load may have renewed it late.
    await waitUntil(
      () =>
        app.driver.executeScript(() => {
          const raw = localStorage.getItem('token') ?? '';
          const token = raw.startsWith('"') ? JSON.parse(raw) : raw;
          const payload = token.split('.')[1];
          if (!payload) return false;
          const { exp } = JSON.parse(atob(payload.replace(/-/g, '+').replace(/_/g, '/')));
          return Date.now() > exp * 1000 + 250;
        }),
      20000,
      'the access token to run out',
    );
    await service.clearRequests();
    await service.inject({ operationName: 'RefreshToken', httpStatus: 503, times: 1 });
    await search.sendKeys('mukendi');

    const searched = (r) =>
      r.operationName === 'GetTeachersPageData' && r.variables?.filter?.search === 'mukendi';
    await waitUntil(async () => (await service.requests()).some(searched), 20000, 'the search after the 503');
    await waitForText(app.driver, 'Mukendi', 10000);
    assert.equal(await countElements(app.driver, By.id('adminId')), 0, 'the sign-in page is shown');
    const url = await app.driver.getCurrentUrl();
    assert.ok(url.endsWith('/teachers'), url);
    const field = await app.driver.findElement(
      By.css('input[placeholder="Rechercher par nom, email, code..."]'),
    );
    assert.equal(await field.getAttribute('value'), 'mukendi');

    const requests = (await service.requests()).filter((r) => r.path === '/graphql');
    const names = requests.map((r) => r.operationName);
    assert.ok(names.filter((n) => n === 'RefreshToken').length >= 2, names.join(', '));
    for (const r of requests.filter((x) => x.operationName !== 'RefreshToken')) {
      const exp = tokenExpiry(r.authorization);
      if (exp !== null) assert.ok(exp > Date.parse(r.at), `${r.operationName} carried an expired token`);
    }
  } finally {
    await app.quit();
    own.remove();
  }
});

// A school computer whose clock is set an hour ahead of the service's.
const FAKETIME_LIB = '/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1';

test('on a computer whose clock runs an hour ahead, the pupils are listed after sign-in and no request goes with a spent token', async () => {
  const own = makeProfile();
  const app = await openApp(own, {
    env: { LD_PRELOAD: FAKETIME_LIB, FAKETIME: '+1h', DONT_FAKE_MONOTONIC: '1' },
  });
  try {
    const shown = await app.driver.executeScript(() => Date.now());
    assert.ok(shown - Date.now() > 50 * 60_000, 'the window runs on the shifted clock');
    await signInToDashboard(app.driver);
    await service.clearRequests();
    await goTo(app.driver, '/students');
    await app.driver.wait(
      until.elementLocated(By.css("[data-testid='student-card']")),
      20000,
      "the pupils' list did not load",
    );
    const requests = (await service.requests()).filter(
      (r) => r.path === '/graphql' && r.operationName !== 'RefreshToken',
    );
    assert.ok(
      requests.some((r) => r.operationName === 'GetStudents'),
      requests.map((r) => r.operationName).join(', '),
    );
    for (const r of requests) {
      const exp = tokenExpiry(r.authorization);
      if (exp !== null) assert.ok(exp > Date.parse(r.at), `${r.operationName} carried an expired token`);
    }
  } finally {
    await app.quit();
    own.remove();
  }
});
