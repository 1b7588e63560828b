// The real window's JavaScript heap over the memory rounds, read from the error output of
// a run made with BENCH_JSC_LOG_GC=1 (the engine's collector logs every collection). For each
// "memory after round N" line: the page's heap (the engine's largest) after its last
// collection before the figure, and the largest size it reached before a collection since
// the round before (the garbage it let pile up). Reports only.
//
//   node bench/pages/jsc-heap.mjs run.err
import { readFileSync } from 'node:fs';

const lines = readFileSync(process.argv[2], 'utf8').split('\n');
const START = /GC<(0x[0-9a-f]+)>: START M (\d+)kb => (\w+)Collection/;
const END = /GC<(0x[0-9a-f]+)>: .*=> (\d+)kb, p=.*END\]/;
const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;

let heaps = new Map();
const fresh = () => {
  heaps = new Map();
};
const heap = (id) => {
  let h = heaps.get(id);
  if (!h) heaps.set(id, (h = { after: null, peak: 0, kind: null, collections: 0 }));
  return h;
};
for (const line of lines) {
  const start = START.exec(line);
  if (start) {
    const h = heap(start[1]);
    h.peak = Math.max(h.peak, Number(start[2]));
    h.kind = start[3];
    continue;
  }
  const end = END.exec(line);
  if (end) {
    const h = heap(end[1]);
    h.after = Number(end[2]);
    h.collections += 1;
    continue;
  }
  const label = /^\s*(Real window[^:]*):/.exec(line);
  if (label) {
    console.log(`${label[1]}:`);
    fresh();
    continue;
  }
  const round = /memory after round (\d+)/.exec(line);
  if (round) {
    // The page's heap is the one that grew largest; the others are the report-card views'.
    const page = [...heaps.values()].sort((a, b) => b.peak - a.peak)[0];
    console.log(
      page
        ? `  round ${round[1]}: after its last collection (${page.kind}) ${mb(page.after ?? 0)}, largest before a collection ${mb(page.peak)}, ${page.collections} collections in the round`
        : `  round ${round[1]}: no collection logged`,
    );
    for (const h of heaps.values()) {
      h.peak = 0;
      h.collections = 0;
    }
  }
}
