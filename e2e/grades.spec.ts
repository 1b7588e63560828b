import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

async function openGradesPage(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/grades');
  // The page waits for the whole class list and the years before it shows.
  await expect(page.getByRole('heading', { name: 'Notes & Évaluations' })).toBeVisible({ timeout: 15_000 });
}

const heroValue = (page: Page, label: string) => page.getByTestId('hero-stat').filter({ hasText: label });

test.describe('grades page', () => {
  // The tabs send one request per class of the demo school (some hundreds) at each reload.
  test.slow();

  test('shows the dashboard of the current period and switches periods', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openGradesPage(page, request);
    // Every period of the demo year has ended: the last one by order is selected.
    await expect(page.getByText('Gestion pédagogique • 6ème Période')).toBeVisible();
    await expect(page.getByRole('button', { name: '6ème Période' })).toHaveAttribute('aria-pressed', 'true');
    await expect(page.getByText('Performance par matière')).toBeVisible();
    await expect(page.getByText('Statut validation')).toBeVisible();
    await expect(heroValue(page, 'Délai')).toContainText('Dépassé');

    await devService.clearRequests();
    await page.getByRole('button', { name: '1ère Période' }).click();
    await expect(page.getByText('Gestion pédagogique • 1ère Période')).toBeVisible();
    await expect(page.getByText('Performance par matière')).toBeVisible();
    const sent = (await devService.requests()).filter((r) => r.operationName === 'GetGradesDashboard');
    expect(sent.map((r) => (r.variables?.input as { periodId: string }).periodId)).toEqual(['sp-1']);
    expect(pageErrors).toEqual([]);
  });

  test('returns a subject for correction and validates a whole class', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openGradesPage(page, request);
    await page.getByRole('tab', { name: 'Validation' }).click();
    await expect(page.getByText('Validation par classe — 6ème Période')).toBeVisible();
    const physics = page.getByTitle('Physique — En attente');
    await expect(physics).toBeVisible();

    await physics.click();
    const panel = page.getByRole('dialog');
    await expect(panel.getByText('Progression saisie')).toBeVisible();
    await expect(panel.getByRole('button', { name: 'Valider cette matière' })).toHaveCount(0);
    await panel.getByRole('button', { name: 'Renvoyer pour correction' }).click();
    await panel.getByPlaceholder('Indiquez le motif du renvoi...').fill('  Notes du 12/05 manquantes ');
    await panel.getByRole('button', { name: 'Confirmer le renvoi' }).click();
    await expect(page.getByRole('dialog')).toHaveCount(0);
    await expect(page.getByTitle('Physique — Renvoyé')).toBeVisible();
    // The refetched summary drops the returned subject from the pending ones.
    await expect(page.getByTestId('validation-tile-RETURNED')).toContainText('1');

    const seventh = page.getByTestId('validation-class-cls-7a');
    await seventh.getByRole('button', { name: 'Valider tout' }).click();
    await expect(seventh.getByTitle('Mathématiques — Validé')).toBeVisible();
    await expect(seventh.getByTitle('Français — Validé')).toBeVisible();
    await expect(seventh.getByRole('button', { name: 'Valider tout' })).toBeDisabled();
  });

  test('a return refused by the service shows its reason and keeps the typed reason', async ({
    page,
    request,
    devService,
  }) => {
    await openGradesPage(page, request);
    await page.getByRole('tab', { name: 'Validation' }).click();
    await page.getByTitle('Physique — En attente').click();
    const panel = page.getByRole('dialog');
    await panel.getByRole('button', { name: 'Renvoyer pour correction' }).click();
    await devService.inject({
      operationName: 'GradeReject',
      errors: [{ message: 'Des notes manquent encore en Physique' }],
    });
    const reason = panel.getByPlaceholder('Indiquez le motif du renvoi...');
    await reason.fill('Revoir le devoir du 12/05');
    await panel.getByRole('button', { name: 'Confirmer le renvoi' }).click();
    await expect(panel.getByRole('alert')).toHaveText('Des notes manquent encore en Physique');
    await expect(reason).toHaveValue('Revoir le devoir du 12/05');

    await panel.getByRole('button', { name: 'Confirmer le renvoi' }).click();
    await expect(page.getByRole('dialog')).toHaveCount(0);
    await expect(page.getByTitle('Physique — Renvoyé')).toBeVisible();
  });

  test('a pass mark saved on /settings changes the pass rate of the dashboard', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openGradesPage(page, request);
    const passRate = heroValue(page, 'Réussite');
    await expect(passRate).toContainText('%');
    const before = await passRate.textContent();

    await page.goto('/settings');
    await page.getByTestId('settings-card-academic').click();
    const threshold = page.getByRole('spinbutton', { name: 'Seuil global de réussite' });
    await threshold.fill('10');
    await page.getByTestId('settings-save').click();
    await expect(page.getByTestId('settings-save')).toHaveText('Enregistré');

    await page.goto('/grades');
    await expect(page.getByRole('heading', { name: 'Notes & Évaluations' })).toBeVisible({ timeout: 15_000 });
    await expect(heroValue(page, 'Réussite')).toContainText('%');
    await expect(heroValue(page, 'Réussite')).not.toHaveText(before!);
  });

  test('generates and publishes the report cards of a validated class', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openGradesPage(page, request);
    await page.getByRole('tab', { name: 'Validation' }).click();
    const seventh = page.getByTestId('validation-class-cls-7a');
    await seventh.getByRole('button', { name: 'Valider tout' }).click();
    await expect(seventh.getByRole('button', { name: 'Valider tout' })).toBeDisabled();

    await page.getByRole('tab', { name: 'Bulletins' }).click();
    await expect(page.getByText('Génération — Période • 6ème Période')).toBeVisible();
    const row = page.getByTestId('bulletin-class-cls-7a');
    await expect(row.getByTestId('subjects-indicator')).toHaveText('2/2 matières validées');
    // The class's two pupils are marked in this period, and none of its cards is of this period yet.
    const counts = row.getByTestId('bulletin-counts');
    await expect(counts).toHaveText('0 générés • 0 publiés');
    await row.getByRole('button', { name: 'Générer' }).click();
    await expect(counts).toHaveText('2 générés • 0 publiés');
    await expect(row.getByTestId('bulletin-state')).toHaveText('Brouillon');
    await expect(
      page.getByTestId('bulletin-class-cls-h1s').getByRole('button', { name: 'Générer' }),
    ).toBeDisabled();

    await row.getByRole('button', { name: 'Prévisualiser' }).click();
    const overlay = page.getByRole('dialog', { name: 'Bulletin Officiel RDC — Prévisualisation' });
    await expect(overlay).toContainText('disponible prochainement');
    await overlay.getByRole('button', { name: 'Fermer la prévisualisation' }).click();

    await row.getByRole('button', { name: 'Publier' }).click();
    await expect(counts).toHaveText('2 générés • 2 publiés');
    await expect(row.getByRole('button', { name: 'Publié' })).toBeDisabled();
    await expect(row.getByTestId('bulletin-state')).toHaveText('Publié');

    // A term card covers the term's two periods: the fifth was validated when it closed.
    await page.getByRole('button', { name: /^Trimestre/ }).click();
    await expect(row.getByRole('button', { name: 'Générer' })).toBeEnabled();
    await page.getByRole('button', { name: /^Par niveau/ }).click();
    const dialog = page.getByRole('dialog', { name: "Générer les bulletins d'un niveau" });
    await dialog.getByLabel('Niveau').selectOption({ label: '7ème année (ex 1ère sec.)' });
    // The level's other classes (which other areas' demo data adds) are not validated.
    await expect(dialog.getByTestId('bulletin-run-summary')).toHaveText(
      /^2 bulletins seront générés \(1 classe\)( ;|$)/,
    );
    await dialog.getByRole('button', { name: 'Annuler' }).click();

    await page.getByRole('button', { name: /^Fin d'année/ }).click();
    await expect(page.getByTestId('decisions-card')).toBeVisible();
    await expect(row.getByTestId('bulletin-state')).toHaveText('Non prêt');
    await expect(row.getByText('Décisions : À compléter')).toBeVisible();
  });
});
