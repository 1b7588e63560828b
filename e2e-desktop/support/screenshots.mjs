// Takes the README's pictures of the real window, in French:
//   xvfb-run -a -s "-screen 0 1920x1080x24" node e2e-desktop/support/screenshots.mjs
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  By,
  PAGE_ORIGIN,
  clickOn,
  makeProfile,
  openApp,
  signIn,
  startService,
  until,
  waitForText,
} from './desktop.mjs';

const docs = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../docs');
const service = await startService();
const profile = makeProfile();
const app = await openApp(profile, { env: { LANG: 'fr_FR.UTF-8' } });
const { driver } = app;
try {
  await signIn(driver);
  await waitForText(driver, 'Actions rapides', 20000);
  await new Promise((r) => setTimeout(r, 1500));
  writeFileSync(path.join(docs, 'window-dashboard.png'), await driver.takeScreenshot(), 'base64');

  await driver.get(`${PAGE_ORIGIN}/reports`);
  await clickOn(
    driver,
    By.xpath("//nav[@aria-label='Onglets des bulletins']//button[normalize-space(.)='Modèles']"),
    15000,
  );
  await clickOn(driver, By.xpath("//article[@aria-label='Design Officiel RDC']"), 15000);
  await driver.wait(until.elementLocated(By.css("iframe[title='Aperçu bulletin PDF']")), 30000);
  // The engine's viewer draws the page a moment after the frame loads.
  await new Promise((r) => setTimeout(r, 8000));
  writeFileSync(path.join(docs, 'window-designer.png'), await driver.takeScreenshot(), 'base64');
} finally {
  await app.quit();
  await service.stop();
  profile.remove();
}
