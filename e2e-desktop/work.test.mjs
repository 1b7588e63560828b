// Everyday work in the real window against a slow service: a sanction over its incident's
// record, and a report-card generation pressed twice.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  By,
  clickOn,
  countElements,
  desktopFixture,
  goTo,
  signInToDashboard,
  until,
  waitForText,
  waitUntil,
  xpathLiteral,
} from './support/desktop.mjs';

let service;
let driver;

desktopFixture({}, (up) => ({ service, driver } = up));

const button = (name) =>
  `//button[normalize-space(.)=${xpathLiteral(name)} or @aria-label=${xpathLiteral(name)} or @title=${xpathLiteral(name)}]`;
const inDialog = (title, xpath) =>
  By.xpath(`//*[@role='dialog'][.//h2[normalize-space(.)=${xpathLiteral(title)}]]${xpath}`);
const sent = async (name) => (await service.requests()).filter((r) => r.operationName === name);

test('the sanction of an incident read slowly is the stored one, never a form to issue another', async () => {
  await signInToDashboard(driver, { timeoutMs: 30000 });
  await goTo(driver, '/attendance');
  await clickOn(driver, By.xpath(`//*[@role='tab'][contains(normalize-space(.), 'Discipline')]`), 20000);
  await service.inject({ operationName: 'GetDisciplineIncident', delayMs: 4000 });
  await service.clearRequests();
  await clickOn(
    driver,
    By.xpath(`//*[@data-testid='incident-card'][contains(., 'Salle 3')]${button('Voir les détails')}`),
    20000,
  );
  await clickOn(driver, inDialog("Détails de l'incident", button('Appliquer une sanction')));

  await waitForText(driver, "Chargement de l'incident...", 10000);
  assert.equal(
    await countElements(driver, By.xpath(button('Appliquer la sanction'))),
    0,
    'a new sanction is offered before the incident is read',
  );
  const description = await driver.wait(
    until.elementLocated(inDialog('Gestion de la sanction', `//textarea[@id='sanction-description']`)),
    20000,
    'the stored sanction did not come',
  );
  assert.equal(await description.getAttribute('value'), 'Retenue pour fraude à l’interrogation.');
  assert.equal(await description.isEnabled(), false);
  assert.deepEqual(await sent('IssueSanction'), []);
  await clickOn(driver, inDialog('Gestion de la sanction', `//footer${button('Fermer')}`));
});

test('a report-card generation pressed twice while it runs generates once', async () => {
  const enabled = (locator) => async () => {
    const [el] = await driver.findElements(locator);
    return el ? el.isEnabled() : false;
  };
  await goTo(driver, '/grades');
  await waitForText(driver, 'Notes & Évaluations', 20000);
  await clickOn(driver, By.xpath(`//*[@role='tab'][contains(normalize-space(.), 'Validation')]`), 20000);
  const validateAll = By.xpath(`//*[@data-testid='validation-class-cls-7a']${button('Valider tout')}`);
  await waitUntil(enabled(validateAll), 20000, 'the class to validate');
  await clickOn(driver, validateAll);
  await waitUntil(async () => !(await enabled(validateAll)()), 20000, 'the validated class');

  await clickOn(driver, By.xpath(`//*[@role='tab'][contains(normalize-space(.), 'Bulletins')]`));
  const row = `//*[@data-testid='bulletin-class-cls-7a']`;
  const generate = By.xpath(`${row}${button('Générer')}`);
  await waitUntil(enabled(generate), 20000, 'the class ready for its report cards');
  await service.inject({ operationName: 'GradeGenerateBulletins', delayMs: 3000 });
  await service.clearRequests();
  // Two presses in one go, before the page could draw the first one's state.
  await driver.executeScript(
    (el) => {
      el.click();
      el.click();
    },
    await driver.findElement(generate),
  );
  await waitUntil(
    async () => {
      const [counts] = await driver.findElements(By.xpath(`${row}//*[@data-testid='bulletin-counts']`));
      return counts ? !(await counts.getText()).startsWith('0 générés') : false;
    },
    20000,
    'the generated report cards',
  );
  assert.equal((await sent('GradeGenerateBulletins')).length, 1);
});

test('an incident report whose answer is lost is offered again only once the register shows it was not stored', async () => {
  await goTo(driver, '/attendance');
  await clickOn(driver, By.xpath(`//*[@role='tab'][contains(normalize-space(.), 'Discipline')]`), 20000);
  await clickOn(driver, By.xpath(button('Signaler un incident')), 20000);
  const pupil = await driver.wait(
    until.elementLocated(By.xpath(`//label[contains(., 'Élève concerné')]/following::select[1]`)),
    10000,
  );
  await driver.executeScript((el) => {
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(el, el.options[1].value);
    el.dispatchEvent(new Event('change', { bubbles: true }));
  }, pupil);
  const text = 'Vitre brisée dans la salle 12 pendant la récréation.';
  await (
    await driver.findElement(By.xpath(`//label[contains(., 'Description détaillée')]/following::textarea[1]`))
  ).sendKeys(text);
  await service.clearRequests();
  // The link drops the answer: nothing was stored.
  await service.inject({ operationName: 'CreateDisciplineIncident', httpStatus: 502, body: 'Bad Gateway' });
  const submit = By.xpath(`//button[contains(., "Soumettre l'incident")]`);
  await clickOn(driver, submit);
  await waitForText(driver, 'Service injoignable', 15000);
  assert.equal(await driver.executeScript(() => document.querySelector('textarea')?.value), text);
  // The register was read again to tell.
  assert.ok((await sent('GetDisciplineIncidents')).length > 0, 'the register was not read again');
  await clickOn(driver, submit);
  await waitUntil(
    async () =>
      (await countElements(
        driver,
        By.xpath(`//*[self::h2 or self::h3][contains(., 'Signaler un incident')]`),
      )) === 0,
    15000,
    'the form closed once stored',
  );
  assert.equal((await sent('CreateDisciplineIncident')).length, 2);
  await waitForText(driver, text.slice(0, 30), 15000);
});
