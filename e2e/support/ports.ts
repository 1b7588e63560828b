/** Loopback ports of the end-to-end run, away from the usual development ones. */
export const E2E_API_PORT = Number(process.env.E2E_API_PORT ?? 3310);
export const E2E_WEB_PORT = Number(process.env.E2E_WEB_PORT ?? 4310);
export const E2E_API_ORIGIN = `http://127.0.0.1:${E2E_API_PORT}`;
export const E2E_WEB_ORIGIN = `http://127.0.0.1:${E2E_WEB_PORT}`;
// A separate folder lets two runs (with other ports) go side by side.
export const E2E_DIST = process.env.E2E_DIST ?? 'e2e/.output/dist';
