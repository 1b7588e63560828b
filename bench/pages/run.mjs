// Page benchmarks on the large school (DEV_SERVICE_SEED=large). Reports only,
// never gating; not part of scripts/test.sh.
//
//   node bench/pages/run.mjs [chromium] [desktop] [--runs=N] [--only=…] [--compare=DIR] [--compare-env=K=V] [--json=FILE]
//
// chromium: Debian's Chromium through Playwright, against a web build pointed at
//   a large-school service on BENCH_API_PORT (3327) and served on BENCH_WEB_PORT (4327).
// desktop: the real executable through WebKitWebDriver (e2e-desktop/support), with
//   the large school on the service port its build talks to; needs a display (xvfb-run).
// --runs=N warm visits per page (5); --json=FILE also writes the figures.
// --only=memory: three rounds of visits of every main page in a fresh session, with
//   the memory after each round and what holds it (memory.mjs).
// --compare=DIR: a second source tree (e.g. `git archive main` unpacked), measured in
//   the same invocation, alternately with this one: Chromium builds its web interface,
//   the window runs DIR/build/src/belvaren-school-desktop (build it there first).
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  ADMIN,
  buildWeb,
  descendants,
  openSignedInChromium,
  residentKb,
  serveWeb,
  smapsKb,
  startLargeService,
  windowExec,
} from './school.mjs';
import { PAGE_LIB, formatTable, largeTotals, runJourneys } from './journeys.mjs';
import { formatMemory, memoryRounds } from './memory.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const arg = args.find((a) => a.startsWith(`--${name}=`));
  return arg ? arg.slice(name.length + 3) : fallback;
};
const engines = args.filter((a) => !a.startsWith('--'));
if (engines.length === 0) engines.push('chromium');
const runs = Number(option('runs', 5));
// --only=pages,schedule,attendance,grades,search,scroll: a part of the journeys.
const only = option('only')?.split(',') ?? null;
const wantMemory = !only || only.includes('memory');
const journeysOnly = only?.filter((s) => s !== 'memory') ?? null;
const compare = option('compare');
// --compare-engines=desktop: the second tree only in those engines.
const compareEngines = option('compare-engines')?.split(',') ?? null;
// --compare-env=NAME=VALUE[,…]: the window's environment for the second tree only, so
// one executable runs with a setting and without it (--compare=. for this tree).
const compareEnv = Object.fromEntries(
  (option('compare-env')?.split(',') ?? []).map((kv) => [kv.slice(0, kv.indexOf('=')), kv.slice(kv.indexOf('=') + 1)]),
);
const ramMb = Number(option('ram-mb', 4096));
const apiPort = Number(process.env.BENCH_API_PORT ?? 3327);
const webPort = Number(process.env.BENCH_WEB_PORT ?? 4327);

const log = (line) => console.error(`  ${line}`);

const runJourneysHere = !only || journeysOnly.length > 0;

// One engine's journeys on one build, then (fresh session) the memory rounds.
async function measured(driverFor, open) {
  const out = {};
  if (runJourneysHere) {
    const session = await open();
    try {
      out.rows = await runJourneys(await driverFor(session), totals, { runs, log, only: journeysOnly });
    } finally {
      await session.close();
    }
  }
  if (wantMemory) {
    const session = await open();
    try {
      out.memory = await memoryRounds(await driverFor(session), totals, PAGE_LIB, { log });
    } finally {
      await session.close();
    }
  }
  return out;
}

async function chromiumRun(root, label) {
  const webOrigin = `http://127.0.0.1:${webPort}`;
  const api = await startLargeService(apiPort, webOrigin);
  log(`large-school service up in ${api.startMs.toFixed(0)} ms`);
  let web;
  try {
    web = await serveWeb(await buildWeb(api.origin, root, label), webPort);
    return await measured(
      async ({ page, browser }) => {
        const cdp = await page.context().newCDPSession(page);
        await cdp.send('Performance.enable');
        const renderers = async () =>
          descendants(
            process.pid,
            (cmd) => cmd.includes('--type=renderer') && !cmd.includes('--extension-process'),
          );
        return {
          name: 'Chromium',
          exec: (source, ...values) => page.evaluate(`(${source})(...${JSON.stringify(values)})`),
          type: (css, text) => page.locator(css).first().pressSequentially(text),
          // The renderers of the browser this process started.
          memoryKb: async () => residentKb(await renderers()),
          async processes() {
            const pids = await renderers();
            const rows = await Promise.all(
              pids.map(async (pid) => ({ pid, rssKb: await residentKb([pid]), smaps: await smapsKb(pid) })),
            );
            rows.sort((a, b) => b.rssKb - a.rssKb);
            return rows.map((r, i) => ({ ...r, role: i === 0 ? 'page' : 'renderer' }));
          },
          async engineHeap() {
            const { metrics } = await cdp.send('Performance.getMetrics');
            const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
            return {
              jsHeapUsedKb: m.JSHeapUsedSize / 1024,
              jsHeapTotalKb: m.JSHeapTotalSize / 1024,
              domNodes: m.Nodes,
              layoutObjects: m.LayoutObjects,
            };
          },
          collect: async () => {
            await cdp.send('HeapProfiler.collectGarbage');
            await page.waitForTimeout(1000);
          },
          close: () => browser.close(),
        };
      },
      async () => {
        const session = await openSignedInChromium(webOrigin, async (p) => {
          p.on('pageerror', (e) => log(`page error: ${e.message}`));
        });
        return { ...session, close: () => session.browser.close() };
      },
    );
  } finally {
    await web?.stop();
    await api.stop();
  }
}

