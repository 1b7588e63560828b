// The pupils' import on the large school (DEV_SERVICE_SEED=large) in the real window:
// how long the largest files the import accepts take to read and what the web process
// holds meanwhile, then how many lines a second it sends. Reports only, never gating.
//
//   flock /tmp/desktop-suite.lock xvfb-run -a -s "-screen 0 1920x1080x24" \
//     node bench/imports.mjs [--delay=MS] [--refuse=N] [--no-read]
//
// --delay=MS: every enrolment waits MS more at the service (a slow network).
// --refuse=N: the service refuses the first N enrolments (each with its reason).
// --no-read: only the sending run.
// The files are written here (CSV by this script, workbooks by LibreOffice's `soffice`
// when it is installed): 3,000 lines (the most the import takes, header included) as a
// plain CSV, as a CSV padded to just under 5 MB by an extra column the import ignores,
// and as LibreOffice workbooks of both. The send run imports the window test's 150-line
// LibreOffice workbook. The web process's peak is its VmHWM, reset before each file.
/* global Buffer, console, performance, process */
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ADMIN, ROOT, descendants } from './pages/school.mjs';

const args = process.argv.slice(2);
const option = (name) => args.find((a) => a.startsWith(`--${name}=`))?.split('=')[1];
const delayMs = Number(option('delay') ?? 0);
const refuse = Number(option('refuse') ?? 0);
const read = !args.includes('--no-read');

const desktop = await import('../e2e-desktop/support/desktop.mjs');
const { By, until } = desktop;
const log = (line) => console.error(`  ${line}`);

const MAX_BYTES = 5 * 1024 * 1024;
const HEADER = 'Nom;Post-nom;Prénom;Sexe;Date naissance;Lieu naissance;Classe;Motif';
const LAST = [
  'MBUYI',
  'NGOMA',
  'KASONGO',
  'ILUNGA',
  'LUMBU',
  'MASIKA',
  'TSHIBANDA',
  'KALALA',
  'BANZA',
  'MWAMBA',
];
const LEVELS = ['1ère', '2ème', '3ème', '4ème', '5ème', '6ème'];
const FIRST = ['Émilie', 'Hélène', 'Noël', 'Joël', 'Grâce', 'Béatrice', 'Cédric', 'Jérôme', 'Anaïs', 'Loïc'];

/** 2,999 pupils and the header; `pad` extra characters a line in a column the import ignores. */
function csvText(pad) {
  const lines = [pad ? `${HEADER};Commentaire` : HEADER];
  for (let i = 0; i < 2999; i++) {
    const day = String(1 + (i % 28)).padStart(2, '0');
    const month = String(1 + (i % 12)).padStart(2, '0');
    const line = `${LAST[i % 10]};;${FIRST[Math.floor(i / 10) % 10]};${i % 2 ? 'M' : 'F'};${day}/${month}/${2010 + (i % 9)};Kinshasa;${LEVELS[i % 6]} Primaire B;NOUVEAU`;
    lines.push(pad ? `${line};${'Observation '.repeat(Math.ceil(pad / 12)).slice(0, pad)}` : line);
  }
  return '\uFEFF' + lines.join('\r\n') + '\r\n';
}

function writeFiles(dir) {
  const plain = path.join(dir, 'eleves-3000.csv');
  writeFileSync(plain, csvText(0), 'utf8');
  // The largest padding that keeps the file under the limit.
  const base = Buffer.byteLength(csvText(0));
  const pad = Math.floor((MAX_BYTES - base - 64 * 1024) / 2999);
  const padded = path.join(dir, 'eleves-3000-5mo.csv');
  writeFileSync(padded, csvText(pad), 'utf8');
  const files = [plain, padded];
  try {
    for (const csv of [plain, padded]) {
      execFileSync(
        'soffice',
        [
          '--headless',
          '--infilter=CSV:59,34,76,1,,1036',
          '--convert-to',
          'xlsx:Calc MS Excel 2007 XML',
          '--outdir',
          dir,
          csv,
        ],
        { env: { ...process.env, HOME: dir }, stdio: 'ignore', timeout: 180000 },
      );
      files.push(csv.replace(/\.csv$/, '.xlsx'));
    }
  } catch {
    log('no soffice: the workbooks are left out');
  }
  return files;
}

const kb = (status, key) => Number(status.match(new RegExp(`${key}:\\s+(\\d+)`))?.[1] ?? 0);
async function memoryOf(pids) {
  let rss = 0;
  let peak = 0;
  for (const pid of pids) {
    try {
      const status = await readFile(`/proc/${pid}/status`, 'utf8');
      rss += kb(status, 'VmRSS');
      peak += kb(status, 'VmHWM');
    } catch {
      // gone
    }
  }
  return { rss, peak };
}
async function resetPeaks(pids) {
  for (const pid of pids) await writeFile(`/proc/${pid}/clear_refs`, '5').catch(() => {});
}
const mb = (k) => `${(k / 1024).toFixed(0)} MB`;

