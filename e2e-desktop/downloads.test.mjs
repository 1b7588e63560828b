// Downloads in the application's own window: the engine reads a download's
// object address after the click has returned, so the page must keep it alive.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  By,
  Key,
  desktopFixture,
  openTeacherDocument,
  until,
  waitForText,
  waitUntil,
} from './support/desktop.mjs';

let profile;
let driver;

desktopFixture({ signedIn: true }, (up) => ({ profile, driver } = up));

describe('downloads in the real window', () => {
  test("a teacher's stored PDF, saved from the viewer, lands whole in the download folder", async () => {
    await openTeacherDocument(driver, 'Mukendi', 'Licence en Mathématiques.pdf');
    await waitForText(driver, 'sur 2', 15000);

    const before = new Set(existsSync(profile.downloads) ? readdirSync(profile.downloads) : []);
    // A passing notice can lie over the viewer's header: the keyboard reaches the button anyway.
    const save = await driver.wait(
      until.elementLocated(By.css("[role='dialog'] button[aria-label='Télécharger']")),
      10000,
      "the viewer's download button",
    );
    await save.sendKeys(Key.ENTER);
    const saved = await waitUntil(
      () =>
        existsSync(profile.downloads) &&
        readdirSync(profile.downloads).find(
          (f) => !before.has(f) && /^Licence en Mathématiques.*\.pdf$/.test(f),
        ),
      20000,
      'the saved PDF',
    );
    await waitForText(driver, `Fichier enregistré : ${saved}`, 15000);

    // Read back by another program than the one that wrote it.
    const bytes = readFileSync(path.join(profile.downloads, saved));
    assert.equal(bytes.subarray(0, 5).toString('latin1'), '%PDF-');
    const dir = mkdtempSync(path.join(tmpdir(), 'belvaren-pdf-'));
    const file = path.join(dir, 'saved.pdf');
    writeFileSync(file, bytes);
    const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
    assert.match(info, /^Pages:\s+2$/m);
  });
});
