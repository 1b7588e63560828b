// Page benchmarks on the large school (DEV_SERVICE_SEED=large). Reports only,
// never gating; not part of scripts/test.sh.
//
//   node bench/pages/run.mjs [chromium] [desktop] [--runs=N] [--json=FILE]
//
// chromium: Debian's Chromium through Playwright, against a web build pointed at
//   a large-school service on BENCH_API_PORT (3327) and served on BENCH_WEB_PORT (4327).
// desktop: the real executable through WebKitWebDriver (e2e-desktop/support), with
//   the large school on the service port its build talks to; needs a display (xvfb-run).
// --runs=N warm visits per page (5); --json=FILE also writes the figures.
import { writeFileSync } from 'node:fs';
import {
  ADMIN,
  buildWeb,
  descendants,
  openSignedInChromium,
  residentKb,
  serveWeb,
  startLargeService,
  windowExec,
} from './school.mjs';
import { formatTable, largeTotals, runJourneys } from './journeys.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => args.find((a) => a.startsWith(`--${name}=`))?.split('=')[1] ?? fallback;
const engines = args.filter((a) => !a.startsWith('--'));
if (engines.length === 0) engines.push('chromium');
const runs = Number(option('runs', 5));
// --only=pages,schedule,attendance,grades,search,scroll: a part of the journeys.
const only = option('only')?.split(',') ?? null;
const apiPort = Number(process.env.BENCH_API_PORT ?? 3327);
const webPort = Number(process.env.BENCH_WEB_PORT ?? 4327);

const log = (line) => console.error(`  ${line}`);

async function chromiumRun(totals) {
  const webOrigin = `http://127.0.0.1:${webPort}`;
  const api = await startLargeService(apiPort, webOrigin);
  log(`large-school service up in ${api.startMs.toFixed(0)} ms`);
  let web;
  let browser;
  try {
    web = await serveWeb(await buildWeb(api.origin), webPort);
    let page;
    ({ browser, page } = await openSignedInChromium(webOrigin, async (p) => {
      p.on('pageerror', (e) => log(`page error: ${e.message}`));
    }));
    const driver = {
      name: 'Chromium',
      exec: (source, ...values) => page.evaluate(`(${source})(...${JSON.stringify(values)})`),
      type: (css, text) => page.locator(css).first().pressSequentially(text),
      // The renderers of the browser this process started.
      memoryKb: async () =>
        residentKb(await descendants(process.pid, (cmd) => cmd.includes('--type=renderer'))),
    };
    const rows = await runJourneys(driver, totals, { runs, log, only });
    return { rows, serviceStartMs: api.startMs };
  } finally {
    await browser?.close();
    await web?.stop();
    await api.stop();
  }
}

async function desktopRun(totals) {
  const desktop = await import('../../e2e-desktop/support/desktop.mjs');
  const api = await startLargeService(desktop.SERVICE_PORT, desktop.PAGE_ORIGIN);
  log(`large-school service up in ${api.startMs.toFixed(0)} ms`);
  const profile = desktop.makeProfile();
  let app;
  try {
    app = await desktop.openApp(profile);
    const { driver: wd } = app;
    await desktop.signIn(wd, ADMIN);
    await desktop.waitForText(wd, 'Bienvenue', 20000);
    const driver = {
      name: 'Real window',
      exec: windowExec(wd),
      type: async (css, text) => (await wd.findElement(desktop.By.css(css))).sendKeys(text),
      async memoryKb() {
        return residentKb(await descendants(process.pid, (cmd) => /WebKitWebProcess/.test(cmd)));
      },
    };
    const rows = await runJourneys(driver, totals, { runs, log, only });
    return { rows, serviceStartMs: api.startMs };
  } finally {
    await app?.quit();
    profile.remove();
    await api.stop();
  }
}

const totals = await largeTotals();
const results = {};
for (const engine of engines) {
  console.error(`${engine}:`);
  const run = engine === 'desktop' ? desktopRun : chromiumRun;
  results[engine === 'desktop' ? 'Real window' : 'Chromium'] = (await run(totals)).rows;
}

const GOALS = {
  nav: (e) => (e.includes('Real window') ? '≤ 600 (Chromium), ≤ 1000 (window)' : '≤ 600'),
  key: () => '≤ 50',
  frame: () => 'no frame > 32',
  info: () => '',
};
console.log(formatTable(results, (goal, e) => GOALS[goal](e)));
const json = option('json');
if (json) writeFileSync(json, JSON.stringify({ totals, results }, null, 2));
