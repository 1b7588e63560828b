// Builds the web interface for the end-to-end run, pointed at the run's own
// development service, into a folder of its own so dist/ stays as built.
import path from 'node:path';
import { build } from 'vite';

const port = Number(process.env.E2E_API_PORT ?? 3310);
process.env.API_URL = `http://127.0.0.1:${port}/graphql`;

await build({
  configFile: 'vite.config.ts',
  logLevel: 'warn',
  // Vite's root is web/, so the folder is made absolute from where the run started (an absolute one stays).
  build: { outDir: path.resolve(process.env.E2E_DIST ?? 'e2e/.output/dist'), emptyOutDir: true },
});
