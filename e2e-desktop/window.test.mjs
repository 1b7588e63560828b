// The application's own window, driven through WebKitWebDriver: every page,
// the report-card preview, printable sheets, downloads, navigation rules and
// the bridge across reloads.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  ACCOUNTS,
  By,
  Key,
  PAGE_ORIGIN,
  SERVICE_ORIGIN,
  SERVICE_PORT,
  clickOn,
  countElements,
  desktopFixture,
  goTo,
  openTeacherDocument,
  signInToDashboard,
  sleep,
  until,
  waitForHeading,
  waitForText,
  waitUntil,
} from './support/desktop.mjs';

function pdfText(bytes) {
  const dir = mkdtempSync(path.join(tmpdir(), 'belvaren-pdf-'));
  const file = path.join(dir, 'page.pdf');
  writeFileSync(file, bytes);
  return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
}

let service;
let profile;
let driver;

desktopFixture({}, (up) => ({ service, profile, driver } = up));

// A full load: each journey starts from the page as a user opens it.
async function openRoute(route, heading, { load = true } = {}) {
  if (load) await driver.get(`${PAGE_ORIGIN}${route}`);
  else await goTo(driver, route);
  await waitForHeading(driver, heading).catch(() => {
    throw new Error(`${route}: "${heading}" not shown`);
  });
}

