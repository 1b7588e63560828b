// The large school on loopback for the page benchmarks: the development service
// with DEV_SERVICE_SEED=large, and (for Chromium) the web build served the way the
// native page protocol serves it, pointed at that service.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { stop } from '../../e2e-desktop/support/desktop.mjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const ADMIN = { adminId: 'adm0001', password: 'Lumiere2024!' };

export async function waitFor(url, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      if ((await fetch(url)).ok) return;
    } catch {
      // not up yet
    }
    if (Date.now() > deadline) throw new Error(`${what} did not start (${url})`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export { stop };

/** Starts the large school's service; resolves with its start-up time once /health answers. */
export async function startLargeService(port, allowedOrigin) {
  const started = performance.now();
  const child = spawn(process.execPath, [path.join(ROOT, 'tools/dev-service/server.mjs')], {
    env: {
      ...process.env,
      PORT: String(port),
      DEV_SERVICE_SEED: 'large',
      DEV_SERVICE_ALLOWED_ORIGINS: allowedOrigin ?? '',
      // Long-lived tokens: a benchmark run outlasts the default quarter of an hour.
      DEV_SERVICE_ACCESS_TTL_SECONDS: '7200',
    },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  await waitFor(`http://127.0.0.1:${port}/health`, 20000, 'the development service');
  return {
    child,
    origin: `http://127.0.0.1:${port}`,
    startMs: performance.now() - started,
    stop: () => stop(child),
  };
}

/**
 * Builds the web interface of the source tree `root` (this one by default) against
 * `apiOrigin` (unless BENCH_REUSE_BUILD=1 and a build exists).
 */
export async function buildWeb(apiOrigin, root = null) {
  const base = process.env.BENCH_OUT ?? path.join(tmpdir(), 'belvaren-bench-pages');
  const outDir = path.join(base, root ? 'dist-compared' : 'dist');
  if (process.env.BENCH_REUSE_BUILD === '1' && existsSync(path.join(outDir, 'index.html'))) return outDir;
  const { build } = await import('vite');
  process.env.API_URL = `${apiOrigin}/graphql`;
  await build({
    configFile: path.join(root ?? ROOT, 'vite.config.ts'),
    root: path.join(root ?? ROOT, 'web'),
    logLevel: 'warn',
    // BENCH_MINIFY=0: readable function names in profiles (bench/pages/trace.mjs).
    build: { outDir, emptyOutDir: true, ...(process.env.BENCH_MINIFY === '0' ? { minify: false } : {}) },
  });
  return outDir;
}

/**
 * Debian's Chromium on a page of the web build, signed in as the administrator;
 * `prepare(page)` runs before the first load.
 */
export async function openSignedInChromium(webOrigin, prepare = async () => {}) {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: process.env.BENCH_CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 }, locale: 'fr-FR' });
    await prepare(page);
    await page.goto(`${webOrigin}/login`);
    await page.getByLabel('Admin ID').fill(ADMIN.adminId);
    await page.getByLabel('Mot de passe', { exact: true }).fill(ADMIN.password);
    await page.getByRole('button', { name: 'Se connecter' }).click();
    await page.waitForURL('**/dashboard');
    return { browser, page };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

/** Runs `(${source})(...values)` in the real window's page through WebDriver; its awaited value. */
export function windowExec(wd) {
  return (source, ...values) =>
    wd
      .executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         Promise.resolve((${source})(...${JSON.stringify(values)})).then(done, (e) => done({ __error: String(e) }));`,
      )
      .then((v) => {
        if (v && v.__error) throw new Error(v.__error);
        return v;
      });
}

export async function serveWeb(dir, port) {
  const child = spawn(process.execPath, [path.join(ROOT, 'e2e/support/static-server.mjs')], {
    env: { ...process.env, PORT: String(port), STATIC_ROOT: dir },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  await waitFor(`http://127.0.0.1:${port}/`, 10000, 'the static server');
  return { child, origin: `http://127.0.0.1:${port}`, stop: () => stop(child) };
}

/** Sum of resident memory (kB) of the given processes, from /proc. */
export async function residentKb(pids) {
  const { readFile } = await import('node:fs/promises');
  let total = 0;
  for (const pid of pids) {
    try {
      const status = await readFile(`/proc/${pid}/status`, 'utf8');
      total += Number(status.match(/VmRSS:\s+(\d+)/)?.[1] ?? 0);
    } catch {
      // gone
    }
  }
  return total;
}

/** Process ids whose command line matches `test`, below `rootPid`. */
export async function descendants(rootPid, test) {
  const { readdir, readFile } = await import('node:fs/promises');
  const parents = new Map();
  const commands = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      commands.set(Number(entry), (await readFile(`/proc/${entry}/cmdline`, 'utf8')).replaceAll('\0', ' '));
    } catch {
      // gone
    }
  }
  const below = (pid) => {
    for (let p = parents.get(pid); p; p = parents.get(p)) if (p === rootPid) return true;
    return false;
  };
  return [...commands].filter(([pid, cmd]) => below(pid) && test(cmd)).map(([pid]) => pid);
}

/** Resident memory of one process by kind of mapping (kB), from /proc/PID/smaps. */
export async function smapsKb(pid) {
  const { readFile } = await import('node:fs/promises');
  let text;
  try {
    text = await readFile(`/proc/${pid}/smaps`, 'utf8');
  } catch {
    return null;
  }
  const out = { heapAndAnonymous: 0, sharedMemory: 0, files: 0, other: 0 };
  let kind = 'other';
  for (const line of text.split('\n')) {
    const head = line.match(/^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ (\d+)\s*(.*)$/);
    if (head) {
      const name = head[2];
      if (name === '' || name === '[heap]' || name.startsWith('[anon')) kind = 'heapAndAnonymous';
      else if (/memfd:|\/dev\/shm|SYSV|\(deleted\)/.test(name)) kind = 'sharedMemory';
      else if (name.startsWith('/')) kind = 'files';
      else kind = 'other';
      continue;
    }
    const rss = line.match(/^Rss:\s+(\d+) kB/);
    if (rss) out[kind] += Number(rss[1]);
  }
  return out;
}
