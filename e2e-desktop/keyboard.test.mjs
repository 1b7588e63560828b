// Keyboard only, in the real window: after the sign-in, no click and no
// script acts on the page; Tab, arrows, Enter, Space and typing do it all.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  Key,
  desktopFixture,
  goTo,
  sleep,
  waitForHeading,
  waitForText,
  waitUntil,
} from './support/desktop.mjs';

let service;
let driver;

desktopFixture({ signedIn: true }, (up) => ({ service, driver } = up));

/** What the focused element is: its name as a user would read it. */
const focused = () =>
  driver.executeScript(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return null;
    const labelled = (el.getAttribute('aria-labelledby') ?? '')
      .split(/\s+/)
      .map((id) => document.getElementById(id)?.textContent ?? '')
      .join(' ');
    const labels = el.labels ? [...el.labels].map((l) => l.textContent).join(' ') : '';
    return {
      tag: el.tagName.toLowerCase(),
      role: el.getAttribute('role'),
      name: (el.getAttribute('aria-label') || labelled || labels || el.textContent || '')
        .replace(/\s+/g, ' ')
        .trim(),
      placeholder: el.getAttribute('placeholder'),
      value: 'value' in el ? String(el.value) : null,
      testid: el.getAttribute('data-testid'),
    };
  });

const send = async (...keys) => {
  await driver
    .actions()
    .sendKeys(...keys)
    .perform();
  await sleep(120);
};

/** Tabs forward, then back, until the focused element matches; fails after `max` presses each way. */
async function tabTo(matches, what, max = 150) {
  const passed = new Set();
  for (const keys of [[Key.TAB], [Key.SHIFT, Key.TAB, Key.SHIFT]]) {
    for (let i = 0; i < max; i += 1) {
      const now = await focused();
      if (now && matches(now)) return now;
      if (now) passed.add(`${now.tag}:${now.name.slice(0, 40)}`);
      await send(...keys);
    }
  }
  throw new Error(`Tab never reached ${what}; it met ${[...passed].join(' | ')}`);
}

const named = (text) => (f) => f.name === text;
const startsWith = (text) => (f) => f.name.startsWith(text);

/** Moves a focused select with the arrow keys until its value is `value`. */
async function arrowTo(value, max = 400) {
  for (let i = 0; i < max; i += 1) {
    if ((await focused())?.value === value) return;
    await send(Key.ARROW_DOWN);
  }
  throw new Error(`the select never took ${value}`);
}

/** Starts from the top of a freshly opened page. */
async function startAt(route, heading) {
  await goTo(driver, route);
  await waitForHeading(driver, heading, 20000);
  await sleep(1500);
  await driver.executeScript(() => {
    document.activeElement?.blur?.();
    window.scrollTo(0, 0);
  });
}

test('moves a timetable slot without drag and drop', async () => {
  await startAt('/schedule', 'Emplois du temps');
  await tabTo((f) => f.tag === 'select' && f.name.startsWith('Classe'), 'the class select');
  await arrowTo('cls-7a');
  await waitForHeading(driver, '7ème EB A', 15000);
  const card = await tabTo((f) => (f.testid ?? '').startsWith('slot-card-'), 'a slot card');
  await send(Key.ENTER);
  await waitForText(driver, 'Modifier le créneau', 10000);
  await tabTo(named('Déplacer vers…'), '"Déplacer vers…"');
  await send(Key.ENTER);
  await tabTo((f) => f.tag === 'select' && f.name === 'Jour de destination', 'the day of the move');
  await arrowTo('SAMEDI');
  await tabTo((f) => f.tag === 'select' && f.name === 'Créneau de destination', 'the row of the move');
  await arrowTo('7');
  await service.clearRequests();
  await tabTo(named('Déplacer'), '"Déplacer"');
  await send(Key.ENTER);
  const movesSent = async () => (await service.requests()).filter((r) => r.operationName === 'MoveSlot');
  await waitUntil(async () => (await movesSent()).length > 0, 10000, 'the move sent');
  const moves = await movesSent();
  assert.equal(moves.length, 1);
  assert.equal(moves[0].variables.id, card.testid.replace('slot-card-', ''));
  assert.deepEqual(moves[0].variables.input, { newDay: 'SAMEDI', newSlotNumber: 7 });
  await waitUntil(
    async () =>
      !(await driver.executeScript(() => document.body.textContent.includes('Modifier le créneau'))),
    10000,
    'the slot editor closed once the move was accepted',
  );
  // The grid reads the slots again after the move: the card is drawn in its new cell.
  await waitUntil(
    () =>
      driver.executeScript(
        (testid) => !!document.querySelector(`[data-testid='cell-SAMEDI-7'] [data-testid='${testid}']`),
        card.testid,
      ),
    10000,
    'the moved slot shown on Saturday, row 7',
  );
});

