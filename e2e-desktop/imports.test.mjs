// The large school in the real window. The teachers' list scrolled past 50 teachers goes
// on in the virtualised grid where the user was. The pupils' import: the file is chosen
// through the page's own file input, every line is sent once, the same file chosen
// again enrols nobody twice, and the figure of each run (lines a second) is printed.
// Every class of the large school's A division is full (60 / 60): the files enrol
// into the B, C and D divisions, which have room.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  By,
  Key,
  byButton,
  goTo,
  desktopFixture,
  sleep,
  until,
  waitForHeading,
  waitForText,
  waitUntil,
} from './support/desktop.mjs';
import { error } from 'selenium-webdriver';

let service;
let driver;
let files;

// 150 pupils in nine classes, written by LibreOffice Calc (see fixtures/README.md).
const WORKBOOK = fileURLToPath(new URL('./fixtures/eleves-150-libreoffice.xlsx', import.meta.url));

const HEADER = 'Nom;Post-nom;Prénom;Sexe;Date naissance;Lieu naissance;Classe;Motif';

/** A CSV as a French spreadsheet program saves it: semicolons, a BOM, CRLF. */
function csv(name, lines) {
  const file = path.join(files, name);
  writeFileSync(file, '\uFEFF' + [HEADER, ...lines].join('\r\n'), 'utf8');
  return file;
}

desktopFixture(
  { env: { DEV_SERVICE_SEED: 'large' }, signedIn: true, timeoutMs: 30000 },
  (up) => ({ service, driver } = up),
);

before(() => {
  files = mkdtempSync(path.join(tmpdir(), 'belvaren-import-'));
});

after(() => {
  if (files) rmSync(files, { recursive: true, force: true });
});

async function press(name, timeoutMs = 15000) {
  const button = await byButton(driver, name, timeoutMs);
  try {
    await button.click();
  } catch (e) {
    // A passing notice can lie over the button: the keyboard reaches it anyway.
    if (!(e instanceof error.ElementClickInterceptedError)) throw e;
    await button.sendKeys(Key.ENTER);
  }
}

const enrolments = async () => (await service.requests()).filter((r) => r.operationName === 'EnrollStudent');
const enrolRequests = async () => (await enrolments()).length;

/** The figure of a tile of the result ("Élèves créés", …). */
async function tile(label) {
  const value = await driver.findElement(
    By.xpath(`//p[normalize-space(.)=${JSON.stringify(label)}]/preceding-sibling::p[1]`),
  );
  return Number(await value.getText());
}

/** Opens the pupils' import and hands it the file through the page's file input. */
async function chooseFile(file) {
  await goTo(driver, '/students');
  await waitForHeading(driver, 'Gestion des Élèves', 30000);
  await sleep(1000);
  await press('Importer');
  await waitForText(driver, 'Glissez-déposez votre fichier ici', 20000);
  const input = await driver.findElement(By.css("[data-testid='import-file-input']"));
  await input.sendKeys(file);
}

/** A button of the open dialog (a notice of the page may carry a button of the same name). */
async function pressInDialog(name) {
  const xpath = `//*[@role='dialog' or @role='alertdialog']//button[normalize-space(.)=${JSON.stringify(name)}]`;
  const button = await driver.wait(
    until.elementLocated(By.xpath(xpath)),
    15000,
    `"${name}" not in the dialog`,
  );
  await driver.wait(until.elementIsVisible(button), 15000);
  try {
    await button.click();
  } catch (e) {
    // A passing notice can lie over the button: the keyboard reaches it anyway.
    if (!(e instanceof error.ElementClickInterceptedError)) throw e;
    await button.sendKeys(Key.ENTER);
  }
}

/** Closes the result; while its logins were neither printed nor copied it asks first. */
async function closeResult() {
  await pressInDialog('Fermer');
  const ask = await driver
    .findElements(By.xpath("//button[normalize-space(.)='Fermer sans les conserver']"))
    .catch(() => []);
  if (ask.length > 0) await pressInDialog('Fermer sans les conserver');
  await sleep(1500);
  const stillOpen = await driver.findElements(By.xpath("//*[@role='dialog']"));
  assert.equal(stillOpen.length, 0, 'the import dialog is still open');
}

