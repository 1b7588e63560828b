// Every page of the route table and the dialogs of their main actions, in the
// real window and in both themes, through the accessibility rules engine
// (WCAG 2 A/AA): a serious or critical violation fails.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  By,
  Key,
  byButton,
  clickOn,
  desktopFixture,
  goTo,
  sleep,
  waitForHeading,
  xpathLiteral,
} from './support/desktop.mjs';
import { BLOCKING, audit, formatFindings, tally } from './support/axe.mjs';
import { error } from 'selenium-webdriver';

const OUTPUT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '.output');

const PAGES = [
  ['/home', 'Navigation rapide'],
  ['/dashboard', 'Bienvenue'],
  ['/students', 'Gestion des Élèves'],
  ['/classes', 'Classes & Matières'],
  ['/matieres', 'Matières'],
  ['/teachers', 'Gestion des Enseignants'],
  ['/parents', 'Gestion des Parents'],
  ['/schedule', 'Emplois du temps'],
  ['/grades', 'Notes & Évaluations'],
  ['/attendance', 'Présences & Discipline'],
  ['/settings', 'Administration'],
  ['/staff', "Personnel de l'école"],
  ['/reports', 'Bulletins'],
  ['/messaging', 'Nolka'],
  ['/finances', 'Gestion Financière'],
  ['/analytics', 'Analytics & IA'],
  ['/calendar', 'Périodes & Calendrier'],
  ['/coherence', 'Cohérence du système'],
];

let driver;
const everything = [];

desktopFixture({ signedIn: true }, (up) => ({ driver } = up));

after(async () => {
  const rows = tally(everything);
  if (rows.length) {
    console.log('\nviolations per rule (elements, all impacts):');
    for (const r of rows)
      console.log(
        `  ${r.rule.padEnd(28)} ${r.impact.padEnd(9)} ${String(r.count).padStart(4)}  ${[...r.where].join(', ')}`,
      );
  }
  mkdirSync(OUTPUT, { recursive: true });
  writeFileSync(path.join(OUTPUT, 'accessibility.json'), JSON.stringify(everything, null, 1));
});

/** Opens a route from the page's own navigation and waits for its title and its data. */
async function openPage(route, heading) {
  await goTo(driver, route);
  await waitForHeading(driver, heading, 20000).catch(() => {
    throw new Error(`${route}: "${heading}" not shown`);
  });
  // The data and the entering animations settle.
  await sleep(1500);
}

/** Chooses an option of the select labelled `label` whose text contains `text` (the first real option when no text). */
async function choose(label, text) {
  const done = await driver.executeScript(
    function (label, text) {
      const selects = [...document.querySelectorAll('select')];
      const select = selects.find(
        (s) =>
          s.getAttribute('aria-label') === label ||
          [...(s.labels ?? [])].some((l) => l.textContent.trim().replace(/\s*\*$/, '') === label),
      );
      if (!select) return false;
      const option = [...select.options].find((o) => (text ? o.text.includes(text) : o.value !== ''));
      if (!option) return false;
      const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
      setter.call(select, option.value);
      select.dispatchEvent(new Event('change', { bubbles: true }));
      return true;
    },
    label,
    text ?? null,
  );
  assert.ok(done, `no select "${label}" with "${text ?? 'an option'}"`);
}

async function press(name) {
  const button = await byButton(driver, name, 15000);
  try {
    await button.click();
  } catch (e) {
    // A notice of the step before can lie over the button for a moment: the keyboard reaches it anyway.
    if (!(e instanceof error.ElementClickInterceptedError)) throw e;
    await button.sendKeys(Key.ENTER);
  }
}

/** The page as a user opens it: whatever a step before left open there is gone. */
async function freshPage(route, heading) {
  await openPage('/home', 'Navigation rapide');
  await openPage(route, heading);
}

async function pressIn(containerXpath, name) {
  await clickOn(
    driver,
    By.xpath(
      `(${containerXpath})//button[normalize-space(.)=${xpathLiteral(name)} or @aria-label=${xpathLiteral(name)} or contains(normalize-space(.), ${xpathLiteral(name)})]`,
    ),
    15000,
  );
}

async function openTab(name) {
  await clickOn(
    driver,
    By.xpath(`//*[@role='tab'][contains(normalize-space(.), ${xpathLiteral(name)})]`),
    15000,
  );
}

/** Waits for the newest dialog whose name contains `title`, and gives the selector that scopes the audit to it. */
async function dialogTitled(title) {
  const found = await driver.wait(
    () =>
      driver.executeScript(function (title) {
        const nameOf = (d) => {
          const ids = (d.getAttribute('aria-labelledby') ?? '').split(/\s+/).filter(Boolean);
          const labelled = ids.map((id) => document.getElementById(id)?.textContent ?? '').join(' ');
          const heading = d.querySelector('h1, h2, h3')?.textContent ?? '';
          return `${d.getAttribute('aria-label') ?? ''} ${labelled} ${heading}`;
        };
        const dialogs = [
          ...document.querySelectorAll('[role="dialog"], [role="alertdialog"], section[aria-labelledby]'),
        ].filter((d) => nameOf(d).includes(title));
        const el = dialogs[dialogs.length - 1];
        if (!el) return false;
        document.querySelectorAll('[data-axe-scope]').forEach((n) => n.removeAttribute('data-axe-scope'));
        el.setAttribute('data-axe-scope', '');
        return true;
      }, title),
    15000,
    `dialog "${title}" not shown`,
  );
  assert.ok(found);
  // Contrast is read from the drawn colours: a dialog still fading in (slowly, on a
  // loaded machine) blends its text into the backdrop.
  await driver.wait(
    () =>
      driver.executeScript(() => {
        const el = document.querySelector('[data-axe-scope]');
        if (!el) return false;
        for (let n = el; n; n = n.parentElement) if (Number(getComputedStyle(n).opacity) < 1) return false;
        return document
          .getAnimations()
          .every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity);
      }),
    15000,
    `dialog "${title}" still entering`,
  );
  await sleep(300);
  return '[data-axe-scope]';
}

