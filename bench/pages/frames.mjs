// What the long frames of a list's scroll are, in the real window on the large school:
// the scroll of run.mjs (40 px a frame), with each frame over 30 ms printed beside what
// blocked the page's thread during it. A chain of messages keeps the thread answering;
// each wait of more than 6 ms between two is a blocking step, written R (it began at an
// animation frame: style, layout, paint) or T (a task: script, or the engine's own work),
// with its length. Beside them, the GraphQL client's cache writes (w) and reads (d) over
// 1 ms, and each answer's handling (a: from its text to the next task). Reports only.
//
//   flock /tmp/desktop-suite.lock xvfb-run -a -s "-screen 0 1920x1080x24" \
//     node bench/pages/frames.mjs [--journeys] [--runs=2] [/teachers /parents]
//
// --journeys: the page journeys of run.mjs first, as the full invocation runs them.
// BELVAREN_EXECUTABLE chooses the build; the service listens on port 3000 as for
// run.mjs desktop. A blocking step of the engine's own (its memory look, a tile
// allocation) shows as T or R with no cache step beside it: `perf record -g
// --clockid=realtime -p <page process>` during the run then names it (the frames'
// `at` is in the same clock, milliseconds since the epoch).
import { ADMIN, startLargeService, windowExec } from './school.mjs';
import { PAGE_LIB, largeTotals, runJourneys } from './journeys.mjs';
import { CACHE_PROBE } from './probes.mjs';

const option = (name, fallback) =>
  process.argv.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3) ?? fallback;
const runs = Number(option('runs', 2));
const withJourneys = process.argv.includes('--journeys');
const LISTS = {
  '/teachers': '[data-testid=teacher-card]',
  '/parents': '[data-testid^=parent-card-]',
};
const paths = process.argv.slice(2).filter((a) => a.startsWith('/'));
const chosen = paths.length > 0 ? paths : Object.keys(LISTS);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Answers' handling: from the answer's text to the next task.
const ANSWER_PROBE = String.raw`() => {
  if (window.__answerProbe) return true;
  const log = window.__cacheProbe.log;
  window.__answerProbe = true;
  for (const m of ['text', 'json']) {
    const own = Response.prototype[m];
    Response.prototype[m] = function (...a) {
      return own.apply(this, a).then((v) => {
        const t = performance.now();
        const ch = new MessageChannel();
        ch.port1.onmessage = () => log.push({ method: 'answer', at: t, ms: performance.now() - t, operation: '' });
        ch.port2.postMessage(0);
        return v;
      });
    };
  }
  return true;
}`;

const SCROLL = String.raw`async (css) => {
  const cacheLog = window.__cacheProbe.log;
  cacheLog.length = 0;
  const gaps = [];
  const chain = new MessageChannel();
  let last = performance.now();
  let going = true;
  chain.port1.onmessage = () => {
    const now = performance.now();
    if (now - last > 6) gaps.push([last, now]);
    last = now;
    if (going) chain.port2.postMessage(0);
  };
  chain.port2.postMessage(0);
  const { frames, starts } = await __bench.scrollList(css);
  going = false;
  return frames.map((f) => {
    const blocked = gaps.filter(([a, b]) => b > f.from && a < f.to);
    return {
      ms: +(f.to - f.from).toFixed(1),
      top: f.top,
      at: Math.round(performance.timeOrigin + f.from),
      blocked: blocked
        .map(([a, b]) => (starts.some((t) => t >= a - 0.5 && t <= a + 2) ? 'R' : 'T') + (b - a).toFixed(0))
        .join(' '),
      cache: cacheLog
        .filter((c) => c.at >= f.from && c.at < f.to)
        .map((c) => c.method[0] + c.ms.toFixed(0))
        .join(' '),
    };
  });
}`;

const desktop = await import('../../e2e-desktop/support/desktop.mjs');
const totals = await largeTotals();
const api = await startLargeService(desktop.SERVICE_PORT, desktop.PAGE_ORIGIN);
const profile = desktop.makeProfile();
let app;
try {
  // Sized as run.mjs desktop sizes the window's script engine: a 4 GB computer.
  app = await desktop.openApp(profile, { env: { JSC_forceRAMSize: String(4096 * 1024 * 1024) } });
  const wd = app.driver;
  await wd.manage().setTimeouts({ script: 300000 });
  const exec = windowExec(wd);
  await desktop.signIn(wd, ADMIN);
  await desktop.waitForText(wd, 'Bienvenue', 90000);
  await exec(PAGE_LIB);
  // The sign-in's own navigation settles first.
  await sleep(3000);
  if (!(await exec(CACHE_PROBE))) throw new Error('the client cache was not found');
  await exec(ANSWER_PROBE);
  if (withJourneys) {
    const driver = {
      exec,
      type: async (css, text) => (await wd.findElement(desktop.By.css(css))).sendKeys(text),
      memoryKb: async () => null,
    };
    await runJourneys(driver, totals, { runs: 1, only: ['pages', 'schedule', 'attendance', 'grades', 'search'] });
  }
  for (let run = 0; run < runs; run += 1) {
    for (const path of chosen) {
      const css = LISTS[path];
      await exec(`() => { history.pushState({}, '', '/home'); dispatchEvent(new PopStateEvent('popstate')); }`);
      await sleep(1500);
      await exec(
        `async (path, css) => { history.pushState({}, '', path); dispatchEvent(new PopStateEvent('popstate')); await __bench.until(() => document.querySelector(css)); }`,
        path,
        css,
      );
      await sleep(2000);
      const frames = await exec(SCROLL, css);
      const sorted = frames.map((f) => f.ms).sort((a, b) => a - b);
      console.log(`${path}, run ${run + 1}: ${frames.length} frames, worst ${sorted.at(-1)} ms, p95 ${sorted[Math.floor(sorted.length * 0.95)]} ms`);
      for (const f of frames.filter((x) => x.ms > 30))
        console.log(`  ${String(f.ms).padStart(6)} ms at ${f.top} px (${f.at}): blocked ${f.blocked || '-'}; cache ${f.cache || '-'}`);
    }
  }
} finally {
  await app?.quit();
  profile.remove();
  await api.stop();
}
