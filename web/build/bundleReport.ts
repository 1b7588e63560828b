import { brotliCompressSync, constants } from 'node:zlib';
import type { Plugin } from 'vite';

interface ChunkSize {
  fileName: string;
  raw: number;
  brotli: number;
}

function measure(fileName: string, code: string | Uint8Array): ChunkSize {
  const bytes = typeof code === 'string' ? Buffer.from(code, 'utf8') : Buffer.from(code);
  const brotli = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11 },
  }).length;
  return { fileName, raw: bytes.length, brotli };
}

const kib = (n: number) => `${(n / 1024).toFixed(1)} KiB`;

/**
 * Prints the entry module's and the largest chunk's sizes, raw and brotli, after
 * each build, and what the first screen loads: the entry with every chunk it
 * imports statically (the page preloads those beside it).
 */
export function bundleReport(): Plugin {
  return {
    name: 'belvaren-bundle-report',
    apply: 'build',
    generateBundle(_options, bundle) {
      const chunks: ChunkSize[] = [];
      const byName = new Map<string, { size: ChunkSize; imports: readonly string[] }>();
      let entry: ChunkSize | undefined;
      let css: ChunkSize | undefined;
      for (const item of Object.values(bundle)) {
        if (item.type === 'chunk') {
          const size = measure(item.fileName, item.code);
          chunks.push(size);
          byName.set(item.fileName, { size, imports: item.imports });
          if (item.isEntry) entry = size;
        } else if (item.fileName.endsWith('.css')) {
          css = measure(item.fileName, item.source);
        }
      }
      const largest = chunks.reduce<ChunkSize | undefined>(
        (best, c) => (best === undefined || c.raw > best.raw ? c : best),
        undefined,
      );
      const total = chunks.reduce((sum, c) => sum + c.brotli, 0);
      const eager = new Set<string>();
      const visit = (fileName: string) => {
        if (eager.has(fileName)) return;
        eager.add(fileName);
        for (const imported of byName.get(fileName)?.imports ?? []) visit(imported);
      };
      if (entry) visit(entry.fileName);
      const firstScreen = [...eager].map((name) => byName.get(name)?.size).filter((c) => c !== undefined);
      const firstRaw = firstScreen.reduce((sum, c) => sum + c.raw, 0);
      const firstBrotli = firstScreen.reduce((sum, c) => sum + c.brotli, 0);
      const line = (label: string, c?: ChunkSize) =>
        c ? `  ${label.padEnd(15)} ${c.fileName}  ${kib(c.raw)} raw, ${kib(c.brotli)} brotli` : '';
      const lines = [
        'Bundle report:',
        line('entry module', entry),
        line('largest chunk', largest),
        line('stylesheet', css),
        `  ${'first screen'.padEnd(15)} ${firstScreen.length} chunks, ${kib(firstRaw)} raw, ${kib(firstBrotli)} brotli`,
        `  ${'all scripts'.padEnd(15)} ${chunks.length} chunks, ${kib(total)} brotli`,
      ].filter(Boolean);
      console.log(lines.join('\n'));
    },
  };
}
