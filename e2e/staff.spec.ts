import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

async function openStaffPage(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/staff');
  await expect(page.getByRole('heading', { name: "Personnel de l'école" })).toBeVisible();
}

const card = (page: Page, name: string) => page.getByTestId('staff-card').filter({ hasText: name });

test.describe('staff page', () => {
  test('lists the staff accounts and changes the pages of one', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openStaffPage(page, request);
    await expect(page.getByText(/^\d+ membres? du personnel$/)).toBeVisible();
    const henriette = card(page, 'Henriette Mavungu');
    await expect(henriette).toContainText('Secrétaire de direction');
    await expect(henriette).toContainText('Actif');
    await expect(henriette.getByTestId('staff-page-count')).toHaveText('2 pages');

    await henriette.getByRole('button', { name: 'Permissions' }).click();
    const dialog = page.getByRole('dialog', { name: 'Permissions de Henriette Mavungu' });
    await expect(dialog).toBeVisible();
    await expect(dialog.getByText('2 pages sélectionnées')).toBeVisible();
    const save = dialog.getByRole('button', { name: 'Enregistrer' });
    await expect(save).toBeDisabled();
    await dialog.getByRole('button', { name: 'Tout décocher' }).click();
    await expect(save).toBeDisabled();
    await dialog.getByRole('button', { name: 'Enseignants' }).click();
    await dialog.getByRole('button', { name: 'Présences' }).click();
    await expect(dialog.getByText('2 pages sélectionnées')).toBeVisible();
    await devService.clearRequests();
    await save.click();

    await expect(page.getByText('Permissions mises à jour')).toBeVisible();
    await expect(dialog).toBeHidden();
    const sent = (await devService.requests()).find((r) => r.operationName === 'UpdateStaffPermissions');
    expect(sent?.variables).toEqual({
      input: { userId: expect.any(String), allowedPages: ['teachers', 'attendance'] },
    });
    await expect(henriette.getByTestId('staff-page-count')).toHaveText('2 pages');

    // Reopening starts from the saved pages.
    await henriette.getByRole('button', { name: 'Permissions' }).click();
    await expect(dialog.getByRole('button', { name: 'Enseignants' })).toHaveAttribute('aria-pressed', 'true');
    await expect(dialog.getByRole('button', { name: 'Élèves' })).toHaveAttribute('aria-pressed', 'false');
    await dialog.getByRole('button', { name: 'Annuler' }).click();
    await expect(dialog).toBeHidden();
    expect(pageErrors).toEqual([]);
  });

  test('keeps the dialog open with the error of a refused change', async ({ page, request, devService }) => {
    await openStaffPage(page, request);
    await devService.inject({
      operationName: 'UpdateStaffPermissions',
      errors: [
        {
          message: 'Seul un administrateur peut modifier les permissions',
          extensions: { code: 'FORBIDDEN' },
        },
      ],
    });
    await card(page, 'Henriette Mavungu').getByRole('button', { name: 'Permissions' }).click();
    const dialog = page.getByRole('dialog', { name: 'Permissions de Henriette Mavungu' });
    await dialog.getByRole('button', { name: 'Tout sélectionner' }).click();
    await dialog.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(page.getByText('Seul un administrateur peut modifier les permissions')).toBeVisible();
    await expect(dialog).toBeVisible();
    await expect(dialog.getByText('15 pages sélectionnées')).toBeVisible();
  });

  test('the new pages open for the staff member at the next sign-in', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openStaffPage(page, request);
    await card(page, 'Henriette Mavungu').getByRole('button', { name: 'Permissions' }).click();
    const dialog = page.getByRole('dialog', { name: 'Permissions de Henriette Mavungu' });
    await dialog.getByRole('button', { name: 'Enseignants' }).click();
    await dialog.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(dialog).toBeHidden();

    const staffPage = await page.context().browser()!.newPage();
    await openStoredSession(staffPage, request, ACCOUNTS.staff);
    await staffPage.goto('/teachers');
    await expect(staffPage.getByRole('heading', { name: 'Gestion des Enseignants' })).toBeVisible();
    await staffPage.close();
  });
});
