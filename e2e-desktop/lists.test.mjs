// The main lists in the real window when the service refuses them: the reason is shown, never
// an empty school, and "Réessayer" (from the keyboard) reads the list once the service answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  By,
  countElements,
  desktopFixture,
  goTo,
  pressOn,
  signInToDashboard,
  waitForHeading,
  waitUntil,
  xpathLiteral,
} from './support/desktop.mjs';

let service;
let driver;

desktopFixture({}, (up) => ({ service, driver } = up));

const alertWith = (text) => By.xpath(`//*[@role='alert'][contains(., ${xpathLiteral(text)})]`);
const retry = By.xpath(`//*[@role='alert']//button[normalize-space(.)='Réessayer']`);

test('a refused list names the service reason and is read again on "Réessayer"', async () => {
  // Refused from the sign-in on, its reading ahead included: nothing stands in for the lists.
  for (const operationName of [
    'GetStudents',
    'GetClassesPaginated',
    'GetSubjectsPaginated',
    'GetAcademicYears',
    'GetSchedules',
    'GetTeachersPageData',
  ])
    await service.inject({ operationName, times: 0, errors: [{ message: 'Base de données indisponible' }] });
  await signInToDashboard(driver, { timeoutMs: 30000 });

  // The empty state, and a count of none that would say the same.
  for (const [route, heading, empty, none] of [
    ['/students', 'Gestion des Élèves', 'Aucun élève trouvé', '0 élève'],
    ['/classes', 'Classes & Matières', 'Aucune classe trouvée', null],
    ['/matieres', 'Matières', 'Aucune matière trouvée', '0 matière'],
    ['/calendar', 'Périodes & Calendrier', 'Aucune année scolaire', null],
    ['/schedule', 'Emplois du temps', 'Aucun emploi du temps', null],
    ['/teachers', 'Gestion des Enseignants', 'Aucun enseignant trouvé', '0 enseignant'],
  ]) {
    await goTo(driver, route);
    // This page's own title, not the one before it still on screen.
    await waitUntil(
      async () =>
        (await countElements(driver, By.xpath(`//h1[normalize-space(.)=${xpathLiteral(heading)}]`))) === 1,
      20000,
      `${route}: its title`,
    );
    await waitUntil(
      async () => (await countElements(driver, alertWith('Base de données indisponible'))) === 1,
      20000,
      `${route}: the refusal`,
    );
    assert.equal(
      await countElements(driver, By.xpath(`//*[contains(., ${xpathLiteral(empty)})]`)),
      0,
      `${route}: an empty school shown`,
    );
    if (none)
      assert.equal(
        await countElements(driver, By.xpath(`//*[starts-with(normalize-space(.), ${xpathLiteral(none)})]`)),
        0,
        `${route}: "${none}" shown`,
      );
  }

  await service.clearInjections();
  await pressOn(driver, retry, 10000);
  await waitUntil(
    async () => (await countElements(driver, By.xpath("//*[@data-testid='teacher-card']"))) > 0,
    20000,
    'the teachers read again',
  );
  // A new visit asks again by itself.
  await goTo(driver, '/students');
  await waitForHeading(driver, 'Gestion des Élèves', 20000);
  await waitUntil(
    async () => (await countElements(driver, By.xpath("//*[@data-testid='student-card']"))) > 0,
    20000,
    'the pupils read again',
  );
  assert.equal(await countElements(driver, By.xpath("//*[@role='alert']")), 0);
});

test('a refused "Actualiser" keeps the pupils on screen and says the list was not refreshed', async () => {
  await goTo(driver, '/students');
  await waitForHeading(driver, 'Gestion des Élèves', 20000);
  const cards = By.xpath("//*[@data-testid='student-card']");
  await waitUntil(async () => (await countElements(driver, cards)) > 0, 20000, 'the pupils');
  const before = await countElements(driver, cards);
  await service.inject({ operationName: 'GetStudents', errors: [{ message: 'Service en maintenance' }] });
  await pressOn(driver, By.xpath("//button[@aria-label='Actualiser la liste']"), 10000);
  await waitUntil(
    async () =>
      (await countElements(
        driver,
        By.xpath("//*[contains(., 'Liste non actualisée. Erreur: Service en maintenance')]"),
      )) > 0,
    15000,
    'the refusal said',
  );
  assert.equal(await countElements(driver, cards), before);
});

test('a refused register of incidents or document count is named, never read as none', async () => {
  for (const operationName of ['GetDisciplineIncidents', 'GetDocumentStats'])
    await service.inject({ operationName, times: 0, errors: [{ message: 'Registre indisponible' }] });
  await goTo(driver, '/attendance');
  await waitForHeading(driver, 'Présences & Discipline', 20000);
  await pressOn(driver, By.xpath("//*[@role='tab'][contains(., 'Discipline')]"), 10000);
  await waitUntil(
    async () => (await countElements(driver, alertWith('Registre indisponible'))) === 1,
    20000,
    'the register refused',
  );
  assert.equal(await countElements(driver, By.xpath("//*[contains(., 'Aucun incident trouvé')]")), 0);

  await goTo(driver, '/reports');
  await pressOn(
    driver,
    By.xpath("//button[normalize-space(.)='Statistiques' or @title='Statistiques']"),
    20000,
  );
  await waitUntil(
    async () => (await countElements(driver, alertWith('Registre indisponible'))) === 1,
    20000,
    'the counters refused',
  );
  await service.clearInjections();
});
