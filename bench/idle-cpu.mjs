// Processor time of the real window while nobody touches it: the sign-in page, then a few
// pages of the development service's default school (its timetable has conflicts, which
// pulse) once their start-up work is over. Without a GPU every frame of
// an endless animation is the whole window composed again on the processor, so a page
// that never stops moving keeps cores busy for as long as it shows. The window's own
// process and its web process are counted together, in % of one core. Reports only.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node bench/idle-cpu.mjs [executable ...]
//
// With several executables (another tree's build/src/belvaren-school-desktop) each is
// measured in turn, the first one first. The service listens on port 3000, the build's.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { ADMIN, descendants } from './pages/school.mjs';

const desktop = await import('../e2e-desktop/support/desktop.mjs');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const ROUTES = ['/dashboard', '/calendar', '/schedule', '/grades'];
const SETTLE_MS = 12000;
const MEASURE_MS = 5000;

async function ticks(pid) {
  try {
    const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch {
    return 0; // the process has ended
  }
}

async function busyPercent() {
  const pids = await descendants(process.pid, (cmd) => /WebKitWebProcess|belvaren-school-desktop/.test(cmd));
  const before = await Promise.all(pids.map(ticks));
  await sleep(MEASURE_MS);
  const after = await Promise.all(pids.map(ticks));
  const used = after.reduce((sum, t, i) => sum + t - before[i], 0);
  // Clock ticks are hundredths of a second here.
  return Math.round(used / (MEASURE_MS / 1000));
}

const executables = process.argv.slice(2).map((p) => path.resolve(p));
if (executables.length === 0) executables.push(desktop.EXECUTABLE);
const service = await desktop.startService();
const rows = [];
try {
  for (const executable of executables) {
    const profile = desktop.makeProfile();
    let app;
    try {
      app = await desktop.openApp(profile, { executable });
      const wd = app.driver;
      await desktop.waitForText(wd, 'Portail de gestion scolaire', 20000);
      await sleep(4000);
      const figures = { 'sign-in page': await busyPercent() };
      await desktop.signIn(wd, ADMIN);
      await desktop.waitForText(wd, 'Bienvenue', 20000);
      for (const route of ROUTES) {
        await desktop.goTo(wd, route);
        await sleep(SETTLE_MS);
        figures[route] = await busyPercent();
      }
      rows.push([executable, figures]);
    } finally {
      await app?.quit();
      profile.remove();
    }
  }
} finally {
  await desktop.stop(service.child);
}

const names = Object.keys(rows[0][1]);
console.log(`| Idle, % of a core | ${rows.map(([e]) => path.relative(process.cwd(), e) || e).join(' | ')} |`);
console.log(`| --- | ${rows.map(() => '---:').join(' | ')} |`);
for (const name of names) console.log(`| ${name} | ${rows.map(([, f]) => `${f[name]} %`).join(' | ')} |`);