describe('the real window', () => {
  test('the sign-in page draws its title in the shipped face, and the user signs in', async () => {
    await driver.wait(until.elementLocated(By.id('adminId')), 20000);
    const face = await driver.executeAsyncScript(function (done) {
      document.fonts.ready.then(() => done(document.fonts.check('600 30px Montserrat')));
    });
    assert.equal(face, true, 'Montserrat is not loaded');
    await signInToDashboard(driver);
    // The greeting's emoji has a colour face to draw with.
    const emoji = await driver.executeAsyncScript(function (done) {
      document.fonts.ready.then(() => done(document.fonts.check('16px "Noto Color Emoji"')));
    });
    assert.equal(emoji, true);
  });

  test('every page of the route table opens with its title, not the error screen', async () => {
    const pages = [
      ['/home', 'Navigation rapide'],
      ['/dashboard', 'Bienvenue, Institut Lumière de Kinshasa'],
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
    for (const [route, heading] of pages) {
      await openRoute(route, heading, { load: false });
      const url = await driver.getCurrentUrl();
      assert.equal(url, `${PAGE_ORIGIN}${route}`);
      const broken = await countElements(
        driver,
        By.xpath('//*[contains(., "Oups ! Quelque chose s\'est mal passé")]'),
      );
      assert.equal(broken, 0, `${route} shows the error screen`);
    }
  });

  test("the designer's preview shows the compiled report card, and its download lands in the download folder", async () => {
    await openRoute('/reports', 'Bulletins');
    await clickOn(
      driver,
      By.xpath("//nav[@aria-label='Onglets des bulletins']//button[normalize-space(.)='Modèles']"),
    );
    await clickOn(driver, By.xpath("//article[@aria-label='Design Officiel RDC — Primaire']"), 10000);
    const frame = await driver.wait(
      until.elementLocated(By.css("iframe[title='Aperçu bulletin PDF']")),
      30000,
    );
    const src = await frame.getAttribute('src');
    assert.match(src, /^blob:belvaren:\/\/localhost\//);

    // The engine draws the compiled card in the frame (a blank page before): the
    // card's dark rules and text make the frame far from uniform.
    await sleep(3000);
    const shot = Buffer.from(await frame.takeScreenshot(), 'base64');
    const deviation = execFileSync(
      'convert',
      ['png:-', '-colorspace', 'Gray', '-format', '%[fx:standard_deviation]', 'info:'],
      {
        input: shot,
        encoding: 'utf8',
      },
    );
    assert.ok(Number(deviation) > 0.05, `the preview frame looks blank (deviation ${deviation})`);

    await clickOn(driver, By.xpath("//button[normalize-space(.)='Plein écran']"));
    // Pressed from the keyboard: a click during the dialog's opening animation can
    // land on the backdrop, which closes it.
    const download = await driver.wait(
      until.elementLocated(By.xpath("//*[@role='dialog']//button[contains(., 'Télécharger PDF')]")),
      10000,
    );
    await driver.wait(until.elementIsEnabled(download), 10000);
    await driver.executeScript((button) => button.focus(), download);
    await download.sendKeys(Key.ENTER);
    const saved = await waitUntil(
      () =>
        existsSync(profile.downloads) &&
        readdirSync(profile.downloads).find((f) => f.endsWith('-SPECIMEN.pdf')),
      // A busy machine: the engine hands the blob to the download a while after the click.
      30000,
      'the PDF download',
    );
    // The file is there from the download's first bytes; the page says it is saved once it is whole.
    await waitForText(driver, `Fichier enregistré : ${saved}`);
    assert.match(
      pdfText(readFileSync(path.join(profile.downloads, saved))),
      /RÉPUBLIQUE DÉMOCRATIQUE DU CONGO/,
    );
  });

  test('"Imprimer les identifiants" opens the sheet in a window of its own, which prints; closing it leaves the application', async () => {
    await openRoute('/parents', 'Gestion des Parents');
    await clickOn(driver, By.css("[data-testid='parent-card-par-2']"), 10000);
    await clickOn(driver, By.xpath("//*[@role='tab'][contains(., 'Accès')]"), 10000);
    await clickOn(
      driver,
      By.xpath(
        "//*[@data-testid='credential-card-STUDENT-stu-1']//button[contains(., 'Régénérer le mot de passe')]",
      ),
      10000,
    );
    await driver.wait(until.elementLocated(By.css("[data-testid='provisional-credential-student']")), 10000);

    // Records that the sheet asks the engine to print (WebDriver cannot answer a print dialog).
    await driver.executeScript(() => {
      const open = window.open;
      window.open = function (...args) {
        const w = open.apply(this, args);
        if (w) {
          const print = w.print.bind(w);
          w.print = () => {
            w.__printRequested = true;
            return print();
          };
        }
        return w;
      };
    });
    const main = await driver.getWindowHandle();
    await clickOn(driver, By.xpath("//button[contains(., 'Imprimer les identifiants')]"));
    const handles = await waitUntil(
      async () => {
        const h = await driver.getAllWindowHandles();
        return h.length === 2 ? h : null;
      },
      10000,
      'a second window',
    );
    const sheet = handles.find((h) => h !== main);
    await driver.switchTo().window(sheet);
    await driver.wait(until.elementLocated(By.css('.credential-block')), 10000);
    assert.equal(await driver.findElement(By.css('.header p')).getText(), 'Identifiants de connexion');
    assert.match(await driver.findElement(By.css('body')).getText(), /2420000002/);
    assert.equal(
      await waitUntil(() => driver.executeScript(() => window.__printRequested === true), 5000, 'print()'),
      true,
    );
    // The sheet has no bridge to the native side.
    assert.equal(await driver.executeScript(() => typeof window.__BELVAREN__), 'undefined');
    await driver.close();
    await driver.switchTo().window(main);
    assert.deepEqual(await driver.getAllWindowHandles(), [main]);
    assert.equal(await driver.getCurrentUrl(), `${PAGE_ORIGIN}/parents`);
    await driver.findElement(By.css("[data-testid='provisional-credential-student']"));
  });

  test("a teacher's stored document opens in the viewer, fetched through the native side", async () => {
    await openTeacherDocument(driver, 'Mukendi', 'Licence en Mathématiques.pdf');
    await waitForText(driver, 'sur 2', 15000);
    await waitForText(driver, 'En cache');
    // The viewer knows the page count before it has drawn the first page.
    await waitUntil(
      async () => (await countElements(driver, By.css("[role='dialog'] canvas"))) > 0,
      10000,
      'a page drawn',
    );
  });

  test('the photo field takes a picture with the camera and hands it to the cropper', async () => {
    await openRoute('/students', 'Gestion des Élèves');
    await clickOn(driver, By.xpath("//button[contains(., 'Inscrire un élève')]"), 15000);
    // From the keyboard: a click while the wizard still opens can miss the moving button.
    const camera = await driver.wait(
      until.elementLocated(By.xpath("//*[@role='dialog']//button[contains(., 'Caméra')]")),
      15000,
    );
    await driver.executeScript((button) => button.focus(), camera);
    await camera.sendKeys(Key.ENTER);
    // The engine's mock camera starts slowly on a busy machine.
    await waitForText(driver, 'Prendre une photo', 20000);
    assert.equal(
      await countElements(driver, By.xpath('//*[contains(., "Impossible d\'accéder à la caméra.")]')),
      0,
    );
    // Capturer waits for the camera's first frame; a press before it does nothing.
    const capture = By.xpath("//button[contains(., 'Capturer')]");
    await waitUntil(
      async () => {
        const [button] = await driver.findElements(capture);
        return Boolean(button) && (await button.isEnabled());
      },
      10000,
      'Capturer once the camera has drawn a frame',
    );
    await clickOn(driver, capture, 10000);
    await waitForText(driver, 'Recadrer la photo');
  });

  test('an image in the download folder is measured and compressed: the program opens its image codec on the first call', async () => {
    mkdirSync(profile.downloads, { recursive: true });
    const input = path.join(profile.downloads, 'photo-élève.png');
    // Written by another program than the codec that reads it.
    execFileSync('convert', ['-size', '640x480', 'gradient:#3366cc-#ffcc00', input]);
    await openRoute('/dashboard', 'Bienvenue');
    const call = (name, args) =>
      driver.executeAsyncScript(
        function (name, args, done) {
          window.__BELVAREN__.invoke(name, args).then(
            (value) => done({ value }),
            (error) => done({ error: String(error) }),
          );
        },
        name,
        args,
      );
    const meta = await call('media_extract_metadata', { inputPath: input });
    assert.equal(meta.error, undefined, meta.error);
    assert.equal(meta.value.width, 640);
    assert.equal(meta.value.height, 480);
    const small = await call('media_compress_image', { inputPath: input, maxWidthOrHeight: 320 });
    assert.equal(small.error, undefined, small.error);
    assert.deepEqual([small.value.width, small.value.height], [320, 240]);
    const out = execFileSync('identify', ['-format', '%m %w %h', small.value.outputPath], {
      encoding: 'utf8',
    });
    assert.equal(out, 'JPEG 320 240');
  });

  test('a CSV export lands in the download folder under a name that never overwrites, and the page says where', async () => {
    await openRoute('/reports', 'Bulletins');
    await driver
      .findElement(
        By.xpath("//nav[@aria-label='Onglets des bulletins']//button[normalize-space(.)='Bibliothèque']"),
      )
      .click()
      .catch(() => {});
    const before = new Set(existsSync(profile.downloads) ? readdirSync(profile.downloads) : []);
    const exportCsv = By.xpath("//button[normalize-space(.)='Exporter CSV']");
    await clickOn(driver, exportCsv, 10000);
    const first = await waitUntil(
      () =>
        existsSync(profile.downloads) &&
        readdirSync(profile.downloads).find(
          (f) => !before.has(f) && /^documents_\d{4}-\d{2}-\d{2}\.csv$/.test(f),
        ),
      15000,
      'the first export',
    );
    await waitForText(driver, `Fichier enregistré : ${first}`);
    await waitForText(driver, profile.downloads);
    await clickOn(driver, exportCsv);
    const second = await waitUntil(
      () => readdirSync(profile.downloads).find((f) => /^documents_\d{4}-\d{2}-\d{2} \(1\)\.csv$/.test(f)),
      15000,
      'the second export',
    );
    await waitForText(driver, `Fichier enregistré : ${second}`);
    const a = readFileSync(path.join(profile.downloads, first), 'utf8');
    const b = readFileSync(path.join(profile.downloads, second), 'utf8');
    assert.ok(a.length > 0);
    assert.equal(a, b);
  });

  test('a dropped file and a scripted navigation leave the page in place; an external link reaches the opener', async () => {
    await openRoute('/dashboard', 'Bienvenue');
    const home = await driver.getCurrentUrl();

    await driver.executeScript(() => {
      window.location.href = 'https://example.invalid/elsewhere';
    });
    await sleep(800);
    assert.equal(await driver.getCurrentUrl(), home);
    await driver.executeScript(() => {
      window.location.href = 'file:///etc/passwd';
    });
    await sleep(800);
    assert.equal(await driver.getCurrentUrl(), home);

    // A file dropped outside any drop zone: the engine's own default is to open it.
    const dropped = path.join(profile.root, 'note.txt');
    writeFileSync(dropped, 'texte déposé');
    await driver.executeScript((file) => {
      const a = document.createElement('a');
      a.href = 'file://' + file;
      a.id = '__drop_link';
      a.textContent = 'x';
      document.body.appendChild(a);
    }, dropped);
    await clickOn(driver, By.id('__drop_link'));
    await sleep(800);
    assert.equal(await driver.getCurrentUrl(), home);
    await waitForText(driver, 'Actions rapides');

    // A link the user follows to a web address goes to the desktop's browser.
    await driver.executeScript(() => {
      document.getElementById('__drop_link').remove();
      const a = document.createElement('a');
      a.href = 'https://example.org/aide?x=1';
      a.target = '_blank';
      a.id = '__external_link';
      a.textContent = 'aide';
      document.body.appendChild(a);
    });
    await clickOn(driver, By.id('__external_link'));
    const opened = await waitUntil(
      () => existsSync(profile.opened) && readFileSync(profile.opened, 'utf8'),
      10000,
      'the opener',
    );
    assert.match(opened, /https:\/\/example\.org\/aide\?x=1/);
    assert.equal(await driver.getCurrentUrl(), home);
    assert.equal((await driver.getAllWindowHandles()).length, 1);
    await driver.executeScript(() => document.getElementById('__external_link').remove());
  });

  test('after a reload, the answer to a call of the earlier page settles nothing', async () => {
    // Probes may only reach the service's own origin, which answers as slowly as asked.
    const slow = (ms) => `http://localhost:${SERVICE_PORT}/__test/slow?ms=${ms}`;
    await openRoute('/dashboard', 'Bienvenue');
    await driver.executeScript((url) => {
      window.__BELVAREN__.invoke('net_check_connectivity', { apiUrl: url });
    }, slow(1500));
    await driver.navigate().refresh();
    await driver.wait(until.elementLocated(By.css('#root > *')), 15000);
    await driver.executeScript((url) => {
      window.__late = { settled: false };
      window.__BELVAREN__.invoke('net_check_connectivity', { apiUrl: url }).then(
        (v) => (window.__late = { settled: true, value: v }),
        (e) => (window.__late = { settled: true, error: String(e) }),
      );
    }, slow(3500));
    await sleep(2500);
    assert.deepEqual(await driver.executeScript(() => window.__late), { settled: false });
    const late = await waitUntil(
      () => driver.executeScript(() => (window.__late.settled ? window.__late : null)),
      8000,
      'the second call',
    );
    assert.equal(late.value?.online, true, JSON.stringify(late));
    assert.ok(late.value.latencyMs >= 3000, `answered by the earlier call (${late.value.latencyMs} ms)`);
  });

  test("a save the service refuses shows its reason and keeps the user's input, and nothing is stored", async () => {
    await openRoute('/settings', 'Administration');
    await clickOn(driver, By.css("[data-testid='settings-card-branding']"), 15000);
    // The school's address as the service stores it.
    const stored = 'contact@institut-lumiere.cd';
    const email = () =>
      driver.wait(
        until.elementLocated(By.xpath("//label[normalize-space(.)='Email']/following::input[1]")),
        15000,
      );
    // Read in the page, in one step: the form re-renders while the record loads.
    const shown = () =>
      driver.executeScript(() => {
        const label = [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === 'Email');
        const input = label
          ? document.evaluate('following::input[1]', label, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null)
              .singleNodeValue
          : null;
        return input ? input.value : null;
      });
    const showsStored = async () => {
      let last;
      await waitUntil(async () => (last = await shown()) === stored, 15000, 'the stored address').catch(
        (e) => {
          throw new Error(`${e.message}; shown: ${JSON.stringify(last)}`);
        },
      );
    };
    // The form holds the school's record before anything is typed.
    await showsStored();
    await service.inject({
      operationName: 'UpdateSchoolBranding',
      errors: [{ message: 'Service indisponible' }],
    });
    await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', await email());
    // The engine's driver keeps a chord's modifier down for the keys after it
    // and can drop keys typed in a burst: erase until the field is empty.
    await waitUntil(
      async () => {
        const left = await shown();
        if (left === '') return true;
        await (await email()).sendKeys(Key.END, ...Array(left.length).fill(Key.BACK_SPACE));
        return false;
      },
      5000,
      'the field emptied',
    );
    await (await email()).sendKeys('contact@lumiere.cd');
    await clickOn(driver, By.xpath("//button[contains(., 'Enregistrer les modifications')]"));
    await waitForText(driver, 'Erreur: Service indisponible');
    assert.equal(await shown(), 'contact@lumiere.cd');
    await waitForText(driver, 'Modifications non sauvegardées');
    const saves = (await service.requests()).filter((r) => r.operationName === 'UpdateSchoolBranding');
    assert.equal(saves.length, 1, 'one click sends one save');

    // A new visit reads the stored record: the refused address is not there.
    await openRoute('/settings', 'Administration');
    await clickOn(driver, By.css("[data-testid='settings-card-branding']"), 15000);
    await showsStored();
  });

  test('a pupil moved into a class since the reports page first opened is in its roster on the next visit', async () => {
    const graphql = async (query, variables, token) => {
      const res = await fetch(`${SERVICE_ORIGIN}/graphql`, {
        method: 'POST',
        headers: {
          'content-type': 'application/json',
          ...(token ? { authorization: `Bearer ${token}` } : {}),
        },
        body: JSON.stringify({ query, variables }),
      });
      const answer = await res.json();
      assert.equal(answer.errors, undefined, JSON.stringify(answer.errors));
      return answer.data;
    };
    const rosterOfP6A = async () => {
      await clickOn(driver, By.xpath("//button[contains(., 'Générer bulletins')]"), 15000);
      const select = await driver.wait(
        until.elementLocated(
          By.xpath("//div[@role='dialog']//label[contains(., 'Classe')]/following::select[1]"),
        ),
        10000,
      );
      await driver.executeScript((el) => {
        const option = [...el.options].find((o) => o.textContent.trim() === '6ème Primaire A');
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(el, option.value);
        el.dispatchEvent(new Event('change', { bubbles: true }));
      }, select);
    };
    // On a miss, says what the dialog held instead.
    const rosterShows = (text) =>
      waitForText(driver, text, 15000).catch(async (e) => {
        const shown = await driver.executeScript(() => {
          const dialog = document.querySelector("[role='dialog']");
          const select = dialog?.querySelector('select');
          return { classId: select?.value ?? null, text: dialog?.textContent ?? null };
        });
        throw new Error(`${e.message}; the dialog held ${JSON.stringify(shown)}`);
      });
    await goTo(driver, '/reports');
    await waitForHeading(driver, 'Bibliothèque des Documents');
    await rosterOfP6A();
    await rosterShows('Tous les 2 élèves seront inclus');
    await clickOn(driver, By.xpath("//div[@role='dialog']//button[normalize-space(.)='Annuler']"));

    const { loginSchool } = await graphql(
      'mutation ($adminId: String!, $password: String!) { loginSchool(input: { adminId: $adminId, password: $password }) { accessToken } }',
      ACCOUNTS.admin,
    );
    await graphql(
      'mutation ($id: String!) { updateStudent(id: $id, input: { classId: "cls-p6a" }) { id } }',
      { id: 'stu-2' },
      loginSchool.accessToken,
    );

    await goTo(driver, '/dashboard');
    await goTo(driver, '/reports');
    await waitForHeading(driver, 'Bibliothèque des Documents');
    await rosterOfP6A();
    await rosterShows('Tous les 3 élèves seront inclus');
  });
});