async function desktopRun(root, label, extraEnv = {}) {
  const desktop = await import('../../e2e-desktop/support/desktop.mjs');
  const executable = root ? path.join(root, 'build/src/belvaren-school-desktop') : desktop.EXECUTABLE;
  const api = await startLargeService(desktop.SERVICE_PORT, desktop.PAGE_ORIGIN);
  log(`${label}: large-school service up in ${api.startMs.toFixed(0)} ms`);
  try {
    return await measured(
      async ({ app }) => {
        const wd = app.driver;
        const webProcesses = () => descendants(process.pid, (cmd) => /WebKitWebProcess/.test(cmd));
        const processes = async () => {
          const pids = await webProcesses();
          const rows = await Promise.all(
            pids.map(async (pid) => ({ pid, rssKb: await residentKb([pid]), smaps: await smapsKb(pid) })),
          );
          rows.sort((a, b) => b.rssKb - a.rssKb);
          // The page's process is the largest; the others are the report-card engine's.
          return rows.map((r, i) => ({ ...r, role: i === 0 ? 'page' : 'report-card view' }));
        };
        return {
          name: 'Real window',
          exec: windowExec(wd),
          type: async (css, text) => (await wd.findElement(desktop.By.css(css))).sendKeys(text),
          memoryKb: async () => residentKb(await webProcesses()),
          processes,
        };
      },
      async () => {
        const profile = desktop.makeProfile();
        // BENCH_JSC_LOG_GC=1: the engine's collector logs each collection and the
        // heap's size before and after it to the error output.
        const env = {
          ...(process.env.BENCH_JSC_LOG_GC === '1' ? { JSC_logGC: 'true' } : {}),
          // An integer option: the engine reads decimal ones in the users' locale.
          ...(ramMb > 0 ? { JSC_forceRAMSize: String(ramMb * 1024 * 1024) } : {}),
          ...extraEnv,
        };
        const app = await desktop.openApp(profile, { executable, env });
        // A first visit on a loaded machine can outlast the suite's 30 s.
        await app.driver.manage().setTimeouts({ script: 300000 });
        await desktop.signIn(app.driver, ADMIN);
        await desktop.waitForText(app.driver, 'Bienvenue', 90000);
        return {
          app,
          close: async () => {
            await app.quit();
            profile.remove();
          },
        };
      },
    );
  } finally {
    await api.stop();
  }
}

const totals = await largeTotals();
const results = {};
const memory = {};
const builds = compare
  ? [
      [path.resolve(compare), 'compared', compareEnv],
      [null, 'this tree', {}],
    ]
  : [[null, '', {}]];
for (const engine of engines) {
  console.error(`${engine}:${engine === 'desktop' ? ` script engine sized for ${ramMb > 0 ? `${ramMb} MB` : "this machine's memory"}` : ''}`);
  const run = engine === 'desktop' ? desktopRun : chromiumRun;
  const base = engine === 'desktop' ? 'Real window' : 'Chromium';
  const here = compareEngines && !compareEngines.includes(engine) ? builds.slice(-1) : builds;
  for (const [root, label, env] of here) {
    const name = label ? `${base}, ${label}` : base;
    const out = await run(root, name, env);
    if (out.rows) results[name] = out.rows;
    if (out.memory) memory[name] = out.memory;
  }
}

const GOALS = {
  nav: (e) => (e.includes('Real window') ? '≤ 600 (Chromium), ≤ 1000 (window)' : '≤ 600'),
  key: () => '≤ 50',
  frame: () => 'no frame > 32',
  info: () => '',
};
if (Object.keys(results).length) console.log(formatTable(results, (goal, e) => GOALS[goal](e)));
for (const [name, m] of Object.entries(memory)) console.log(`\n${formatMemory(name, m)}`);
const json = option('json');
if (json) writeFileSync(json, JSON.stringify({ totals, results, memory }, null, 2));
