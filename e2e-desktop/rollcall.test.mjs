// The day's roll call in the real window while the service is slow to give back its marks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  By,
  byButton,
  clickOn,
  countElements,
  desktopFixture,
  goTo,
  openApp,
  signInToDashboard,
  until,
  waitForText,
  waitUntil,
  xpathLiteral,
} from './support/desktop.mjs';

let service;
let profile;

desktopFixture({ open: false }, (up) => ({ service, profile } = up));

const CLASS_7A = '7ème année (ex 1ère sec.) A';
const statusButton = (pupil, status) =>
  By.xpath(`//li[@aria-label=${xpathLiteral(pupil)}]//button[@aria-label=${xpathLiteral(status)}]`);

async function openRollCall(driver) {
  await goTo(driver, '/attendance');
  await clickOn(driver, By.xpath(`//*[@role='tab'][contains(normalize-space(.), "Faire l'appel")]`), 20000);
  await (await byButton(driver, CLASS_7A, 20000)).click();
}

async function pressed(driver, pupil, status) {
  const [el] = await driver.findElements(statusButton(pupil, status));
  return el ? (await el.getAttribute('aria-pressed')) === 'true' : false;
}

test('a roll call finished while the day marks load slowly keeps the absence already taken', async () => {
  const app = await openApp(profile);
  const { driver } = app;
  try {
    await signInToDashboard(driver, { timeoutMs: 30000 });

    // The morning's roll call: Daniel is absent.
    await openRollCall(driver);
    await clickOn(driver, statusButton('Daniel Tshimanga Kabongo', 'Absent'), 20000);
    await clickOn(driver, By.xpath(`//button[normalize-space(.)='Sauvegarder']`));
    await waitUntil(
      async () => (await service.requests()).some((r) => r.operationName === 'SaveStudentAttendances'),
      15000,
      'the first save',
    );
    await waitUntil(
      async () => (await countElements(driver, By.xpath(`//*[contains(., 'non sauvegardée')]`))) === 0,
      15000,
      'the saved marks',
    );

    // Later, a new window: the day's marks come back slowly.
    await driver.navigate().refresh();
    await waitForText(driver, 'Actions rapides', 30000);
    await service.inject({ operationName: 'GetAttendanceSession', delayMs: 5000 });
    await service.clearRequests();
    await openRollCall(driver);
    await waitForText(driver, "Chargement de l'appel du jour...", 10000);
    assert.equal(
      await countElements(driver, By.xpath(`//button[normalize-space(.)="Terminer l'appel"]`)),
      0,
      'the roll call can be finished before its marks are in',
    );

    await driver.wait(
      until.elementLocated(statusButton('Daniel Tshimanga Kabongo', 'Absent')),
      20000,
      'the sheet did not come',
    );
    await waitUntil(
      () => pressed(driver, 'Daniel Tshimanga Kabongo', 'Absent'),
      10000,
      'the recorded absence',
    );
    await clickOn(driver, By.xpath(`//button[normalize-space(.)="Terminer l'appel"]`));
    await waitUntil(
      async () => {
        const [present] = await driver.findElements(statusButton('Daniel Tshimanga Kabongo', 'Présent'));
        return present ? !(await present.isEnabled()) : false;
      },
      15000,
      'the locked sheet',
    );
    assert.ok(await pressed(driver, 'Daniel Tshimanga Kabongo', 'Absent'), 'the absence was overwritten');
    const saves = (await service.requests()).filter((r) => r.operationName === 'SaveStudentAttendances');
    assert.deepEqual(
      saves.map((s) => s.variables?.input?.attendances),
      [[{ studentId: 'stu-3', status: 'PRESENT' }]],
    );
  } finally {
    await app.quit();
  }
});
