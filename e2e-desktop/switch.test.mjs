// A session that ends while its work is on its way, in the real window: the
// next account signed in there is not acted for, and not signed out, by it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  By,
  byButton,
  clickOn,
  desktopFixture,
  goTo,
  signIn,
  signInToDashboard,
  sleep,
  until,
  waitForHeading,
  waitUntil,
} from './support/desktop.mjs';

const STAFF = { adminId: 'stf0002', password: 'Secretariat2024!' };

let service;
let app;

desktopFixture({}, (up) => ({ service, app } = up));

const pathOf = (driver) => driver.executeScript(() => window.location.pathname);

test('a class change cut by a revoked session sends nothing more, and the next account stays signed in', async () => {
  const { driver } = app;
  await signInToDashboard(driver);
  await goTo(driver, '/students');
  await waitForHeading(driver, 'Gestion des Élèves');
  await (await byButton(driver, 'Vue tableau', 15000)).click();
  await clickOn(driver, By.css("input[aria-label='Tout sélectionner']"), 15000);
  await clickOn(
    driver,
    By.css("[role='toolbar'] button[title='Réassigner les élèves sélectionnés à une autre classe']"),
  );
  const dialog = await driver.wait(
    until.elementLocated(By.css("[role='dialog']")),
    10000,
    'the class change dialog',
  );
  const options = await dialog.findElements(By.css('select option'));
  await options[1].click();

  // The first pupil's answer says the token was revoked; the pupils after it
  // would be answered late, by then in the next account's session.
  await service.inject({
    operationName: 'UpdateStudent',
    delayMs: 1500,
    errors: [{ message: 'Token expired', extensions: { code: 'UNAUTHENTICATED' } }],
  });
  await service.inject({ operationName: 'UpdateStudent', times: 0, delayMs: 5000 });
  await service.clearRequests();
  await (await byButton(driver, 'Confirmer')).click();

  await driver.wait(until.elementLocated(By.id('adminId')), 15000, 'the sign-in page');
  await signIn(driver, STAFF);
  await waitUntil(async () => (await pathOf(driver)) === '/students', 15000, 'the next account on /students');
  // Long enough for a pupil sent after the revocation to be answered.
  await sleep(7000);

  assert.equal(await pathOf(driver), '/students', 'the next account was signed out by the session before');
  const moves = (await service.requests()).filter((r) => r.operationName === 'UpdateStudent');
  assert.equal(moves.length, 1, 'pupils were still sent after the session ended');
});
