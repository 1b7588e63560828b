// Where a page's first visit goes, in Chromium on the large school: for each page,
// the first client-side navigation after sign-in, with the scripts and GraphQL
// requests it started (from the navigation: start, end, size) and the time its data
// showed. A request's end is when its answer reached the page's code, "(network)"
// when its last byte arrived; the service's own time follows, each request replayed
// alone five times. Then the steps on the page's thread before the data showed:
// parsing of large answers and the GraphQL client's cache writes and reads over 1 ms
// (in both engines, through a probe on the client's cache). Reports only.
//
//   node bench/pages/trace.mjs [--desktop] [--profile] [--save=FILE] [/parents /schedule ...]
//
// --desktop: in the real window (BELVAREN_EXECUTABLE, under xvfb-run, the service
//   on port 3000 as for run.mjs desktop); the recorder starts after sign-in there.
// --profile (Chromium): the page's JavaScript time per function during each visit (V8's
//   sampling profiler), by own time and by time on the stack; BENCH_MINIFY=0 builds
//   with readable names.
//   --profile-dir=DIR also writes each visit's profile as DIR/<page>.cpuprofile
//   (for DevTools' Performance panel, or any reader of V8's profile format).
// --save=FILE: the GraphQL requests of each visit, for replay.mjs.
//
// Ports and build folder as run.mjs (BENCH_API_PORT, BENCH_WEB_PORT, BENCH_OUT,
// BENCH_REUSE_BUILD=1).
import { ADMIN, buildWeb, openSignedInChromium, serveWeb, startLargeService, windowExec } from './school.mjs';
import { PAGES, PAGE_LIB, largeTotals } from './journeys.mjs';
import { CACHE_PROBE } from './probes.mjs';

const desktopMode = process.argv.includes('--desktop');
const profile = process.argv.includes('--profile');
const save = process.argv.find((a) => a.startsWith('--save='))?.slice('--save='.length);
const profileOut = process.argv.find((a) => a.startsWith('--profile-dir='))?.slice('--profile-dir='.length);
const saved = {};
const wanted = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const apiPort = Number(process.env.BENCH_API_PORT ?? 3327);
const webPort = Number(process.env.BENCH_WEB_PORT ?? 4327);

// Records every fetch (GraphQL operation name, start, end, answer size, what to
// replay); the scripts' timings come from the resource entries.
const RECORDER = String.raw`() => {
  if (window.__trace) return;
  const fetchNow = window.fetch.bind(window);
  const log = [];
  window.__trace = { log };
  window.fetch = async (input, init) => {
    const start = performance.now();
    let name = String(input?.url ?? input);
    let body = null;
    try {
      body = JSON.parse(init?.body ?? 'null');
      if (body?.operationName) name = body.operationName;
    } catch {}
    const headers = Object.fromEntries(new Headers(init?.headers ?? {}).entries());
    const response = await fetchNow(input, init);
    const entry = { name, start, replay: body?.query ? { body, authorization: headers.authorization } : undefined };
    // When the client's own read of the answer resolves: the answer is in the page.
    const text = response.text.bind(response);
    response.text = () => text().then((t) => ((entry.read = performance.now()), t));
    response.clone().text().then((t) => log.push(Object.assign(entry, { end: performance.now(), bytes: t.length })));
    return response;
  };
  // Large answers' JSON parsing, timed where the client parses them.
  const parse = JSON.parse;
  window.__trace.parses = [];
  JSON.parse = function (source, reviver) {
    if (typeof source !== 'string' || source.length < 100000) return parse(source, reviver);
    const t = performance.now();
    try {
      return parse(source, reviver);
    } finally {
      window.__trace.parses.push({ at: t, ms: performance.now() - t, bytes: source.length });
    }
  };
}`;

