import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

async function open(page: Page, request: APIRequestContext, path: string, heading: string): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto(path);
  await expect(page.getByRole('heading', { name: heading })).toBeVisible();
}

test.describe('finance page', () => {
  test('records a payment and manages fees without asking the service', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await open(page, request, '/finances', 'Gestion Financière');
    // The shell's own background prefetch after sign-in is not the page's doing.
    await page.waitForLoadState('networkidle');
    await devService.clearRequests();

    await expect(page.getByTestId('recent-payment')).toHaveCount(3);
    await expect(page.getByRole('note')).toHaveText("Données de démonstration — rien n'est enregistré");
    await page.getByRole('button', { name: 'Nouveau paiement' }).first().click();
    const dialog = page.getByRole('dialog');
    await expect(dialog.getByRole('note')).toHaveText("Données de démonstration — rien n'est enregistré");
    await dialog.getByLabel("Nom de l'élève").fill('Ruth Kanku');
    await dialog.getByLabel('Type de frais').selectOption('fee-2');
    await expect(dialog.getByLabel('Montant ($)')).toHaveValue('50');
    await dialog.getByLabel('Mode de paiement').selectOption('BANK');
    await dialog.getByLabel('Référence').fill('VIR-001');
    await dialog.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(dialog).toBeHidden();
    await expect(page.getByTestId('recent-payment').first()).toContainText('Ruth Kanku');

    await page.getByRole('tab', { name: 'Paiements' }).click();
    const receipt = `REC-${new Date().getFullYear()}-0004`;
    await expect(page.getByTestId('payment-row').first()).toContainText(receipt);
    await page.getByPlaceholder('Rechercher par élève ou N° reçu...').fill('rec-2024-0002');
    await expect(page.getByTestId('payment-row')).toHaveCount(1);

    await page.getByRole('tab', { name: 'Frais scolaires' }).click();
    await page.getByPlaceholder('Rechercher un frais...').fill('');
    await page.getByTestId('fee-row').first().getByRole('button', { name: 'Supprimer' }).click();
    await expect(page.getByTestId('fee-row')).toHaveCount(4);
    await expect(page.getByRole('tab', { name: 'Frais scolaires' })).toContainText('4');
    expect(await devService.requests()).toEqual([]);
    expect(pageErrors).toEqual([]);
  });
});

test.describe('analytics page', () => {
  test('shows the indicators and switches tabs', async ({ page, request, devService, pageErrors }) => {
    void devService;
    await open(page, request, '/analytics', 'Analytics & IA');
    await expect(page.getByRole('note')).toHaveText("Données de démonstration — rien n'est enregistré");
    await expect(page.getByTestId('bell-badge')).toHaveText('2');
    await expect(page.getByTestId('analytics-stat-card')).toHaveCount(4);

    const card = page.getByTestId('student-risk-card').first();
    await card.getByRole('button').first().click();
    await expect(card.getByText('Facteurs déclenchants')).toBeVisible();

    await page.getByRole('tab', { name: /Élèves à risque/ }).click();
    await expect(page.getByText('Élèves à risque (5)')).toBeVisible();
    await expect(page.getByTestId('student-risk-card')).toHaveCount(5);
    await expect(page.getByText('Facteurs déclenchants')).toHaveCount(0);

    await page.getByRole('tab', { name: 'Finance' }).click();
    await expect(page.getByText('Analytics financiers en cours de développement')).toBeVisible();
    await expect(page.getByTestId('student-risk-card')).toHaveCount(0);
    expect(pageErrors).toEqual([]);
  });
});