test("a file chosen through the page's file input in the window is imported whole, each line sent once", async () => {
  const file = csv('eleves.csv', [
    'MBUYI;KAPINGA;Émilie;F;15/03/2014;Lubumbashi;6ème Primaire D;NOUVEAU',
    'NGOMA;;Hélène;F;02/04/2014;Matadi;6ème Primaire D;NOUVEAU',
    'KASONGO;;Noël;M;20/12/2014;Kolwezi;6ème Primaire D;TRANSFERT',
  ]);
  await service.clearRequests();
  await chooseFile(file);
  await waitForText(driver, 'Émilie', 20000);
  const start = Date.now();
  await pressInDialog('Importer 3 élève(s)');
  await waitForText(driver, 'Import terminé', 30000);
  const seconds = (Date.now() - start) / 1000;
  assert.equal(await enrolRequests(), 3);
  assert.equal(await tile('Élèves créés'), 3);
  console.log(`import figure (window, large school): 3 lines in ${seconds.toFixed(1)} s`);
  await closeResult();
  await sleep(2000);
  assert.equal(await enrolRequests(), 3);
});

test('a workbook of 150 lines is imported whole, each line sent once, and chosen again enrols nobody', async () => {
  await service.clearRequests();
  await chooseFile(WORKBOOK);
  const importButton = "//*[@role='dialog']//button[normalize-space(.)='Importer 150 élève(s)']";
  await driver.wait(until.elementLocated(By.xpath(importButton)), 60000, 'the preview of 150 lines');
  const start = Date.now();
  await pressInDialog('Importer 150 élève(s)');
  await waitForText(driver, 'Import terminé', 300000);
  const seconds = (Date.now() - start) / 1000;
  const sent = await enrolments();
  const pupils = new Set(
    sent.map((r) =>
      JSON.stringify([r.variables.input.lastName, r.variables.input.firstName, r.variables.input.birthDate]),
    ),
  );
  assert.equal(sent.length, 150);
  assert.equal(pupils.size, 150, 'a line was sent twice');
  assert.equal(await tile('Élèves créés'), 150);
  console.log(
    `import figure (window, large school): 150 lines in ${seconds.toFixed(1)} s, ${(150 / seconds).toFixed(1)} lines a second`,
  );
  await closeResult();

  await service.clearRequests();
  await chooseFile(WORKBOOK);
  const none = await driver.wait(
    until.elementLocated(By.xpath("//*[@role='dialog']//button[normalize-space(.)='Importer 0 élève(s)']")),
    60000,
    'the preview of the same file',
  );
  assert.equal(await none.isEnabled(), false);
  assert.equal(await tile('Doublons'), 150);
  await pressInDialog('Annuler');
  await sleep(1500);
  assert.equal(await enrolRequests(), 0);
});

test('the teachers scrolled past 50 go on in the virtualised grid at the card reached, not back at the first', async () => {
  await goTo(driver, '/teachers');
  await waitForHeading(driver, 'Gestion des Enseignants', 30000);
  const first = await waitUntil(
    () =>
      driver.executeScript(
        () => document.querySelector('[data-testid=teacher-card] h3')?.textContent ?? null,
      ),
    15000,
    'the first teacher card',
  );
  // Scrolled as a user does, down the page, while the further pages come in.
  const reached = await waitUntil(
    () =>
      driver.executeScript(() => {
        if (document.querySelector('[data-testid=teacher-virtual-grid] [data-testid=teacher-card]'))
          return { switched: true };
        document.querySelector('main')?.scrollBy(0, 400);
        return null;
      }),
    60000,
    'the virtualised grid',
  );
  assert.ok(reached.switched);
  const grid = await driver.executeScript(() => {
    const box = document.querySelector('[data-testid=teacher-virtual-grid]');
    const scroller = box.querySelector('div[style*="overflow"]');
    const rect = box.getBoundingClientRect();
    return {
      scrollTop: scroller.scrollTop,
      names: [...box.querySelectorAll('[data-testid=teacher-card] h3')].map((h) => h.textContent),
      inSight: rect.top < innerHeight && rect.bottom > 0,
    };
  });
  // The list was past its 40th teacher: the grid opens well down, with the grid in sight.
  assert.ok(grid.scrollTop > 5 * 396, `grid opened at ${grid.scrollTop} px`);
  assert.ok(!grid.names.includes(first), `${first} shown again: ${grid.names.join(', ')}`);
  assert.ok(grid.inSight);
});
