import type { Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

async function openParentsPage(page: Page, request: Parameters<typeof openStoredSession>[1]): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/parents');
  await expect(page.getByRole('heading', { name: 'Gestion des Parents' })).toBeVisible();
}

const card = (page: Page, id: string) => page.getByTestId(`parent-card-${id}`);

test.describe('parents page', () => {
  test('lists the school parents, searches them and opens a profile', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    void devService;
    await openParentsPage(page, request);
    await expect(card(page, 'par-1')).toContainText('Kabongo Albert');
    await expect(card(page, 'par-2')).toContainText('2 enfants');
    await page.screenshot({ path: 'test-results-parents/parents-list.png' });

    await page.getByPlaceholder('Rechercher par nom, téléphone, email ou enfant...').fill('esther');
    await expect(page.getByText('1 parent trouvé')).toBeVisible();
    await expect(page.getByTestId(/^parent-card-/)).toHaveCount(1);
    await page.getByRole('button', { name: 'Réinitialiser les filtres' }).click();

    await card(page, 'par-3').click();
    const profile = page.getByRole('dialog', { name: /Profil de Nzuzi Makiese Joseph/ });
    await expect(profile).toBeVisible();
    await expect(profile.getByTestId('parent-address')).toHaveText('N°7, Rue Lukusa, C/Gombe, Kinshasa');
    await page.screenshot({ path: 'test-results-parents/parent-profile.png' });
    await profile.getByRole('button', { name: 'Fermer', exact: true }).click();
    await expect(profile).toBeHidden();
    expect(pageErrors).toEqual([]);
  });

  test('regenerates a child password from the parent access tab and prints the sheet', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openParentsPage(page, request);
    await card(page, 'par-2').click();
    const profile = page.getByRole('dialog', { name: /Profil de Mbala Solange/ });
    await profile.getByRole('tab', { name: /Accès/ }).click();

    const own = profile.getByTestId('credential-card-PARENT-par-2');
    await expect(own).toContainText('2420000002');
    await expect(own.getByRole('button', { name: /Régénérer le mot de passe/ })).toBeDisabled();
    await expect(own).toContainText(/Disponible dans \d+h \d+min/);

    const child = profile.getByTestId('credential-card-STUDENT-stu-1');
    await child.getByRole('button', { name: /Régénérer le mot de passe/ }).click();
    const issued = child.getByTestId('provisional-credential-student');
    await expect(issued).toContainText('Mot de passe provisoire');
    await expect(child.getByRole('button', { name: /Régénérer/ })).toHaveCount(0);
    await page.screenshot({ path: 'test-results-parents/parent-access.png' });

    const [sheet] = await Promise.all([
      page.waitForEvent('popup'),
      profile.getByRole('button', { name: /Imprimer les identifiants/ }).click(),
    ]);
    await expect(sheet.locator('.header p')).toHaveText('Identifiants de connexion');
    await expect(sheet.locator('.credential-block')).toHaveCount(1);
    await expect(sheet.locator('.student-info .value').first()).toHaveText('2420000002');

    // Leaving the tab forgets the password.
    await profile.getByRole('tab', { name: /Aperçu/ }).click();
    await profile.getByRole('tab', { name: /Accès/ }).click();
    await expect(profile.getByTestId('credential-card-STUDENT-stu-1')).toBeVisible();
    await expect(profile.getByTestId('provisional-credential-student')).toHaveCount(0);
  });

  test('edits a parent, refusing a bad phone first', async ({ page, request, devService }) => {
    void devService;
    await openParentsPage(page, request);
    await card(page, 'par-1').hover();
    await card(page, 'par-1').getByRole('button', { name: 'Actions' }).click();
    await card(page, 'par-1')
      .getByRole('menuitem', { name: /Modifier/ })
      .click();
    const form = page.getByRole('dialog', { name: 'Modifier le parent' });
    await form.getByRole('tab', { name: /Contact/ }).click();
    await form.getByLabel(/Téléphone/).fill('08123456789');
    await form.getByLabel(/Email/).fill('albert.kabongo@example.cd');
    await form.getByRole('button', { name: /^Modifier$/ }).click();
    await expect(form.getByText('Numéro de téléphone invalide')).toBeVisible();

    await form.getByLabel(/Téléphone/).fill('+243 820 111 223');
    await form.getByRole('button', { name: /^Modifier$/ }).click();
    await expect(page.getByText('Parent modifié avec succès')).toBeVisible();
    await expect(form).toBeHidden();
    await expect(card(page, 'par-1')).toContainText('albert.kabongo@example.cd');
    await expect(card(page, 'par-1')).toContainText('+243 82 011 1223');
  });

  test("opens a child's student profile over the parent profile", async ({ page, request, devService }) => {
    void devService;
    await openParentsPage(page, request);
    await card(page, 'par-1').click();
    const profile = page.getByRole('dialog', { name: /Profil de Kabongo Albert/ });
    await profile.getByRole('tab', { name: /Enfants/ }).click();
    await profile.getByRole('button', { name: /Voir le profil de Daniel Kabongo/ }).click();
    const student = page.getByRole('dialog', { name: /Profil de Daniel Kabongo/ });
    await expect(student).toBeVisible();
    await expect(student).toContainText('ILK-0002');
    await student
      .getByRole('button', { name: /Fermer/ })
      .first()
      .click();
    await expect(student).toBeHidden();
    await expect(profile).toBeVisible();
  });
});