const totals = await largeTotals();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The visit of one page, run in the page: what started, when, and when its data showed. */
const VISIT = (path, ready) => `async (path, totals) => {
  const test = ${ready};
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  __trace.log.length = 0;
  __trace.parses.length = 0;
  performance.clearMeasures();
  if (window.__cacheProbe) __cacheProbe.log.length = 0;
  performance.clearResourceTimings();
  const t0 = performance.now();
  history.pushState({}, '', path);
  dispatchEvent(new PopStateEvent('popstate'));
  for (;;) {
    let ok = false;
    try { ok = location.pathname === path && test(totals); } catch {}
    if (ok) break;
    await frame();
  }
  await frame();
  const shown = performance.now() - t0;
  await new Promise((r) => setTimeout(r, 800));
  const scripts = performance.getEntriesByType('resource')
    .map((e) => ({ name: e.initiatorType === 'fetch' ? '(network) ' + e.name.split('/').pop() : e.name.split('/').pop(), start: e.startTime - t0, end: e.responseEnd - t0, bytes: e.decodedBodySize }));
  const requests = __trace.log.map((e) => ({ ...e, start: e.start - t0, end: e.end - t0, read: e.read == null ? null : e.read - t0 }));
  const replay = requests.filter((e) => e.replay && e.start < shown + 50);
  // What ran on the page's thread before the data showed: parsing, cache writes and reads.
  const steps = [
    ...__trace.parses.map((p) => ({ name: 'JSON.parse ' + p.bytes + ' B', at: p.at - t0, ms: p.ms })),
    ...(window.__cacheProbe ? __cacheProbe.log : []).map((c) => ({ name: 'cache ' + c.method + ' ' + c.operation, at: c.at - t0, ms: c.ms })),
    // Measures a build adds for a look of its own, named "probe:…".
    ...performance.getEntriesByType('measure').filter((m) => m.name.startsWith('probe:') && m.startTime >= t0).map((m) => ({ name: m.name.slice(6), at: m.startTime - t0, ms: m.duration })),
  ].filter((s) => s.at < shown).sort((a, b) => a.at - b.at);
  return { shown, replay, steps, entries: [...scripts, ...requests].sort((a, b) => a.start - b.start) };
}`;
const HOME = `() => { history.pushState({}, '', '/home'); dispatchEvent(new PopStateEvent('popstate')); }`;

function printProfile(prof) {
  const self = new Map();
  const byId = new Map(prof.nodes.map((n) => [n.id, n]));
  prof.samples.forEach((id, i) => {
    const { functionName, url, lineNumber, columnNumber } = byId.get(id).callFrame;
    const key = `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}:${columnNumber + 1}`;
    self.set(key, (self.get(key) ?? 0) + (prof.timeDeltas[i] ?? 0) / 1000);
  });
  for (const [key, ms] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 15))
    console.log(`  self ${ms.toFixed(0).padStart(6)} ms  ${key}`);
  // Inclusive time: each function counted once per sample it is on the stack of.
  const parent = new Map();
  for (const n of prof.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const total = new Map();
  prof.samples.forEach((id, i) => {
    const seen = new Set();
    for (let at = id; at != null; at = parent.get(at)) {
      const { functionName, url, lineNumber } = byId.get(at).callFrame;
      if (!url) continue;
      const key = `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}`;
      if (seen.has(key)) continue;
      seen.add(key);
      total.set(key, (total.get(key) ?? 0) + (prof.timeDeltas[i] ?? 0) / 1000);
    }
  });
  for (const [key, ms] of [...total].sort((a, b) => b[1] - a[1]).slice(0, 40))
    console.log(`  total ${ms.toFixed(0).padStart(6)} ms  ${key}`);
}

async function installCacheProbe(exec) {
  if (!(await exec(CACHE_PROBE))) console.log('(the client cache was not found: no cache steps)');
}

