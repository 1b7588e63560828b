// Builds the web interface for the end-to-end run, pointed at the run's own
// development service, into a folder of its own so dist/ stays as built.
import { build } from 'vite';

const port = Number(process.env.E2E_API_PORT ?? 3310);
process.env.API_URL = `http://127.0.0.1:${port}/graphql`;

await build({
  configFile: 'vite.config.ts',
  logLevel: 'warn',
  build: { outDir: `../${process.env.E2E_DIST ?? 'e2e/.output/dist'}`, emptyOutDir: true },
});
