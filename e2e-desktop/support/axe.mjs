// The accessibility rules engine run inside the real window's page.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const AXE_SOURCE = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

export const WCAG_TAGS = ['wcag2a', 'wcag2aa'];
export const BLOCKING = new Set(['serious', 'critical']);

/**
 * Runs the WCAG 2 A/AA rules on the page, or only inside the elements matched
 * by `include`, and gives one entry per failing element: rule, impact, target.
 */
export async function audit(driver, { include } = {}) {
  await driver.executeScript(`if (!window.axe) { ${AXE_SOURCE}\n }`);
  const answer = await driver.executeAsyncScript(
    function (tags, include) {
      const done = arguments[arguments.length - 1];
      const context = include ? { include: [[include]] } : document;
      window.axe
        .run(context, { runOnly: { type: 'tag', values: tags }, resultTypes: ['violations'] })
        .then((r) =>
          done({
            found: r.violations.flatMap((v) =>
              v.nodes.map((n) => ({
                rule: v.id,
                impact: n.impact ?? v.impact,
                target: n.target.join(' '),
                summary: (n.failureSummary ?? '').split('\n').slice(0, 2).join(' ').slice(0, 200),
              })),
            ),
          }),
        )
        .catch((e) => done({ error: String(e) }));
    },
    WCAG_TAGS,
    include ?? null,
  );
  if (answer.error) throw new Error(`axe failed: ${answer.error}`);
  return answer.found;
}

/** Counts per rule and impact over every finding of a run, for the closing table. */
export function tally(findings) {
  const rows = new Map();
  for (const f of findings) {
    const key = `${f.rule}\t${f.impact}`;
    const row = rows.get(key) ?? { rule: f.rule, impact: f.impact, count: 0, where: new Set() };
    row.count += 1;
    row.where.add(f.where);
    rows.set(key, row);
  }
  return [...rows.values()].sort((a, b) => b.count - a.count);
}

export function formatFindings(findings) {
  return findings.map((f) => `  ${f.rule} [${f.impact}] ${f.target}\n      ${f.summary}`).join('\n');
}