/** Every wanted page once, through `exec` (runs page code, resolves with its value). */
async function tracePages(apiOrigin, exec, { startProfile, stopProfile } = {}) {
  for (const [path, ready] of PAGES) {
    if (wanted.length && !wanted.includes(path)) continue;
    await startProfile?.();
    const result = await exec(VISIT(path, ready), path, totals);
    console.log(`${path}: data shown at ${result.shown.toFixed(0)} ms`);
    for (const e of result.entries) {
      if (e.start > result.shown + 50 || (/\.js$/.test(e.name) && e.bytes < 20000)) continue;
      console.log(
        `  ${e.start.toFixed(0).padStart(6)} → ${e.end.toFixed(0).padStart(6)}  ${(e.end - e.start).toFixed(0).padStart(5)} ms  ${String(e.bytes).padStart(9)} B  ${e.name}${e.read != null ? ` (in the page at ${e.read.toFixed(0)} ms)` : ''}`,
      );
    }
    for (const step of result.steps)
      console.log(
        `  step at ${step.at.toFixed(0).padStart(6)}  ${step.ms.toFixed(0).padStart(5)} ms  ${step.name}`,
      );
    const prof = await stopProfile?.();
    if (prof) printProfile(prof);
    if (prof && profileOut) {
      const { mkdirSync, writeFileSync } = await import('node:fs');
      mkdirSync(profileOut, { recursive: true });
      writeFileSync(`${profileOut}/${path.slice(1).replaceAll('/', '_')}.cpuprofile`, JSON.stringify(prof));
    }
    saved[path] = result.replay.map(({ name, replay }) => ({ name, body: replay.body }));
    // The service alone: each request of the visit replayed one at a time.
    for (const { name, replay } of result.replay) {
      const times = [];
      for (let i = 0; i < 5; i += 1) {
        const t = performance.now();
        const res = await fetch(`${apiOrigin}/graphql`, {
          method: 'POST',
          headers: { 'content-type': 'application/json', authorization: replay.authorization },
          body: JSON.stringify(replay.body),
        });
        await res.text();
        times.push(performance.now() - t);
      }
      times.sort((a, b) => a - b);
      console.log(`  service alone: ${name} median ${times[2].toFixed(0)} ms (min ${times[0].toFixed(0)})`);
    }
    // Back home between pages, as the menu does.
    await exec(HOME);
    await sleep(1000);
  }
  if (save) (await import('node:fs')).writeFileSync(save, JSON.stringify(saved, null, 1));
}

async function chromiumTrace() {
  const webOrigin = `http://127.0.0.1:${webPort}`;
  const api = await startLargeService(apiPort, webOrigin);
  let web;
  let browser;
  try {
    web = await serveWeb(await buildWeb(api.origin), webPort);
    let page;
    ({ browser, page } = await openSignedInChromium(webOrigin, (p) =>
      p.addInitScript(`(${RECORDER})(); (${PAGE_LIB})();`),
    ));
    await sleep(3000);
    await installCacheProbe((source) => page.evaluate(`(${source})()`));
    let cdp = null;
    await tracePages(
      api.origin,
      (source, ...values) => page.evaluate(`(${source})(...${JSON.stringify(values)})`),
      profile
        ? {
            async startProfile() {
              cdp = await page.context().newCDPSession(page);
              await cdp.send('Profiler.enable');
              await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
              await cdp.send('Profiler.start');
            },
            async stopProfile() {
              const { profile: prof } = await cdp.send('Profiler.stop');
              await cdp.detach();
              return prof;
            },
          }
        : {},
    );
  } finally {
    await browser?.close();
    await web?.stop();
    await api.stop();
  }
}

// The real window: the recorder goes in once the signed-in screen shows (the
// client reads the global fetch at each request).
async function desktopTrace() {
  const desktop = await import('../../e2e-desktop/support/desktop.mjs');
  const api = await startLargeService(desktop.SERVICE_PORT, desktop.PAGE_ORIGIN);
  const profileDir = desktop.makeProfile();
  let app;
  try {
    app = await desktop.openApp(profileDir);
    const { driver: wd } = app;
    const exec = windowExec(wd);
    await desktop.signIn(wd, ADMIN);
    await desktop.waitForText(wd, 'Bienvenue', 20000);
    await exec(`() => { (${RECORDER})(); (${PAGE_LIB})(); }`);
    await sleep(3000);
    await installCacheProbe(exec);
    await tracePages(api.origin, exec);
  } finally {
    await app?.quit();
    profileDir.remove();
    await api.stop();
  }
}

if (desktopMode) await desktopTrace();
else await chromiumTrace();
