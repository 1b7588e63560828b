import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  define: {
    __API_URL__: JSON.stringify('http://localhost:3000/graphql'),
    __APP_VERSION__: JSON.stringify('0.1.0'),
  },
  test: {
    // Log lines of passing tests are noise; failing ones keep theirs.
    silent: 'passed-only',
    // Dialog tests type and click through jsdom; on a loaded machine 5 s is too close.
    testTimeout: 20_000,
    projects: [
      {
        extends: true,
        test: {
          name: 'web',
          environment: 'jsdom',
          include: ['web/**/*.test.{ts,tsx}'],
          setupFiles: ['web/test/setup.ts'],
          restoreMocks: true,
        },
      },
      {
        test: {
          name: 'dev-service',
          environment: 'node',
          include: ['tools/dev-service/**/*.test.mjs'],
        },
      },
    ],
  },
});