test('takes a roll call', async () => {
  await startAt('/attendance', 'Présences & Discipline');
  await tabTo((f) => f.role === 'tab', 'the page tabs');
  // Tabs keep one stop and move with the arrows, or each takes a stop of its own.
  for (let i = 0; i < 8 && (await focused())?.name !== "Faire l'appel"; i += 1) await send(Key.ARROW_RIGHT);
  if ((await focused())?.name !== "Faire l'appel") await tabTo(named("Faire l'appel"), 'the roll-call tab');
  await send(Key.ENTER);
  await waitForText(driver, 'Sélectionnez une classe', 10000);
  await tabTo((f) => f.tag === 'select' && f.name === "Classe de l'appel", 'the roll-call class');
  await send(Key.ARROW_DOWN);
  await waitForHeading(driver, 'Pointage — ', 15000);
  await tabTo(named('Absent'), 'a status button');
  await send(Key.ENTER);
  await waitForText(driver, 'modification(s) non sauvegardée(s)', 10000);
  await service.clearRequests();
  await tabTo(named('Sauvegarder'), '"Sauvegarder"');
  await send(Key.ENTER);
  await waitUntil(
    async () => (await service.requests()).some((r) => r.operationName === 'SaveStudentAttendances'),
    10000,
    'the roll call sent',
  );
  const [saved] = (await service.requests()).filter((r) => r.operationName === 'SaveStudentAttendances');
  assert.ok(
    JSON.stringify(saved.variables).includes('"ABSENT"'),
    `the pupil marked absent is sent as such: ${JSON.stringify(saved.variables).slice(0, 300)}`,
  );
  await waitUntil(
    async () => !(await driver.executeScript(() => document.body.textContent.includes('non sauvegardée'))),
    10000,
    'the roll call saved',
  );
});

test('enrols a pupil', async () => {
  await startAt('/students', 'Gestion des Élèves');
  await tabTo(named('Inscrire un élève'), '"Inscrire un élève"');
  await send(Key.ENTER);
  await waitForText(driver, 'Inscription élève', 10000);
  await tabTo((f) => f.placeholder === 'KABONGO', 'the last name');
  await send('MWAMBA');
  await tabTo((f) => f.placeholder === 'Jean-Pierre', 'the first name');
  await send('Noé');
  // Going on without the birth date: the field says why, in words a screen reader reads with it.
  await tabTo(named('Suivant'), '"Suivant"');
  await send(Key.ENTER);
  await waitUntil(
    () =>
      driver.executeScript(() => {
        const date = document.querySelector('[role="dialog"] input[type="date"]');
        const ids = (date?.getAttribute('aria-describedby') ?? '').split(/\s+/).filter(Boolean);
        return (
          ids.map((id) => document.getElementById(id)?.textContent).join(' ') ===
          'La date de naissance est requise'
        );
      }),
    5000,
    'the birth date described by its error',
  );
  await tabTo((f) => f.name.startsWith('Date naissance'), 'the birth date');
  // The engine's date field takes day, month and year apart: the separators move on.
  await send('01/02/2016');
  await tabTo(named('Suivant'), '"Suivant"');
  await send(Key.ENTER);
  await tabTo((f) => f.tag === 'select' && f.name.startsWith('Cycle'), 'the cycle');
  await arrowTo('PRIMAIRE');
  await tabTo((f) => f.tag === 'select' && f.name.startsWith('Niveau'), 'the level');
  await arrowTo('6EME_PRIMAIRE');
  await tabTo((f) => f.tag === 'select' && f.name.startsWith('Classe'), 'the class');
  await arrowTo('B');
  await waitForText(driver, 'Classe trouvée:', 10000);
  await tabTo(named('Suivant'), '"Suivant"');
  await send(Key.ENTER);
  await tabTo(startsWith('Nouveau parent'), '"Nouveau parent"');
  await send(Key.ENTER);
  await tabTo((f) => f.placeholder === 'KABONGO', 'the parent name');
  await send('mwamba');
  await tabTo((f) => f.name.startsWith('Téléphone'), 'the phone');
  await send('+243 811 222 333');
  await tabTo(named('Mère'), '"Mère"');
  await send(Key.ENTER);
  await tabTo(named('Suivant'), '"Suivant"');
  await send(Key.ENTER);
  await tabTo(startsWith('Paiement différé'), '"Paiement différé"');
  await send(Key.ENTER);
  await tabTo(named('Suivant'), '"Suivant"');
  await send(Key.ENTER);
  await service.clearRequests();
  await tabTo(named('Inscrire'), '"Inscrire"');
  await send(Key.ENTER);
  const enrolments = async () =>
    (await service.requests()).filter((r) => r.operationName === 'EnrollStudentWithParent');
  await waitUntil(async () => (await enrolments()).length > 0, 15000, 'the enrolment sent');
  const [sent, ...more] = await enrolments();
  assert.equal(more.length, 0);
  const { input } = sent.variables;
  assert.equal(input.lastName, 'MWAMBA');
  assert.equal(input.firstName, 'Noé');
  assert.equal(input.birthDate, '2016-02-01');
  assert.equal(input.paymentReceived, false);
  assert.equal(input.relationship, 'MERE');
  assert.equal(input.newParent.lastName, 'MWAMBA');
  assert.match(input.newParent.phone, /811\s?222\s?333/);
  // The result takes the focus; Tab stays inside it and "Fermer" gives the focus back to the page.
  await waitForText(driver, 'Inscription en attente', 15000);
  await waitUntil(
    () => driver.executeScript(() => !!document.activeElement?.closest('[role="dialog"]')),
    5000,
    'the focus inside the result',
  );
  await tabTo(named('Fermer'), '"Fermer"');
  await send(Key.ENTER);
  await waitUntil(
    async () => (await focused())?.name === 'Inscrire un élève',
    5000,
    'the focus back on "Inscrire un élève"',
  );
});