const DIALOGS = [
  {
    name: 'enrolment wizard',
    async open() {
      await freshPage('/students', 'Gestion des Élèves');
      await press('Inscrire un élève');
      return dialogTitled('Inscription');
    },
  },
  {
    name: 'teacher form',
    async open() {
      await freshPage('/teachers', 'Gestion des Enseignants');
      await press('Nouvel enseignant');
      return dialogTitled('enseignant');
    },
  },
  {
    name: 'teacher import',
    async open() {
      await freshPage('/teachers', 'Gestion des Enseignants');
      await press('Importer');
      return dialogTitled('Import');
    },
  },
  {
    name: 'slot editor',
    async open() {
      await freshPage('/schedule', 'Emplois du temps');
      await choose('Classe', '7ème');
      await clickOn(driver, By.css("[data-testid='cell-VENDREDI-2']"), 15000);
      return dialogTitled('Nouveau créneau');
    },
  },
  {
    name: 'roll call',
    async open() {
      await freshPage('/attendance', 'Présences & Discipline');
      await openTab("Faire l'appel");
      await choose("Classe de l'appel");
      await waitForHeading(driver, 'Pointage — ', 15000);
      await sleep(1500);
      return null;
    },
  },
  {
    name: 'incident report',
    async open() {
      await freshPage('/attendance', 'Présences & Discipline');
      await openTab('Discipline');
      await press('Signaler un incident');
      return dialogTitled('Signaler un incident');
    },
  },
  {
    name: 'sanction',
    async open() {
      await freshPage('/attendance', 'Présences & Discipline');
      await openTab('Discipline');
      await pressIn(`//*[@data-testid='incident-card'][contains(., 'Salle 7')]`, 'Voir les détails');
      await dialogTitled("Détails de l'incident");
      await pressIn(`//*[@role='dialog']`, 'Appliquer une sanction');
      return dialogTitled('Appliquer une sanction');
    },
  },
  {
    name: 'council',
    async open() {
      await freshPage('/attendance', 'Présences & Discipline');
      await openTab('Discipline');
      await pressIn(
        `//*[@data-testid='incident-card'][contains(., 'Couloir du bâtiment B')]`,
        'Voir les détails',
      );
      await dialogTitled("Détails de l'incident");
      await pressIn(`//*[@role='dialog']`, 'Conseil de discipline');
      return dialogTitled('Conseil de discipline');
    },
  },
  {
    name: 'template editor',
    async open() {
      await freshPage('/reports', 'Bulletins');
      await pressIn(`//nav[@aria-label='Onglets des bulletins']`, 'Modèles');
      await waitForHeading(driver, 'Modèles de Bulletins', 15000);
      await press('Nouveau modèle');
      return dialogTitled('modèle');
    },
  },
  ...[
    'Identité & Branding',
    'Paramètres Académiques',
    'Notes & Bulletins',
    'Frais & Finance',
    'Discipline',
    'Communication (Nolka)',
    'Utilisateurs & Permissions',
  ].map((category) => ({
    name: `settings: ${category}`,
    async open() {
      await freshPage('/settings', 'Administration');
      await clickOn(
        driver,
        By.xpath(
          `//*[self::button or @role='button'][contains(normalize-space(.), ${xpathLiteral(category)})]`,
        ),
        15000,
      );
      await waitForHeading(driver, category, 15000);
      await sleep(1500);
      return null;
    },
  })),
];

async function check(where, include) {
  const found = (await audit(driver, { include })).map((f) => ({ ...f, where }));
  everything.push(...found);
  const blocking = found.filter((f) => BLOCKING.has(f.impact));
  assert.equal(blocking.length, 0, `${where}: serious or critical violations\n${formatFindings(blocking)}`);
}

for (const theme of ['dark', 'light']) {
  describe(`${theme} theme`, () => {
    before(async () => {
      const isDark = await driver.executeScript(() => document.documentElement.classList.contains('dark'));
      if (isDark !== (theme === 'dark')) {
        await openPage('/dashboard', 'Bienvenue');
        await clickOn(driver, By.css("button[aria-label^='Activer le mode']"));
        await sleep(500);
      }
      const now = await driver.executeScript(() => document.documentElement.classList.contains('dark'));
      assert.equal(now, theme === 'dark', `the window is not in the ${theme} theme`);
    });

    for (const [route, heading] of PAGES) {
      test(`page ${route}`, async () => {
        await openPage(route, heading);
        await check(`${theme} ${route}`);
      });
    }

    for (const dialog of DIALOGS) {
      test(`dialog: ${dialog.name}`, async () => {
        const include = await dialog.open();
        await check(`${theme} ${dialog.name}`, include ?? undefined);
      });
    }
  });
}
