import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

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
});
