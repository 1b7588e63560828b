import { defineConfig } from '@playwright/test';
import { E2E_API_ORIGIN, E2E_API_PORT, E2E_DIST, E2E_WEB_ORIGIN, E2E_WEB_PORT } from './e2e/support/ports';

export default defineConfig({
  testDir: 'e2e',
  outputDir: 'test-results',
  // One shared development service: tests reset it and run one at a time.
  workers: 1,
  fullyParallel: false,
  retries: 0,
  timeout: 30_000,
  expect: { timeout: 5_000 },
  reporter: process.env.CI ? 'list' : [['list']],
  use: {
    baseURL: E2E_WEB_ORIGIN,
    browserName: 'chromium',
    headless: true,
    viewport: { width: 1280, height: 800 },
    locale: 'fr-FR',
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
      ],
    },
  },
  projects: [
    { name: 'chromium', testMatch: '**/*.spec.ts', testIgnore: 'flaky/**' },
    // Pages against a service that is slowed down or refuses (injected rules).
    { name: 'service lent ou en panne', testMatch: 'flaky/*.spec.ts' },
  ],
  webServer: [
    {
      command: 'node tools/dev-service/server.mjs',
      url: `${E2E_API_ORIGIN}/health`,
      env: { PORT: String(E2E_API_PORT), DEV_SERVICE_ALLOWED_ORIGINS: E2E_WEB_ORIGIN },
      reuseExistingServer: false,
      timeout: 20_000,
    },
    {
      command: 'node e2e/support/static-server.mjs',
      url: `${E2E_WEB_ORIGIN}/`,
      env: { PORT: String(E2E_WEB_PORT), STATIC_ROOT: E2E_DIST },
      reuseExistingServer: false,
      timeout: 20_000,
    },
  ],
});
