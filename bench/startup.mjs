// Start-up beside the smallest WebKitGTK window, in the same run on the same display:
// the time from exec to the first paint of the page, for the minimal window
// (bench/minimal_window.cpp) and for the application's own start-up path
// (window_bench startup-once: the application's plug-ins, set-up step, embedded
// web build and entry page, with a probe that reports the first paint).
// The two alternate so both meet the same machine load. Reports only.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node bench/startup.mjs [build dir] [runs] [--compare=<other build dir>]
// --compare adds a second application build (an earlier one, say) to the same alternation.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const flags = process.argv.slice(2).filter((a) => a.startsWith('--'));
const [dirArg, runsArg] = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const buildDir = path.resolve(dirArg ?? 'build');
const runs = Number(runsArg ?? 11);
const compareArg = flags.find((f) => f.startsWith('--compare='));
const compareDir = compareArg ? path.resolve(compareArg.slice('--compare='.length)) : null;
const minimal = path.join(buildDir, 'bench/minimal_window');
const app = path.join(buildDir, 'bench/window_bench');
const other = compareDir ? path.join(compareDir, 'bench/window_bench') : null;

// Wall time from spawn to the first line the child prints (its first paint).
function once(file, args, env) {
  return new Promise((resolve, reject) => {
    const t0 = process.hrtime.bigint();
    const child = spawn(file, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    let err = '';
    child.stderr.on('data', (chunk) => (err += chunk));
    let out = '';
    let wall = null;
    child.stdout.on('data', (chunk) => {
      out += chunk;
      if (wall === null && out.includes('\n')) wall = Number(process.hrtime.bigint() - t0) / 1e6;
    });
    const timer = setTimeout(() => child.kill('SIGKILL'), 30000);
    child.on('exit', () => {
      clearTimeout(timer);
      if (wall === null) reject(new Error(`${file} painted nothing: ${err.slice(-2000)}`));
      else resolve({ wall, inside: Number(out.trim().split('\n')[0].replace(',', '.')) });
    });
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const profile = mkdtempSync(path.join(tmpdir(), 'belvaren-startup-'));
const env = { XDG_DATA_HOME: path.join(profile, 'data'), XDG_CACHE_HOME: path.join(profile, 'cache') };
const figures = { minimal: [], app: [], other: [] };
try {
  // One unmeasured run each fills the file-system cache.
  await once(minimal, [], env);
  await once(app, ['startup-once'], env);
  if (other) await once(other, ['startup-once'], env);
  for (let i = 0; i < runs; i += 1) {
    figures.minimal.push(await once(minimal, [], env));
    figures.app.push(await once(app, ['startup-once'], env));
    if (other) figures.other.push(await once(other, ['startup-once'], env));
  }
} finally {
  // The last run's web processes may still be writing their caches for a moment.
  rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}

const line = (label, list) => {
  const wall = median(list.map((r) => r.wall));
  const inside = median(list.map((r) => r.inside));
  console.log(
    `${label.padEnd(26)} exec → first paint: median ${wall.toFixed(0)} ms (in-process from main: ${inside.toFixed(0)} ms; min ${Math.min(...list.map((r) => r.wall)).toFixed(0)}, max ${Math.max(...list.map((r) => r.wall)).toFixed(0)}) over ${list.length} runs`,
  );
  return wall;
};
const base = line('minimal WebKitGTK window', figures.minimal);
const ours = line('application start-up', figures.app);
console.log(`ratio: ${(ours / base).toFixed(2)}× (goal ≤ 1.3×)`);
if (other) {
  const theirs = line(`compared: ${path.basename(compareDir)}`, figures.other);
  console.log(`compared build's ratio: ${(theirs / base).toFixed(2)}×`);
}
