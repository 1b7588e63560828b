import type { APIRequestContext } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, signIn, test } from './support/fixtures';
import { E2E_API_ORIGIN } from './support/ports';

const LOGIN = `mutation LoginSchool($adminId: String!, $password: String!) {
  loginSchool(input: { adminId: $adminId, password: $password }) { accessToken user { schoolId } } }`;
const STATS = `query GetSchoolStats($schoolId: String!) { schoolStats(id: $schoolId) {
  totalStudents totalClasses totalTeachers totalParents
  previousMonthStudents previousMonthClasses previousMonthTeachers previousMonthParents } }`;

/** The figures as the development service answers them, asked for directly. */
async function serviceStats(request: APIRequestContext) {
  const login = await request.post(`${E2E_API_ORIGIN}/graphql`, {
    data: { operationName: 'LoginSchool', query: LOGIN, variables: ACCOUNTS.admin },
  });
  const { accessToken, user } = (await login.json()).data.loginSchool;
  const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
    headers: { authorization: `Bearer ${accessToken}` },
    data: { operationName: 'GetSchoolStats', query: STATS, variables: { schoolId: user.schoolId } },
  });
  return (await res.json()).data.schoolStats as Record<string, number>;
}

test.describe('dashboard', () => {
  test('shows the school figures, their monthly changes, quick actions and the recent activity', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    const stats = await serviceStats(request);
    await signIn(page, ACCOUNTS.admin);
    await expect(page).toHaveURL(/\/dashboard$/);
    await expect(
      page.getByRole('heading', { name: 'Bienvenue, Institut Lumière de Kinshasa 👋' }),
    ).toBeVisible();
    await expect(page.getByText("Voici un aperçu de votre établissement aujourd'hui")).toBeVisible();

    const cards = page.getByTestId('stat-card');
    await expect(cards).toHaveCount(4);
    const expected: [string, string, string][] = [
      ['Élèves', 'totalStudents', 'previousMonthStudents'],
      ['Classes', 'totalClasses', 'previousMonthClasses'],
      ['Enseignants', 'totalTeachers', 'previousMonthTeachers'],
      ['Parents', 'totalParents', 'previousMonthParents'],
    ];
    for (const [index, [title, total, change]] of expected.entries()) {
      const card = cards.nth(index);
      await expect(card).toContainText(title);
      await expect(card).toContainText(String(stats[total]));
      if (stats[change]) await expect(card).toContainText(`+${stats[change]} mois préc.`);
      else await expect(card).not.toContainText('mois préc.');
    }

    const rows = page.getByTestId('activity-row');
    await expect(page.getByText('Activité récente')).toBeVisible();
    await expect(rows).toHaveCount(3);
    await expect(rows.first()).toContainText('Nouvelle inscription');
    await expect(rows.first()).toContainText('Ruth Nzuzi');
    await expect(rows.first()).toContainText('4 nov. 2024');
    await expect(rows.nth(2)).toContainText('2 sept. 2024');

    const sent = (await devService.requests()).filter((r) => r.operationName === 'GetRecentActivity');
    expect(sent.at(-1)?.variables).toEqual({ schoolId: 'sch-lumiere', limit: 5 });

    await page.getByRole('button', { name: 'Créer une classe' }).click();
    await expect(page).toHaveURL(/\/classes$/);
    expect(pageErrors).toEqual([]);
  });

  test('a failed statistics query shows the error card, and "Réessayer" brings the figures', async ({
    page,
    request,
    devService,
  }) => {
    // Every statistics request fails (the sign-in prefetch's too) until the rule is dropped.
    await devService.inject({
      operationName: 'GetSchoolStats',
      times: 0,
      errors: [{ message: 'Service indisponible', extensions: { code: 'INTERNAL_SERVER_ERROR' } }],
    });
    const consoleLines: string[] = [];
    page.on('console', (message) => consoleLines.push(message.text()));
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/dashboard');
    await expect(page.getByRole('heading', { name: 'Erreur de chargement' })).toBeVisible();
    await expect(page.getByText('Impossible de charger les données du tableau de bord.')).toBeVisible();
    await expect(page.getByTestId('dashboard-failure')).toHaveText('Erreur: Service indisponible');

    // The sign-in prefetch asks for the figures too; once it has given up, only "Réessayer" asks again.
    await expect
      .poll(() => consoleLines.some((line) => line.includes('Failed to prefetch Statistiques')))
      .toBe(true);
    const statsRequests = async () =>
      (await devService.requests()).filter((r) => r.operationName === 'GetSchoolStats').length;
    const before = await statsRequests();
    await request.delete(`${E2E_API_ORIGIN}/__test/inject`);
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(page.getByRole('heading', { name: /^Bienvenue, / })).toBeVisible();
    await expect(page.getByTestId('stat-card')).toHaveCount(4);
    await expect(page.getByRole('heading', { name: 'Erreur de chargement' })).toHaveCount(0);
    expect(await statsRequests()).toBe(before + 1);
  });
});
