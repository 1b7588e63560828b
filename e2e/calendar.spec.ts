import type { Locator, Page } from '@playwright/test';
import { ACCOUNTS, expect, signIn, test } from './support/fixtures';

async function openCalendar(page: Page): Promise<void> {
  await signIn(page, ACCOUNTS.admin);
  await expect(page).toHaveURL(/\/dashboard$/);
  await page.goto('/calendar');
  await expect(page.getByRole('heading', { name: 'Périodes & Calendrier' })).toBeVisible();
}

const dialog = (page: Page, name: string | RegExp) => page.getByRole('dialog', { name });

async function typeDate(scope: Locator, label: string, ddmmyyyy: string): Promise<void> {
  const field = scope.getByLabel(label);
  await field.fill(ddmmyyyy);
  await field.blur();
}

async function openMenu(page: Page, card: Locator, entry: string): Promise<void> {
  await card.getByRole('button', { name: "Menu d'actions" }).click();
  await page.getByRole('menuitem', { name: entry }).click();
}

async function deleteYear(page: Page, name: string): Promise<void> {
  await openMenu(page, page.getByRole('article', { name: `Année scolaire ${name}` }), 'Supprimer');
  const confirm = dialog(page, "Supprimer l'année scolaire");
  const button = confirm.getByRole('button', { name: 'Supprimer définitivement' });
  await confirm.getByPlaceholder(name).fill(name.slice(0, -1));
  await expect(button).toBeDisabled();
  await confirm.getByPlaceholder(name).fill(name);
  await button.click();
  await expect(page.getByText('Année scolaire supprimée')).toBeVisible();
  await expect(confirm).toBeHidden();
}

