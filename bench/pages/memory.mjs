// Memory of the web process over rounds of visits of every main page, and what
// holds it. Reports only. Used by run.mjs (section "memory") through the same
// driver as the other journeys; the driver may add:
//   processes()     [{ pid, role, rssKb, smaps: { anon, file, shmem } }] of the engine's web processes
//   engineHeap()    the engine's own figures of the page's process ({ jsHeapKb, mallocKb, ... }), or null
//   collect()       a full garbage collection, when the engine offers one to the driver
import { PAGES } from './journeys.mjs';

// What the page holds, read from the page itself: the GraphQL client (through
// React's tree: its provider's `client`), the local query cache (the module of
// the running build that exports it, imported again: the same instance) and the
// page's scripts. Sizes are JSON text lengths, a yardstick for what the engine's
// heap holds, not the heap itself.
export const SPLIT = String.raw`async () => {
  const root = document.getElementById('root');
  const key = root && Object.keys(root).find((k) => k.startsWith('__reactContainer$'));
  const stack = key ? [root[key]] : [];
  let client = null;
  while (stack.length > 0 && !client) {
    const fiber = stack.pop();
    if (!fiber) continue;
    const c = fiber.memoizedProps?.client;
    if (c?.cache && typeof c.cache.extract === 'function') client = c;
    stack.push(fiber.sibling, fiber.child);
  }
  const scripts = [...new Set([
    ...[...document.scripts].map((s) => s.src),
    ...performance.getEntriesByType('resource').map((e) => e.name),
  ])].filter((u) => /\.m?js(\?|$)/.test(u));
  let manager = window.__benchCacheManager ?? null;
  for (const url of manager ? [] : scripts) {
    let mod;
    try { mod = await import(url); } catch { continue; }
    manager = Object.values(mod).find((v) => v && typeof v === 'object' && v.memory && v.persistent && typeof v.memory.totalSize === 'number');
    if (manager) break;
  }
  window.__benchCacheManager = manager;
  const out = { scripts: scripts.length };
  if (client) {
    const extract = client.cache.extract();
    out.normalisedEntities = Object.keys(extract).length;
    out.normalisedChars = JSON.stringify(extract).length;
    out.watchedQueries = client.getObservableQueries('all').size;
    // The largest kinds of record, by JSON text.
    const kinds = {};
    for (const [id, record] of Object.entries(extract)) {
      const kind = record?.__typename ?? id.split(':')[0];
      const k = (kinds[kind] ??= { records: 0, chars: 0 });
      k.records += 1;
      k.chars += JSON.stringify(record).length;
    }
    out.normalisedKinds = Object.entries(kinds).sort((a, b) => b[1].chars - a[1].chars).slice(0, 8).map(([kind, k]) => ({ kind, ...k }));
  }
  if (manager) {
    const entries = manager.memory.keys().map((k) => {
      const value = manager.memory.cache?.get(k)?.value;
      try { return JSON.stringify(value)?.length ?? 0; } catch { return 0; }
    });
    out.memoryTier = { entries: entries.length, chars: entries.reduce((s, n) => s + n, 0), estimatedBytes: manager.memory.totalSize };
  }
  return out;
}`;

// Lets the engine reclaim what was dropped: many short-lived objects, then quiet
// frames (its collector runs on allocation and on timers).
const CHURN = String.raw`async () => {
  for (let round = 0; round < 20; round += 1) {
    let keep = [];
    for (let i = 0; i < 200000; i += 1) keep.push({ i, s: 'x' + i });
    keep = null;
    await new Promise((r) => setTimeout(r, 50));
  }
  await new Promise((r) => setTimeout(r, 3000));
}`;

const HOME_READY = `() => document.body.textContent.includes('Accédez rapidement')`;

async function navigate(driver, lib, path, ready, totals) {
  await driver.exec(lib);
  return driver.exec(
    `async (path, totals) => {
      const test = ${ready};
      const t0 = performance.now();
      __bench.navigate(path);
      const t1 = await __bench.until(() => location.pathname === path && test(totals));
      await __bench.idle();
      return t1 - t0;
    }`,
    path,
    totals,
  );
}

// `reclaim`: after a cache was dropped, let the engine collect before measuring;
// otherwise the figures are the page's as a user leaves it (a few quiet seconds).
async function snapshot(driver, reclaim = false) {
  if (driver.collect) await driver.collect();
  else if (reclaim) await driver.exec(CHURN);
  else await new Promise((r) => setTimeout(r, Number(process.env.BENCH_QUIET_MS ?? 5000)));
  const processes = driver.processes ? await driver.processes() : [];
  const page = processes.find((p) => p.role === 'page');
  return {
    totalKb: await driver.memoryKb(),
    pageKb: page?.rssKb ?? null,
    pageSmaps: page?.smaps ?? null,
    others: processes.filter((p) => p.role !== 'page').map((p) => ({ role: p.role, rssKb: p.rssKb })),
    engine: driver.engineHeap ? await driver.engineHeap() : null,
    split: await driver.exec(SPLIT),
  };
}

