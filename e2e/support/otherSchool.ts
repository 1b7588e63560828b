import type { Page, Route } from '@playwright/test';

/** The next user of the window: the administrator of another school. */
const OTHER_SCHOOL = {
  __typename: 'School',
  id: 'sch-horizon',
  schoolCode: 'HZN-2025',
  name: 'Complexe Scolaire Horizon',
  types: ['PRIMAIRE'],
  city: 'Lubumbashi',
  province: 'Haut-Katanga',
  country: 'RDC',
  plan: 'BASIC',
  createdAt: '2025-01-06T08:00:00.000Z',
};
const OTHER_ADMIN = {
  __typename: 'User',
  id: 'usr-horizon',
  email: 'direction@horizon.cd',
  role: 'SCHOOL_ADMIN',
  schoolId: OTHER_SCHOOL.id,
  allowedPages: null,
};

/** Moves within the running application, as a link does, without loading the document again. */
export function goInApp(page: Page, path: string) {
  return page.evaluate((to) => {
    window.history.pushState(null, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, path);
}

/** Signs in on the sign-in page already shown, in the same document as the session before. */
export async function signInHere(page: Page, account: { adminId: string; password: string }) {
  await page.getByLabel('Admin ID').fill(account.adminId);
  await page.getByLabel('Mot de passe', { exact: true }).fill(account.password);
  await page.getByRole('button', { name: 'Se connecter' }).click();
}

/**
 * Plays the other school's service: sign-in and the current school answer as
 * that school, and every list request fails, so whatever a page shows of the
 * first school can only come from the previous session.
 */
export async function playOtherSchool(page: Page, lists: 'refused' | 'unreachable'): Promise<Set<string>> {
  const seen = new Set<string>();
  await page.route('**/graphql', async (route: Route) => {
    const body = route.request().postDataJSON() as { operationName?: string } | null;
    const name = body?.operationName ?? '';
    seen.add(name);
    if (name === 'LoginSchool') {
      const answer = await route.fetch();
      const json = await answer.json();
      json.data.loginSchool.user = OTHER_ADMIN;
      await route.fulfill({ response: answer, json });
    } else if (name === 'GetCurrentSchool') {
      await route.fulfill({ json: { data: { currentSchool: OTHER_SCHOOL } } });
    } else if (name === 'RefreshToken') {
      await route.continue();
    } else if (lists === 'unreachable') {
      await route.abort('internetdisconnected');
    } else {
      await route.fulfill({
        json: {
          data: null,
          errors: [
            { message: 'Service momentanément indisponible', extensions: { code: 'INTERNAL_SERVER_ERROR' } },
          ],
        },
      });
    }
  });
  return seen;
}
