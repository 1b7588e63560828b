import type { Page, Route } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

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
function goInApp(page: Page, path: string) {
  return page.evaluate((to) => {
    window.history.pushState(null, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, path);
}

/** Signs in on the sign-in page already shown, in the same document as the session before. */
async function signInHere(page: Page, account: { adminId: string; password: string }) {
  await page.getByLabel('Admin ID').fill(account.adminId);
  await page.getByLabel('Mot de passe', { exact: true }).fill(account.password);
  await page.getByRole('button', { name: 'Se connecter' }).click();
}

/**
 * Plays the other school's service: sign-in and the current school answer as
 * that school, and every list request fails, so whatever a page shows of the
 * first school can only come from the previous session.
 */
async function playOtherSchool(page: Page, lists: 'refused' | 'unreachable'): Promise<Set<string>> {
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

for (const lists of ['refused', 'unreachable'] as const) {
  test(`the next account sees nothing of the previous session (lists ${lists === 'refused' ? 'refused' : 'offline'})`, async ({
    page,
    request,
    context,
  }) => {
    // The first session fills the lists, a draft and a notification.
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/teachers');
    await expect(page.getByTestId('teacher-card').first()).toBeVisible();
    await goInApp(page, '/parents');
    await expect(page.getByTestId('parent-card-par-1')).toContainText('Kabongo Albert');
    await goInApp(page, '/classes');
    await expect(page.getByTestId('class-card').first()).toBeVisible();
    await goInApp(page, '/students');
    await page.getByRole('button', { name: 'Inscrire un élève' }).click();
    const wizard = page.getByRole('dialog', { name: 'Inscription élève' });
    await expect(wizard).toBeVisible();
    await wizard.getByPlaceholder('KABONGO').fill('LUKUSA');
    await wizard.getByPlaceholder('Jean-Pierre').fill('Paul');
    await expect(wizard.getByPlaceholder('KABONGO')).toHaveValue('LUKUSA');
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('enrollment_draft') ?? '{}').lastName))
      .toBe('LUKUSA');
    await wizard.getByRole('button', { name: 'Annuler' }).click();
    await page.getByRole('button', { name: 'Inscrire un élève' }).click();
    await expect(page.getByText('Brouillon précédent restauré')).toBeVisible();
    await wizard.getByRole('button', { name: 'Annuler' }).click();

    await page.getByRole('button', { name: 'Se déconnecter' }).click();
    await expect(page).toHaveURL(/\/login$/);
    // The draft waits for its own account; the next account's sign-in drops it (below).
    expect(await page.evaluate(() => localStorage.getItem('enrollment_draft'))).toContain('LUKUSA');

    // The next account signs in in the same window.
    const seen = await playOtherSchool(page, lists);
    await signInHere(page, ACCOUNTS.admin);
    await expect(page).toHaveURL(/\/dashboard$/);
    await expect(page.getByText('Complexe Scolaire Horizon').first()).toBeVisible();
    if (lists === 'unreachable') await context.setOffline(true);
    await expect(page.getByText('Brouillon précédent restauré')).toHaveCount(0);

    await goInApp(page, '/teachers');
    await expect(page.getByRole('heading', { name: 'Gestion des Enseignants' })).toBeVisible();
    await expect.poll(() => seen.has('GetTeachersPageData')).toBe(true);
    await expect(page.getByTestId('teacher-card')).toHaveCount(0);
    await expect(page.getByText('Ilunga')).toHaveCount(0);

    await goInApp(page, '/parents');
    await expect(page.getByRole('heading', { name: 'Gestion des Parents' })).toBeVisible();
    await expect(page.getByText('Kabongo Albert')).toHaveCount(0);

    await goInApp(page, '/classes');
    await expect(page.getByRole('heading', { name: 'Classes & Matières' })).toBeVisible();
    await expect(page.getByTestId('class-card')).toHaveCount(0);

    await goInApp(page, '/students');
    await expect(page.getByRole('heading', { name: 'Gestion des Élèves' })).toBeVisible();
    expect(await page.evaluate(() => localStorage.getItem('enrollment_draft'))).toBeNull();
    if (lists === 'refused') {
      await page.getByRole('button', { name: 'Inscrire un élève' }).click();
      await expect(page.getByPlaceholder('KABONGO')).toHaveValue('');
      await expect(page.getByText('Brouillon précédent restauré')).toHaveCount(0);
    }
  });
}