/**
 * Three rounds (or `rounds`) of visits of every main page from /home; memory
 * after each round, back on /home. Then what the page's caches hold, measured
 * by dropping them in turn: the local query cache's memory tier, then the
 * GraphQL client's normalised cache (the document is reloaded afterwards).
 */
export async function memoryRounds(driver, totals, lib, { rounds = 3, log = () => {} } = {}) {
  const result = { rounds: [], firstVisits: {} };
  for (let round = 1; round <= rounds; round += 1) {
    for (const [path, ready] of PAGES) {
      const ms = await navigate(driver, lib, path, ready, totals);
      if (round === 1) result.firstVisits[path] = ms;
    }
    await navigate(driver, lib, '/home', HOME_READY, totals);
    const s = await snapshot(driver);
    result.rounds.push(s);
    log(
      `memory after round ${round}: total ${(s.totalKb / 1024).toFixed(0)} MB, page process ${
        s.pageKb == null ? 'n/a' : (s.pageKb / 1024).toFixed(0)
      } MB${s.engine ? `, ${JSON.stringify(s.engine)}` : ''}`,
    );
  }
  // Dropping the caches in turn shows what each holds of its own.
  const before = result.rounds.at(-1);
  await driver.exec(`async () => { window.__benchCacheManager?.memory.clear(); }`);
  const noMemoryTier = await snapshot(driver, true);
  await driver.exec(`async () => {
    const root = document.getElementById('root');
    const key = Object.keys(root).find((k) => k.startsWith('__reactContainer$'));
    const stack = [root[key]];
    while (stack.length) {
      const f = stack.pop();
      if (!f) continue;
      const c = f.memoizedProps?.client;
      if (c?.cache && typeof c.cache.extract === 'function') { c.cache.reset(); return; }
      stack.push(f.sibling, f.child);
    }
  }`);
  const noNormalised = await snapshot(driver, true);
  result.drops = { before, noMemoryTier, noNormalised };
  return result;
}

const mb = (kb) => (kb == null ? 'n/a' : `${(kb / 1024).toFixed(0)} MB`);
const kchars = (n) => (n == null ? 'n/a' : `${(n / 1e6).toFixed(1)} M chars`);

/** Markdown lines for one engine's memory result. */
export function formatMemory(name, m) {
  const lines = [
    `#### ${name}`,
    '',
    '| After | Web processes | Page process | Engine | Normalised cache | Memory tier |',
    '| --- | ---: | ---: | --- | --- | --- |',
  ];
  const row = (label, s) =>
    lines.push(
      `| ${label} | ${mb(s.totalKb)} | ${mb(s.pageKb)} | ${
        s.engine
          ? Object.entries(s.engine)
              .filter(([, v]) => v != null)
              .map(([k, v]) => (k.endsWith('Kb') ? `${k.slice(0, -2)} ${mb(v)}` : `${k} ${v}`))
              .join(', ')
          : ''
      } | ${
        s.split.normalisedEntities ?? 'n/a'
      } records, ${kchars(s.split.normalisedChars)} | ${s.split.memoryTier ? `${s.split.memoryTier.entries} entries, ${kchars(s.split.memoryTier.chars)}` : 'n/a'} |`,
    );
  m.rounds.forEach((s, i) => row(`round ${i + 1}`, s));
  row('memory tier emptied', m.drops.noMemoryTier);
  row('normalised cache emptied too', m.drops.noNormalised);
  const page = m.rounds.at(-1);
  if (page.pageSmaps)
    lines.push(
      '',
      `Page process after the last round: ${Object.entries(page.pageSmaps)
        .map(([k, v]) => `${k} ${mb(v)}`)
        .join(
          ', ',
        )}; other web processes: ${page.others.map((o) => `${o.role} ${mb(o.rssKb)}`).join(', ') || 'none'}.`,
    );
  const kinds = m.rounds.at(-1).split.normalisedKinds;
  if (kinds)
    lines.push(
      '',
      `Largest kinds of record in the normalised cache: ${kinds.map((k) => `${k.kind} ${k.records} (${kchars(k.chars)})`).join(', ')}.`,
    );
  lines.push(
    '',
    `First visits (round 1): ${Object.entries(m.firstVisits)
      .map(([p, ms]) => `${p} ${ms.toFixed(0)}`)
      .join(', ')} ms.`,
  );
  return lines.join('\n');
}