test('deletes a teacher from its card menu', async () => {
  await startAt('/teachers', 'Gestion des Enseignants');
  const first = await tabTo(named("Plus d'actions"), 'a card menu');
  const cardOfFocus = () =>
    driver.executeScript(
      () =>
        document.activeElement?.closest('[data-testid="teacher-card"]')?.querySelector('h3')?.textContent ??
        null,
    );
  const name = await cardOfFocus();
  // The menu takes the focus on its first item; the arrows move among the items.
  await send(Key.ENTER);
  assert.equal((await focused())?.name, 'Modifier');
  await send(Key.ARROW_DOWN);
  assert.equal((await focused())?.name, 'Supprimer');
  await send(Key.ENTER);
  await waitForText(driver, "Supprimer l'enseignant", 10000);
  // Escape closes the confirmation and the focus is back on the menu's button.
  await sleep(300);
  await send(Key.ESCAPE);
  await waitUntil(
    async () => (await focused())?.name === first.name && (await cardOfFocus()) === name,
    5000,
    'the focus back on the menu button',
  );
  await send(Key.ENTER);
  await send(Key.END);
  await send(Key.ENTER);
  await waitForText(driver, "Supprimer l'enseignant", 10000);
  await tabTo((f) => f.name === 'Supprimer' && f.role !== 'menuitem', 'the confirmation');
  await send(Key.ENTER);
  await waitUntil(
    () =>
      driver.executeScript(
        (gone) =>
          ![...document.querySelectorAll('[data-testid="teacher-card"] h3')].some(
            (h) => h.textContent === gone,
          ),
        name,
      ),
    10000,
    'the teacher gone from the list',
  );
  // The focus is on the card that took its place, not on the page.
  await waitUntil(async () => (await cardOfFocus()) !== null, 5000, 'the focus on a teacher card');
});

test("picks a teacher's birth date in the form's calendar", async () => {
  await startAt('/teachers', 'Gestion des Enseignants');
  await tabTo(named('Nouvel enseignant'), 'the new teacher button');
  await send(Key.ENTER);
  await waitForText(driver, 'Date de naissance', 10000);
  await tabTo(named('Ouvrir le calendrier'), "the birth date's calendar button");
  await send(Key.ENTER);
  // The calendar, drawn at the end of the page, takes the focus on a day.
  const day = await waitUntil(
    async () => {
      const now = await focused();
      return now?.tag === 'button' && /\d{4}/.test(now.name) ? now : null;
    },
    5000,
    'the focus on a day of the calendar',
  );
  await send(Key.ARROW_RIGHT);
  assert.notEqual((await focused())?.name, day.name);
  // Tab goes round the calendar and never back to the page under it.
  for (let i = 0; i < 8; i += 1) {
    await send(Key.TAB);
    const inside = await driver.executeScript(
      () => !!document.activeElement?.closest('[data-testid="date-input-calendar"]'),
    );
    assert.ok(inside, `Tab ${i + 1} left the calendar for ${JSON.stringify(await focused())}`);
  }
  await tabTo((f) => f.tag === 'button' && /\d{4}/.test(f.name), 'a day again', 20);
  await send(Key.ENTER);
  await waitUntil(async () => (await focused())?.name === 'Ouvrir le calendrier', 5000, 'the focus back');
  const typed = await driver.executeScript(() => {
    const label = [...document.querySelectorAll('label')].find((l) => l.textContent.trim().startsWith('Date de naissance'));
    return label ? document.getElementById(label.htmlFor)?.value : null;
  });
  assert.match(typed ?? '', /^\d{2}\/\d{2}\/\d{4}$/);
});
