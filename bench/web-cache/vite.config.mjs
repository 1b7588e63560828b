import { fileURLToPath } from 'node:url';

// Builds the bench page on its own, without the application's plug-ins.
export default {
  root: fileURLToPath(new URL('.', import.meta.url)),
  logLevel: 'warn',
  build: { target: 'es2022', emptyOutDir: true, modulePreload: { polyfill: false } },
};
