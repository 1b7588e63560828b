// Measures CacheManager.get, set over the stored record and has for a 1 MB answer in Debian's Chromium.
// Usage: node bench/web-cache/run.mjs [iterations]
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const iterations = Number(process.argv[2] ?? 30);
const here = fileURLToPath(new URL('.', import.meta.url));
const outDir = await mkdtemp(join(tmpdir(), 'web-cache-bench-'));

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };

let server;
let browser;
try {
  await build({ configFile: join(here, 'vite.config.mjs'), build: { outDir } });

  server = createServer(async (req, res) => {
    const path = normalize(new URL(req.url ?? '/', 'http://x').pathname).replace(/^(\.\.[/\\])+/, '');
    const file = join(outDir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(outDir)) return res.writeHead(404).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();

  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.waitForFunction(() => typeof window.runCacheBench === 'function');
  const result = await page.evaluate((n) => window.runCacheBench(n), iterations);

  const ms = (x) => x.toFixed(3);
  console.log(`Chromium ${browser.version()}, answer ${result.bytes} bytes (${result.students} students)`);
  console.log('tier        n    mean(ms)  median(ms)  p95(ms)   min(ms)   max(ms)  target');
  for (const [name, s, target] of [
    ['memory', result.memory, '< 1 ms'],
    ['indexeddb', result.persistent, '< 20 ms'],
    ['  idb read', result.persistentRead, ''],
    ['  estimate', result.memoryCopyEstimate, ''],
    ['write', result.write, ''],
    ['presence', result.presence, ''],
  ]) {
    console.log(
      `${name.padEnd(10)} ${String(s.n).padStart(3)}  ${ms(s.mean).padStart(9)}  ${ms(s.median).padStart(10)}  ${ms(s.p95).padStart(7)}  ${ms(s.min).padStart(8)}  ${ms(s.max).padStart(8)}  ${target}`,
    );
  }
  console.log(JSON.stringify(result));
} finally {
  await browser?.close();
  server?.close();
  await rm(outDir, { recursive: true, force: true });
}
