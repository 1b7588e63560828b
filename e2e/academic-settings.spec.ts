import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

async function openCategory(
  page: Page,
  request: APIRequestContext,
  card: 'academic' | 'grading',
): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/settings');
  await expect(page.getByRole('heading', { name: 'Administration' })).toBeVisible({ timeout: 15_000 });
  await page.getByTestId(`settings-card-${card}`).click();
}

const headerSave = (page: Page) => page.getByTestId('settings-save');

test.describe('academic settings', () => {
  test('loads the stored rules, refuses to drop a used cycle and saves through the page button', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openCategory(page, request, 'academic');
    const cycle = (name: string) => page.getByRole('button', { name, exact: true });
    await expect(cycle('Primaire')).toHaveAttribute('aria-pressed', 'true');
    await expect(cycle('Maternelle')).toHaveAttribute('aria-pressed', 'false');
    await expect(page.getByText('Parcours Humanités')).toBeVisible();
    await expect(page.getByText('Modifications non sauvegardées')).toBeHidden();

    // 1ère Humanités Scientifique still belongs to the cycle.
    await cycle('Humanités').click();
    await expect(
      page.getByRole('alert').filter({ hasText: 'Le cycle "Humanités" est utilisé' }),
    ).toBeVisible();
    await expect(cycle('Humanités')).toHaveAttribute('aria-pressed', 'true');

    // ... and to the Scientifique section of the general track.
    await page.getByRole('switch', { name: 'Enseignement Général' }).click();
    // Other demo areas add classes; the count and the first names vary with them.
    await expect(
      page.getByText(
        /^Impossible de désactiver le parcours Général: \d+ classe\(s\) utilisent SCIENTIFIQUE \(/,
      ),
    ).toBeVisible();

    await page.getByRole('spinbutton', { name: 'Seuil global de réussite' }).fill('60');
    await page.getByRole('combobox', { name: 'Échelle de notation' }).selectOption('scale20');
    await expect(page.getByRole('spinbutton', { name: 'Excellence' })).toHaveValue('19'); // 95 % stored
    await page.screenshot({ path: 'test-results-academic/academic-tab.png', fullPage: true });

    await devService.clearRequests();
    await headerSave(page).click();
    await expect(page.getByText('Paramètres académiques enregistrés')).toBeVisible();
    await expect(headerSave(page)).toHaveText('Enregistré');
    const sent = (await devService.requests()).find(
      (r) => r.operationName === 'UpdateSchoolAcademicSettings',
    );
    expect(sent?.variables).toMatchObject({
      schoolId: 'sch-lumiere',
      input: {
        globalPromotionThreshold: 60,
        gradingSystem: 'scale20',
        enabledCycles: ['PRIMAIRE', 'CTEB', 'HUMANITES'],
      },
    });

    await page.getByRole('button', { name: 'Retour' }).click();
    await page.getByTestId('settings-card-academic').click();
    await expect(page.getByRole('combobox', { name: 'Échelle de notation' })).toHaveValue('scale20');
    expect(pageErrors).toEqual([]);
  });

  test('edits the per-cycle thresholds and saves them on their own', async ({
    page,
    request,
    devService,
  }) => {
    await openCategory(page, request, 'academic');
    await page.getByRole('combobox', { name: 'Seuil de promotion' }).selectOption('per_cycle_section');
    const threshold = (label: string) => page.getByRole('spinbutton', { name: `Seuil ${label}` });
    await expect(threshold('Primaire')).toHaveValue('50');
    await expect(threshold('Scientifique')).toHaveValue('55');
    await expect(page.getByRole('button', { name: 'Enregistrer les seuils' })).toBeHidden();

    await threshold('Primaire').fill('65');
    await devService.clearRequests();
    await page.getByRole('button', { name: 'Enregistrer les seuils' }).click();
    await expect(page.getByText('Seuils enregistrés avec succès')).toBeVisible();
    const sent = (await devService.requests()).find(
      (r) => r.operationName === 'UpdateCyclePromotionThresholds',
    );
    expect(sent?.variables).toMatchObject({
      schoolId: 'sch-lumiere',
      thresholds: { PRIMAIRE: 65, CTEB: 50, HUMANITES: { SCIENTIFIQUE: 55, LITTERAIRE: 50 } },
    });
    await page.screenshot({ path: 'test-results-academic/thresholds.png', fullPage: true });

    // Shown again, the editor starts from what was stored.
    await page.getByRole('button', { name: 'Retour' }).click();
    await page.getByTestId('settings-card-academic').click();
    await page.getByRole('combobox', { name: 'Seuil de promotion' }).selectOption('per_cycle_section');
    await expect(threshold('Primaire')).toHaveValue('65');
  });
});

test.describe('grading settings', () => {
  test('adds an evaluation type and saves the rules through the page button', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openCategory(page, request, 'grading');
    await expect(page.getByTestId('weights-total')).toHaveText('Total: 100%');
    await expect(page.getByTestId('evaluation-type')).toHaveCount(5);

    await page.getByRole('button', { name: 'Ajouter un type' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Nom *').fill('Projet de fin de période');
    await dialog.getByLabel('Abréviation *').fill('proj');
    await dialog.getByRole('button', { name: 'Ajouter' }).click();
    await expect(page.getByTestId('weights-total')).toHaveText('Total: 110%');
    await expect(page.getByText('Le total des pondérations dépasse 100% (110%)')).toBeVisible();
    await page.screenshot({ path: 'test-results-academic/grading-tab.png', fullPage: true });

    await page.getByRole('tab', { name: /Workflow validation/ }).click();
    await page.getByRole('spinbutton', { name: 'Délai saisie des notes' }).fill('10');

    await devService.clearRequests();
    await headerSave(page).click();
    await expect(headerSave(page)).toHaveText('Enregistré');
    const sent = (await devService.requests()).find((r) => r.operationName === 'UpdateSchoolGradingSettings');
    const input = (sent?.variables as { input: Record<string, unknown> }).input;
    expect(input.gradeEntryDeadlineDays).toBe(10);
    expect((input.evaluationTypesConfig as { shortName: string; order: number }[]).at(-1)).toMatchObject({
      shortName: 'PROJ',
      order: 6,
    });

    await page.getByRole('button', { name: 'Retour' }).click();
    await page.getByTestId('settings-card-grading').click();
    await expect(page.getByTestId('evaluation-type')).toHaveCount(6);
    expect(pageErrors).toEqual([]);
  });
});
