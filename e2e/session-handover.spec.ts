import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';
import { goInApp, playOtherSchool, signInHere } from './support/otherSchool';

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
