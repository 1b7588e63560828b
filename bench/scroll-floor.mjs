// The engine's own scroll floor beside the application's window, in the same run on the
// same display: one page of 120 plain cards scrolled 40 px a frame for 300 frames, in the
// minimal window alone, in the minimal window with two off-screen A4 web views mapped
// beside it (as the report-card engine keeps them once it has made a report card), and in
// the application's window (its context, settings and plug-ins; the page replaced once its
// first screen has been drawn and left 8 s). The three alternate so they meet the same load.
// Reports only.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node bench/scroll-floor.mjs [build dir] [runs]
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
const [dirArg, runsArg] = process.argv.slice(2);
const buildDir = path.resolve(dirArg ?? 'build');
const runs = Number(runsArg ?? 3);
const profile = mkdtempSync(path.join(tmpdir(), 'belvaren-scroll-floor-'));
// As the application sets it on a machine without a GPU render node (this one).
const env = {
  ...process.env,
  WEBKIT_SKIA_ENABLE_CPU_RENDERING: process.env.WEBKIT_SKIA_ENABLE_CPU_RENDERING ?? '1',
  XDG_DATA_HOME: path.join(profile, 'data'),
  XDG_CACHE_HOME: path.join(profile, 'cache'),
};
const kinds = [
  ['minimal window', path.join(buildDir, 'bench/minimal_window'), ['scroll']],
  ["application's window", path.join(buildDir, 'bench/window_bench'), ['scroll']],
  ['minimal window, 2 off-screen views mapped', path.join(buildDir, 'bench/minimal_window'), ['scroll', '2']],
];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const figures = new Map(kinds.map(([name]) => [name, []]));
try {
  for (let i = 0; i < runs; i += 1)
    for (const [name, file, args] of kinds) {
      const { stdout } = await run(file, args, { env, timeout: 90000 });
      figures.get(name).push(stdout.trim().split('\n').at(-1).split(' ').map(Number));
      // The mapped views' web processes end a moment after their window's process.
      await sleep(2000);
    }
} finally {
  rmSync(profile, { recursive: true, force: true });
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
console.log(
  `frame intervals (ms), median of ${runs} runs: median / p95 / worst; each run's median / worst in brackets`,
);
for (const [name, rows] of figures) {
  const col = (k) => median(rows.map((r) => r[k]));
  console.log(
    `${name.padEnd(44)} ${col(0)} / ${col(1)} / ${col(2)}  [${rows.map((r) => `${r[0]} / ${r[2]}`).join(', ')}]`,
  );
}