test.describe('academic calendar', () => {
  test('a year from its creation to its deletion', async ({ page, devService, pageErrors }) => {
    test.setTimeout(120_000);
    await openCalendar(page);

    await test.step('the seeded current year goes, and the page no longer shows it', async () => {
      await expect(page.getByRole('heading', { name: 'Timeline 2024-2025' })).toBeVisible();
      await expect(page.getByRole('button', { name: 'Nouvelle année' })).toBeDisabled();
      await expect(page.getByRole('button', { name: 'Nouvelle année' })).toHaveAttribute(
        'title',
        "Supprimez l'année en cours pour en créer une nouvelle",
      );
      await deleteYear(page, '2024-2025');
      await expect(page.getByText('Aucune année scolaire')).toBeVisible();
      await expect(page.getByText('Sélectionnez une année scolaire')).toBeVisible();
      await expect(page.getByRole('heading', { name: /^Timeline/ })).toHaveCount(0);
      // The current-year answer was asked again after the deletion.
      const names = (await devService.requests()).map((r) => r.operationName);
      expect(names.slice(names.indexOf('DeleteAcademicYear'))).toContain('GetMyCurrentAcademicYear');
    });

    await test.step('a 2025-2026 year whose name follows its dates', async () => {
      await page.getByRole('button', { name: 'Nouvelle année' }).click();
      const form = dialog(page, 'Nouvelle année scolaire');
      const name = form.getByLabel("Nom de l'année");
      await expect(name).toHaveValue(/^\d{4}-\d{4}$/);
      await typeDate(form, 'Date de début', '01/09/2025');
      await typeDate(form, 'Date de fin', '30/06/2026');
      await expect(name).toHaveValue('2025-2026');
      await form.getByLabel('Définir comme année scolaire courante').check();
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(page.getByText('Année scolaire créée avec succès')).toBeVisible();
      await expect(form).toBeHidden();
      await expect(page.getByRole('heading', { name: 'Timeline 2025-2026' })).toBeVisible();
      await expect(
        page.getByRole('article', { name: 'Année scolaire 2025-2026' }).getByText('Courante'),
      ).toBeVisible();
    });

    await test.step('three terms; an overlap and a refusal of the service keep the dialog open', async () => {
      await page.getByRole('button', { name: 'Ajouter un trimestre' }).click();
      let form = dialog(page, 'Nouveau trimestre');
      await expect(form.getByLabel('Nom du trimestre')).toHaveValue('Premier Trimestre');
      await expect(form.getByLabel('Date de début')).toHaveValue('01/09/2025');
      await typeDate(form, 'Date de fin', '19/12/2025');
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(page.getByText('Trimestre créé avec succès')).toBeVisible();
      await expect(form).toBeHidden();
      // Terms only from now on.
      await expect(page.getByRole('button', { name: 'Ajouter un semestre' })).toHaveCount(0);

      await page.getByRole('button', { name: 'Ajouter un trimestre' }).click();
      form = dialog(page, 'Nouveau trimestre');
      await expect(form.getByLabel('Nom du trimestre')).toHaveValue('Deuxième Trimestre');
      await typeDate(form, 'Date de début', '19/12/2025');
      await typeDate(form, 'Date de fin', '27/03/2026');
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(form.getByRole('alert')).toHaveText(
        'Les dates chevauchent « Premier Trimestre » (01/09/2025 — 19/12/2025)',
      );

      await typeDate(form, 'Date de début', '05/01/2026');
      await devService.inject({
        operationName: 'CreateTerm',
        errors: [{ message: 'Le calendrier est verrouillé', extensions: { code: 'BAD_USER_INPUT' } }],
      });
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(form.getByRole('alert')).toHaveText('Le calendrier est verrouillé');
      await expect(form).toBeVisible();
      await form.getByRole('button', { name: 'Créer' }).click();
      // The first term's message may still be on screen beside this one.
      await expect(page.getByText('Trimestre créé avec succès').first()).toBeVisible();
      await expect(form).toBeHidden();

      await page.getByRole('button', { name: 'Ajouter un trimestre' }).click();
      form = dialog(page, 'Nouveau trimestre');
      await expect(form.getByLabel('Nom du trimestre')).toHaveValue('Troisième Trimestre');
      await typeDate(form, 'Date de début', '06/04/2026');
      await typeDate(form, 'Date de fin', '30/06/2026');
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(form).toBeHidden();
      await expect(page.getByRole('article', { name: /Trimestre$/ })).toHaveCount(3);
    });

    await test.step('a sub-period stays inside its term', async () => {
      const first = page.getByRole('article', { name: 'Premier Trimestre' });
      await expect(first.getByText('2/2 configurées')).toBeVisible();
      await first.getByRole('button', { name: /2ème Période/ }).click();
      const form = dialog(page, '2ème Période');
      await expect(form.getByText('Premier Trimestre : 01/09/2025 — 19/12/2025')).toBeVisible();
      await typeDate(form, 'Date de fin', '20/12/2025');
      await form.getByRole('button', { name: 'Enregistrer' }).click();
      await expect(form.getByRole('alert')).toHaveText(
        'Les dates doivent être comprises dans le Premier Trimestre',
      );
      await typeDate(form, 'Date de fin', '05/12/2025');
      await form.getByRole('button', { name: 'Enregistrer' }).click();
      await expect(page.getByText('Dates de la période mises à jour')).toBeVisible();
      await expect(form).toBeHidden();
      await expect(first.getByRole('button', { name: /2ème Période/ })).toContainText('5 déc.');
    });

    await test.step('a holiday from the suggestions', async () => {
      await page.getByLabel('Ajouter un congé').click();
      const form = dialog(page, 'Nouveau congé');
      await form.getByRole('button', { name: 'Vacances de Noël' }).click();
      await expect(form.getByLabel('Nom du congé')).toHaveValue('Vacances de Noël');
      await expect(form.getByRole('button', { name: 'Vacances scolaires' })).toHaveAttribute(
        'aria-pressed',
        'true',
      );
      await typeDate(form, 'Date de début', '20/12/2025');
      await expect(form.getByLabel('Date de fin')).toHaveValue('20/12/2025');
      await typeDate(form, 'Date de fin', '04/01/2026');
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(page.getByText('Congé créé avec succès')).toBeVisible();
      await expect(page.getByText('20 déc. → 4 janv. (16j)')).toBeVisible();
    });

    await test.step('an exam period after the last evaluation period', async () => {
      await page.getByLabel("Ajouter une période d'examen").click();
      const form = dialog(page, "Nouvelle période d'examen");
      // Lists left on their empty entry are named by the form's rules, not held by the browser.
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(form.getByRole('alert')).toHaveText('Le nom est requis');
      await form.getByLabel("Nom de l'examen").selectOption('Examen du 1er Trimestre');
      await typeDate(form, 'Date de début', '08/12/2025');
      await typeDate(form, 'Date de fin', '19/12/2025');
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(form.getByRole('alert')).toHaveText('Veuillez sélectionner un trimestre');
      await form.getByLabel('Trimestre associé').selectOption({ label: 'Premier Trimestre' });
      await expect(form.getByLabel('Date de début')).toHaveValue('06/12/2025');
      await expect(form.getByLabel('Date de fin')).toHaveValue('19/12/2025');
      await expect(
        form.getByText("L'examen doit commencer après la « 2ème Période » (05/12/2025)"),
      ).toBeVisible();
      await form.getByLabel("Nom de l'examen").selectOption('Examen du 1er Trimestre');
      await typeDate(form, 'Date de début', '05/12/2025');
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(form.getByRole('alert')).toHaveText(
        "L'examen doit commencer après la fin de la dernière période d'évaluation « 2ème Période » (05/12/2025)",
      );
      await typeDate(form, 'Date de début', '08/12/2025');
      await form.getByRole('button', { name: 'Créer' }).click();
      await expect(page.getByText("Période d'examen créée avec succès")).toBeVisible();
      await expect(page.getByRole('article', { name: 'Examen du 1er Trimestre' })).toContainText(
        'Examen Trimestre',
      );

      const sent = (await devService.requests()).findLast((r) => r.operationName === 'CreateExamPeriod');
      const input = (sent?.variables as { input: Record<string, unknown> }).input;
      expect(input).toMatchObject({ type: 'TRIMESTER', startDate: '2025-12-08', endDate: '2025-12-19' });
      expect(Object.keys(input)).not.toContain('semesterId');
      expect(Object.keys(input)).not.toContain('nationalExamType');
    });

    await page.screenshot({ path: test.info().outputPath('calendar-year.png'), fullPage: true });

    await test.step('the year goes once its name is typed', async () => {
      await deleteYear(page, '2025-2026');
      await expect(page.getByText('Aucune année scolaire')).toBeVisible();
      await expect(page.getByRole('button', { name: 'Nouvelle année' })).toBeEnabled();
    });
    expect(pageErrors).toEqual([]);
  });

  test('a refused or failed item deletion keeps its confirmation open', async ({ page, devService }) => {
    await openCalendar(page);
    const row = page.getByRole('group', { name: 'Journée des Héros' });
    await expect(row).toBeVisible();
    await openMenu(page, row, 'Supprimer');
    const confirm = dialog(page, 'Confirmer la suppression');
    await expect(confirm).toContainText(
      'Êtes-vous sûr de vouloir supprimer « Journée des Héros » ? Cette action est irréversible.',
    );

    await devService.inject({ operationName: 'DeleteHoliday', errors: [{ message: 'Suppression refusée' }] });
    await confirm.getByRole('button', { name: 'Supprimer' }).click();
    await expect(page.getByText('Suppression refusée')).toBeVisible();
    await expect(confirm).toBeVisible();

    await devService.inject({ operationName: 'DeleteHoliday', httpStatus: 503, delayMs: 1500 });
    await confirm.getByRole('button', { name: 'Supprimer' }).click();
    await expect(confirm.getByRole('button', { name: 'Traitement...' })).toBeDisabled();
    await expect(
      page.getByText('Action impossible : le serveur est injoignable.', { exact: false }),
    ).toBeVisible();
    await expect(confirm).toBeVisible();

    await confirm.getByRole('button', { name: 'Supprimer' }).click();
    await expect(page.getByText('Congé supprimé')).toBeVisible();
    await expect(confirm).toBeHidden();
    await expect(row).toHaveCount(0);

    // A refresh that cannot reach the service says so and gives the button back.
    await devService.inject({ operationName: 'GetAcademicYears', httpStatus: 503 });
    const refresh = page.getByRole('button', { name: 'Actualiser les données' });
    await refresh.click();
    await expect(page.getByText("Impossible d'actualiser les données", { exact: false })).toBeVisible();
    await expect(refresh).toBeEnabled();
  });
});