const files = mkdtempSync(path.join(tmpdir(), 'belvaren-bench-import-'));
const service = await desktop.startService({
  DEV_SERVICE_SEED: 'large',
  DEV_SERVICE_ACCESS_TTL_SECONDS: '7200',
});
const profile = desktop.makeProfile();
const app = await desktop.openApp(profile);
const wd = app.driver;
const webProcesses = () => descendants(process.pid, (cmd) => /WebKitWebProcess/.test(cmd));
const rows = [];
try {
  await wd.manage().setTimeouts({ script: 300000 });
  await desktop.signIn(wd, ADMIN);
  await desktop.waitForText(wd, 'Bienvenue', 90000);
  await desktop.goTo(wd, '/students');
  await desktop.waitForHeading(wd, 'Gestion des Élèves', 90000);
  await desktop.sleep(3000);
  await (await desktop.byButton(wd, 'Importer', 30000)).click();
  await desktop.waitForText(wd, 'Glissez-déposez votre fichier ici', 30000);

  const choose = async (file) =>
    (await wd.findElement(By.css("[data-testid='import-file-input']"))).sendKeys(file);
  const previewButton = "//*[@role='dialog']//button[starts-with(normalize-space(.), 'Importer ')]";

  if (read) {
    const made = writeFiles(files);
    for (const file of made) {
      // The largest process is the page's; the others are the report-card engine's views.
      const pids = await webProcesses();
      await resetPeaks(pids);
      const before = await memoryOf(pids);
      const start = performance.now();
      await choose(file);
      const button = await wd.wait(
        until.elementLocated(By.xpath(previewButton)),
        300000,
        `preview of ${file}`,
      );
      const ms = performance.now() - start;
      const label = await button.getText();
      const after = await memoryOf(pids);
      rows.push({
        file: path.basename(file),
        size: `${(statSync(file).size / 1024 / 1024).toFixed(2)} MB`,
        preview: label,
        readMs: Math.round(ms),
        rssBefore: mb(before.rss),
        peak: mb(after.peak),
        peakOverBefore: mb(after.peak - before.rss),
        rssAfter: mb(after.rss),
      });
      log(`${path.basename(file)}: ${Math.round(ms)} ms, "${label}"`);
      await (await desktop.byButton(wd, 'Changer de fichier', 30000)).click();
      await desktop.waitForText(wd, 'Glissez-déposez votre fichier ici', 30000);
    }
    console.log('Reading (window, large school; web processes summed):');
    console.table(rows);
  }

  // Sending: the 150-line workbook of the window test.
  await service.clearRequests();
  if (delayMs > 0) await service.inject({ operationName: 'EnrollStudent', times: 0, delayMs });
  if (refuse > 0)
    await service.inject({
      operationName: 'EnrollStudent',
      times: refuse,
      errors: [
        { message: 'Service momentanément indisponible', extensions: { code: 'INTERNAL_SERVER_ERROR' } },
      ],
    });
  await choose(path.join(ROOT, 'e2e-desktop/fixtures/eleves-150-libreoffice.xlsx'));
  const send = await wd.wait(until.elementLocated(By.xpath(previewButton)), 120000, 'the 150-line preview');
  const start = performance.now();
  await send.click();
  await desktop.waitForText(wd, 'Import terminé', 900000);
  const seconds = (performance.now() - start) / 1000;
  const sent = (await service.requests()).filter((r) => r.operationName === 'EnrollStudent');
  const created = await wd
    .findElement(By.xpath("//p[normalize-space(.)='Élèves créés']/preceding-sibling::p[1]"))
    .getText();
  const errors = await wd.findElements(
    By.xpath("//*[contains(normalize-space(.), 'erreur(s) rencontrée(s)')]"),
  );
  const firstError = errors.length
    ? await wd.findElement(By.xpath("//p[starts-with(normalize-space(.), 'Ligne ')]")).getText()
    : '';
  console.log(
    `Sending (window, large school${delayMs ? `, +${delayMs} ms a request` : ''}${refuse ? `, first ${refuse} refused` : ''}): ` +
      `${sent.length} requests for 150 lines, ${created} created in ${seconds.toFixed(1)} s, ` +
      `${(150 / seconds).toFixed(1)} lines a second${firstError ? `; first refusal shown: "${firstError}"` : ''}`,
  );
  const load = (await readFile('/proc/loadavg', 'utf8')).split(' ').slice(0, 3).join(' ');
  console.log(`Machine load average during the run: ${load}`);
} finally {
  await app.quit();
  await service.stop();
  profile.remove();
  rmSync(files, { recursive: true, force: true });
}
