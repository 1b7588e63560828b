import { test as base, expect, type APIRequestContext, type Page } from '@playwright/test';
import { E2E_API_ORIGIN } from './ports';

export const ACCOUNTS = {
  admin: { adminId: 'adm0001', password: 'Lumiere2024!' },
  staff: { adminId: 'stf0002', password: 'Secretariat2024!' },
  firstPassword: { adminId: 'new0003', password: 'Provisoire2024' },
  director: { adminId: 'dir0005', password: 'Prefet2024!' },
} as const;

export interface ReceivedRequest {
  operationName: string | null;
  variables: Record<string, unknown> | null;
  authorization: string | null;
}

/** The development service's control endpoint. */
export class DevService {
  constructor(private readonly request: APIRequestContext) {}

  async reset(): Promise<void> {
    expect((await this.request.post(`${E2E_API_ORIGIN}/__test/reset`, { data: {} })).ok()).toBe(true);
  }

  async inject(rule: Record<string, unknown>): Promise<void> {
    expect((await this.request.post(`${E2E_API_ORIGIN}/__test/inject`, { data: rule })).ok()).toBe(true);
  }

  async requests(): Promise<ReceivedRequest[]> {
    const res = await this.request.get(`${E2E_API_ORIGIN}/__test/requests`);
    return ((await res.json()) as { requests: ReceivedRequest[] }).requests;
  }

  async clearRequests(): Promise<void> {
    await this.request.delete(`${E2E_API_ORIGIN}/__test/requests`);
  }
}

/** Opens `path` in a session of `account` (the admin's when none) left in storage as a sign-in leaves it. */
export type OpenSignedIn = (path: string, account?: { adminId: string; password: string }) => Promise<void>;

export const test = base.extend<{ devService: DevService; pageErrors: Error[]; openSignedIn: OpenSignedIn }>({
  devService: async ({ request }, use) => {
    const devService = new DevService(request);
    await devService.reset();
    await use(devService);
  },
  // On the service reset for this test.
  openSignedIn: async ({ page, request, devService }, use) => {
    void devService;
    await use(async (path, account = ACCOUNTS.admin) => {
      await openStoredSession(page, request, account);
      await page.goto(path);
    });
  },
  pageErrors: async ({ page }, use) => {
    const errors: Error[] = [];
    page.on('pageerror', (error) => errors.push(error));
    await use(errors);
  },
});

export { expect };

export async function signIn(page: Page, account: { adminId: string; password: string }): Promise<void> {
  await page.goto('/login');
  await page.getByLabel('Admin ID').fill(account.adminId);
  await page.getByLabel('Mot de passe', { exact: true }).fill(account.password);
  await page.getByRole('button', { name: 'Se connecter' }).click();
}

export const SESSION_KEYS = ['token', 'refreshToken', 'user', 'school'];

export function storedKeys(page: Page): Promise<string[]> {
  return page.evaluate(() => Object.keys(window.localStorage).sort());
}

const LOGIN_DOCUMENT = `mutation LoginSchool($adminId: String!, $password: String!) {
  loginSchool(input: { adminId: $adminId, password: $password }) {
    accessToken refreshToken needsPasswordInitialization user { id email role schoolId allowedPages } } }`;

export interface ServiceSession {
  accessToken: string;
  refreshToken: string;
  user: Record<string, unknown>;
}

/** Signs in through the service itself (no page), as the sign-in page does. */
export async function serviceSignIn(
  request: APIRequestContext,
  account: { adminId: string; password: string },
  apiOrigin = E2E_API_ORIGIN,
): Promise<ServiceSession> {
  const res = await request.post(`${apiOrigin}/graphql`, {
    data: { operationName: 'LoginSchool', query: LOGIN_DOCUMENT, variables: account },
  });
  const body = await res.json();
  expect(body.errors, 'sign-in refused').toBeUndefined();
  return body.data.loginSchool as ServiceSession;
}

/**
 * Leaves a session in storage the way a previous sign-in does, for tests about
 * what comes after sign-in. Seeds storage once per tab, so reloads and
 * sign-outs behave as they would.
 */
export async function storeSession(page: Page, session: ServiceSession): Promise<void> {
  await page.addInitScript((stored) => {
    if (sessionStorage.getItem('__e2e_seeded')) return;
    sessionStorage.setItem('__e2e_seeded', '1');
    localStorage.setItem('token', stored.accessToken);
    localStorage.setItem('refreshToken', stored.refreshToken);
    localStorage.setItem('user', JSON.stringify(stored.user));
  }, session);
}

export async function openStoredSession(
  page: Page,
  request: APIRequestContext,
  account: { adminId: string; password: string },
): Promise<void> {
  await storeSession(page, await serviceSignIn(request, account));
}

/** A bearer token of the admin account, for setting data up through the service. */
export async function adminToken(request: APIRequestContext): Promise<string> {
  return (await serviceSignIn(request, ACCOUNTS.admin)).accessToken;
}
