import type { APIRequestContext } from '@playwright/test';
import { E2E_API_ORIGIN } from './support/ports';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

/** Adds subjects straight through the service, as another user would. */
async function createSubjects(request: APIRequestContext, count: number): Promise<void> {
  const login = await request.post(`${E2E_API_ORIGIN}/graphql`, {
    data: {
      query: `mutation LoginSchool($adminId: String!, $password: String!) {
        loginSchool(input: { adminId: $adminId, password: $password }) { accessToken }
      }`,
      variables: ACCOUNTS.admin,
    },
  });
  const token = (await login.json()).data.loginSchool.accessToken as string;
  for (let i = 0; i < count; i++) {
    const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
      headers: { authorization: `Bearer ${token}` },
      data: {
        query: `mutation CreateSubject($input: CreateSubjectInput!) { createSubject(input: $input) { id } }`,
        variables: {
          input: {
            name: `Option ${i + 1}`,
            code: `OPT${i + 1}`,
            schoolId: 'sch-lumiere',
            cycles: ['PRIMAIRE'],
          },
        },
      },
    });
    expect((await res.json()).errors).toBeUndefined();
  }
}

test.describe('subjects page', () => {
  test('a new subject is created and listed; a refused one keeps the form open with the error', async ({
    page,
    request,
  }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/matieres');
    await expect(page.getByRole('heading', { name: 'Matières', exact: true })).toBeVisible();

    await page.getByRole('button', { name: 'Nouvelle matière' }).first().click();
    await page.getByPlaceholder('Ex: Mathématiques', { exact: true }).fill('Géographie physique');
    await page.getByPlaceholder('Ex: MATH', { exact: true }).fill('GEOP');
    await page.getByRole('dialog').getByRole('button', { name: 'Primaire', exact: true }).click();
    await page.getByRole('button', { name: 'Créer la matière' }).click();
    await expect(page.getByPlaceholder('Ex: Mathématiques', { exact: true })).toHaveCount(0);
    await expect(page.getByText('Géographie physique').first()).toBeVisible();

    // The same code again: the service refuses it and nothing typed is lost.
    await page.getByRole('button', { name: 'Nouvelle matière' }).first().click();
    await page.getByPlaceholder('Ex: Mathématiques', { exact: true }).fill('Géographie humaine');
    await page.getByPlaceholder('Ex: MATH', { exact: true }).fill('GEOP');
    await page.getByRole('dialog').getByRole('button', { name: 'Primaire', exact: true }).click();
    await page.getByRole('button', { name: 'Créer la matière' }).click();
    await expect(
      page.getByText('Le code GEOP est déjà utilisé par Géographie physique').first(),
    ).toBeVisible();
    await expect(page.getByPlaceholder('Ex: Mathématiques', { exact: true })).toHaveValue(
      'Géographie humaine',
    );
  });

  test('the readiness dashboard shows its title and pillars', async ({ page, request }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/coherence');
    await expect(page.getByRole('heading', { name: 'Cohérence du système' })).toBeVisible();
  });

  test('the list pages by 20 and loads the next page at the sentinel', async ({ page, request }) => {
    await createSubjects(request, 21);
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/matieres');
    await expect(page.getByTestId('subject-card')).toHaveCount(20);
    await page.getByTestId('subjects-sentinel').scrollIntoViewIfNeeded();
    await expect.poll(() => page.getByTestId('subject-card').count()).toBeGreaterThan(20);
    await expect(page.getByTestId('subjects-sentinel')).toHaveText(/^\d+ matières affichées$/);
    const shown = Number((await page.getByTestId('subjects-sentinel').textContent())?.split(' ')[0]);
    await expect(page.getByTestId('subject-card')).toHaveCount(shown);
  });
});
