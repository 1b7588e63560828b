// The next account in the same real window sees nothing of the previous
// session: the pages' stored lists live in the engine's own storage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  By,
  clickOn,
  countElements,
  desktopFixture,
  goTo,
  signInToDashboard,
  sleep,
  until,
  waitForHeading,
  waitForText,
  waitUntil,
  xpathLiteral,
} from './support/desktop.mjs';

let service;
let app;

desktopFixture({}, (up) => ({ service, app } = up));

const shows = (driver, text) =>
  countElements(driver, By.xpath(`//*[contains(normalize-space(.), ${xpathLiteral(text)})]`));

/** Until the service has answered these operations since the sign-in, and the page had a moment to draw. */
async function asked(names) {
  await waitUntil(
    async () => {
      const seen = new Set((await service.requests()).map((r) => r.operationName));
      return names.every((n) => seen.has(n));
    },
    15000,
    `requests ${names.join(', ')}`,
  );
  await sleep(1000);
}

test('after a sign-out, the next sign-in shows none of the lists of the session before', async () => {
  const { driver } = app;
  await signInToDashboard(driver);
  await goTo(driver, '/teachers');
  await waitForHeading(driver, 'Gestion des Enseignants');
  await driver.wait(until.elementLocated(By.css("[data-testid='teacher-card']")), 15000);
  await waitForText(driver, 'Ilunga');
  await goTo(driver, '/parents');
  await waitForText(driver, 'Kabongo Albert', 15000);

  await clickOn(driver, By.css("button[aria-label='Se déconnecter']"));
  await driver.wait(until.elementLocated(By.id('adminId')), 15000, 'the sign-in page');

  // From now on the service refuses the lists: whatever a page shows of them
  // can only come from the session before.
  for (const operationName of ['GetTeachersPageData', 'GetParents']) {
    await service.inject({
      operationName,
      times: 0,
      errors: [{ message: 'Service momentanément indisponible' }],
    });
  }
  await service.clearRequests();
  await signInToDashboard(driver);

  await goTo(driver, '/teachers');
  await waitForHeading(driver, 'Gestion des Enseignants');
  await asked(['GetTeachersPageData']);
  assert.equal(await countElements(driver, By.css("[data-testid='teacher-card']")), 0);
  assert.equal(await shows(driver, 'Ilunga'), 0, 'a teacher of the session before is shown');

  await goTo(driver, '/parents');
  await waitForHeading(driver, 'Gestion des Parents');
  await asked(['GetParents']);
  assert.equal(await shows(driver, 'Kabongo Albert'), 0, 'a parent of the session before is shown');
});
