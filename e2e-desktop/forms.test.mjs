// The structure forms people use every week, in the real window, against a slow or refusing
// service: a dialog stays open over its input while its request runs, sends it once, and a
// refusal is named in the dialog, with the rows as the user left them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  By,
  Key,
  clickOn,
  countElements,
  desktopFixture,
  goTo,
  pressOn,
  waitForHeading,
  waitUntil,
  xpathLiteral,
} from './support/desktop.mjs';

let service;
let driver;

desktopFixture({ signedIn: true, timeoutMs: 30000 }, (up) => ({ service, driver } = up));

const dialogNamed = (title) => `//*[@role='dialog'][.//*[normalize-space(.)=${xpathLiteral(title)}]]`;
const button = (scope, name) => By.xpath(`${scope}//button[normalize-space(.)=${xpathLiteral(name)}]`);
const sentOf = async (operationName) =>
  (await service.requests()).filter((r) => r.operationName === operationName);

/** Opens one subject card's action from the subjects page. */
async function subjectAction(subject, action) {
  await goTo(driver, '/matieres');
  await waitForHeading(driver, 'Matières', 20000);
  const card = `//*[@data-testid='subject-card'][.//h3[normalize-space(.)=${xpathLiteral(subject)}]]`;
  await pressOn(driver, By.xpath(`${card}//button[@aria-label='Actions' or @title='Actions']`), 20000);
  await pressOn(driver, button(card, action));
}

test('a subject created on a slow service: the dialog keeps its input through Escape and sends it once', async () => {
  await goTo(driver, '/matieres');
  await waitForHeading(driver, 'Matières', 20000);
  await pressOn(driver, By.xpath("(//button[normalize-space(.)='Nouvelle matière'])[1]"), 20000);
  const dialog = dialogNamed('Nouvelle matière');
  const name = By.xpath(`${dialog}//input[@placeholder='Ex: Mathématiques']`);
  await waitUntil(async () => (await countElements(driver, name)) === 1, 10000, 'the form');
  await (await driver.findElement(name)).sendKeys('Éducation civique');
  await pressOn(driver, button(dialog, 'Primaire'));

  await service.inject({ operationName: 'CreateSubject', delayMs: 2500 });
  await pressOn(driver, button('', 'Créer la matière'));
  await (await driver.findElement(name)).sendKeys(Key.ESCAPE);
  assert.equal(await countElements(driver, By.xpath(dialog)), 1, 'the dialog closed while creating');
  assert.equal(await (await driver.findElement(name)).getAttribute('value'), 'Éducation civique');

  await waitUntil(
    async () => (await countElements(driver, By.xpath(dialog), 500)) === 0,
    15000,
    'the dialog closed on the answer',
  );
  assert.equal((await sentOf('CreateSubject')).length, 1);
  await waitUntil(
    async () =>
      (await countElements(
        driver,
        By.xpath("//*[@role='status'][contains(., 'Matière créée avec succès')]"),
      )) > 0,
    10000,
    'the creation said',
  );
});

test('a refused assignment save names the reason in the dialog, which stays open with its rows', async () => {
  await service.inject({ operationName: 'GetClassAssignments', delayMs: 2500 });
  await subjectAction('Mathématiques', 'Attribuer enseignants');
  const dialog = dialogNamed('Attribution des enseignants');
  // Nothing to save before the stored assignments are read.
  await waitUntil(
    async () =>
      (await countElements(driver, By.xpath(`${dialog}//*[contains(., 'Chargement des assignations...')]`))) >
      0,
    10000,
    'the wait for the assignments',
  );
  assert.equal(await countElements(driver, button(dialog, 'Enregistrer'), 500), 0);

  const rows = By.xpath(`${dialog}//*[@data-testid='assignment-row']`);
  await waitUntil(async () => (await countElements(driver, rows)) > 0, 15000, 'the stored rows');
  const before = await countElements(driver, rows);
  await service.inject({
    operationName: 'UpdateClassSubject',
    delayMs: 2500,
    errors: [{ message: 'Horaire de la classe verrouillé' }],
  });
  await pressOn(driver, button(dialog, 'Enregistrer'));
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  assert.equal(await countElements(driver, By.xpath(dialog)), 1, 'the dialog closed while saving');

  await waitUntil(
    async () =>
      (await countElements(
        driver,
        By.xpath(`${dialog}//*[@role='alert'][contains(., 'Erreur: Horaire de la classe verrouillé')]`),
      )) === 1,
    15000,
    'the refusal named in the dialog',
  );
  assert.equal(await countElements(driver, rows), before);
  await service.clearInjections();
});

test('a refused deletion of two teachers is named in its confirmation, which stays over both', async () => {
  await goTo(driver, '/teachers');
  await waitForHeading(driver, 'Gestion des Enseignants', 20000);
  for (const name of ['Ilunga', 'Kalala'])
    await clickOn(
      driver,
      By.xpath(
        `(//input[@type='checkbox'][starts-with(@aria-label, 'Sélectionner')][contains(@aria-label, '${name}')])[1]`,
      ),
      20000,
    );
  for (const operationName of ['ArchiveTeacher', 'DeleteTeacher'])
    await service.inject({
      operationName,
      times: 0,
      delayMs: 1000,
      errors: [{ message: 'Enseignant titulaire de classe' }],
    });
  await pressOn(driver, button('', 'Actions'));
  await pressOn(driver, By.xpath("//*[@role='menuitem'][normalize-space(.)='Supprimer']"));
  const dialog = dialogNamed('Supprimer les enseignants sélectionnés');
  await pressOn(driver, button(dialog, 'Supprimer 2 enseignant(s)'));
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  assert.equal(await countElements(driver, By.xpath(dialog)), 1, 'the confirmation closed while deleting');

  await waitUntil(
    async () =>
      (await countElements(
        driver,
        By.xpath(
          `${dialog}//*[@role='alert'][contains(., '0 enseignant(s) supprimé(s), 2 échec(s). Enseignant titulaire de classe')]`,
        ),
      )) === 1,
    20000,
    'the refusal named in the confirmation',
  );
  await service.clearInjections();
  await pressOn(driver, button(dialog, 'Annuler'));
  await waitUntil(async () => (await countElements(driver, By.xpath(dialog), 500)) === 0, 10000, 'closed');
  for (const name of ['Ilunga', 'Kalala'])
    assert.equal(
      (await countElements(driver, By.xpath(`//*[@data-testid='teacher-card'][contains(., '${name}')]`))) > 0,
      true,
      `${name} kept`,
    );
  await pressOn(driver, button('', 'Désélectionner tout'));
});
