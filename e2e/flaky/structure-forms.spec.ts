import type { Page } from '@playwright/test';
import { expect, test, type DevService } from '../support/fixtures';
import { clearInjections, inject, refusal } from './inject';

/** Every way out of a dialog that is not one of its own buttons. */
async function tryToLeave(page: Page) {
  await page.keyboard.press('Escape');
  // The backdrop, away from the centred panel.
  await page.mouse.click(8, 8);
}

async function sent(devService: DevService, operationName: string) {
  return (await devService.requests()).filter((r) => r.operationName === operationName);
}

/** Opens the subjects page and one card's action. */
async function subjectAction(page: Page, name: string, action: string) {
  await page.goto('/matieres');
  const card = page
    .getByTestId('subject-card')
    .filter({ has: page.getByRole('heading', { name, exact: true }) });
  await expect(card).toBeVisible({ timeout: 20_000 });
  await card.getByRole('button', { name: 'Actions' }).click();
  await card.getByRole('menuitem', { name: action, exact: true }).click();
}

const assignmentDialog = (page: Page) => page.getByRole('dialog', { name: 'Attribution des enseignants' });

test.describe('subjects against a slow or refusing service', () => {
  test('the assignment dialog waits for the classes: neither the empty notice nor Enregistrer meanwhile', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/');
    await inject(request, { operationName: 'GetClassAssignments', delayMs: 2500 });
    await subjectAction(page, 'Mathématiques', 'Attribuer enseignants');
    const dialog = assignmentDialog(page);
    await expect(dialog.getByText('Chargement des assignations...')).toBeVisible();
    await expect(dialog.getByText('Aucune assignation pour cette matière')).toHaveCount(0);
    await expect(dialog.getByRole('button', { name: 'Enregistrer' })).toHaveCount(0);
    // The stored assignment shows once read, and only then may the list be saved.
    await expect(dialog.getByTestId('assignment-row').first()).toContainText('Existant', { timeout: 10_000 });
    await expect(dialog.getByRole('button', { name: 'Enregistrer' })).toBeEnabled();
  });

  for (const [what, operationName] of [
    ['classes', 'GetClassAssignments'],
    ['teachers', 'GetTeachers'],
  ] as const) {
    test(`refused ${what} are named in the assignment dialog with Réessayer, not read as none`, async ({
      page,
      request,
      openSignedIn,
    }) => {
      await openSignedIn('/');
      await inject(request, {
        operationName,
        times: 0,
        errors: refusal('Lecture momentanément refusée'),
      });
      await subjectAction(page, 'Mathématiques', 'Attribuer enseignants');
      const dialog = assignmentDialog(page);
      await expect(dialog.getByRole('alert')).toContainText('Erreur: Lecture momentanément refusée', {
        timeout: 10_000,
      });
      await expect(dialog.getByText('Aucune assignation pour cette matière')).toHaveCount(0);
      await expect(dialog.getByRole('button', { name: 'Enregistrer' })).toHaveCount(0);

      await clearInjections(request);
      await dialog.getByRole('button', { name: 'Réessayer' }).click();
      await expect(dialog.getByTestId('assignment-row').first()).toContainText('Existant', {
        timeout: 10_000,
      });
    });
  }

  test('a slow save keeps the assignment dialog open; a refusal is named in it and keeps the rows', async ({
    page,
    request,
    openSignedIn,
    devService,
  }) => {
    await openSignedIn('/');
    await subjectAction(page, 'Mathématiques', 'Attribuer enseignants');
    const dialog = assignmentDialog(page);
    const row = dialog.getByTestId('assignment-row').first();
    await expect(row).toContainText('Existant', { timeout: 10_000 });
    await row.getByLabel('Heures/sem', { exact: true }).fill('4');

    await inject(request, {
      operationName: 'UpdateClassSubject',
      delayMs: 2500,
      errors: refusal('Horaire de la classe verrouillé'),
    });
    await dialog.getByRole('button', { name: 'Enregistrer' }).click();
    await tryToLeave(page);
    await expect(dialog).toBeVisible();
    await expect(dialog.getByText('Erreur: Horaire de la classe verrouillé')).toBeVisible({
      timeout: 10_000,
    });
    await expect(row.getByLabel('Heures/sem', { exact: true })).toHaveValue('4');
    await expect(page.getByText(/assignation\(s\) enregistrée\(s\)/)).toHaveCount(0);
    // One request for each row, the refused one included: none sent twice.
    const ids = (await sent(devService, 'UpdateClassSubject')).map((r) => r.variables?.id);
    expect(ids).toEqual([...new Set(ids)]);
    expect(ids.length).toBeGreaterThan(0);
  });

  test('the subject form stays open with its input while a slow creation runs, and sends it once', async ({
    page,
    request,
    openSignedIn,
    devService,
  }) => {
    await openSignedIn('/matieres');
    await expect(page.getByTestId('subject-card').first()).toBeVisible({ timeout: 20_000 });
    await page.getByRole('button', { name: 'Nouvelle matière' }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Nouvelle matière' });
    await dialog.getByLabel('Nom de la matière *').fill('Éducation civique');
    await dialog.getByRole('button', { name: 'Primaire', exact: true }).click();

    await inject(request, { operationName: 'CreateSubject', delayMs: 2500 });
    await dialog.getByRole('button', { name: 'Créer la matière' }).dblclick();
    await tryToLeave(page);
    await expect(dialog).toBeVisible();
    await expect(dialog.getByLabel('Nom de la matière *')).toHaveValue('Éducation civique');
    await expect(page.getByText('Matière créée avec succès')).toBeVisible({ timeout: 10_000 });
    await expect(dialog).toBeHidden();
    expect(await sent(devService, 'CreateSubject')).toHaveLength(1);
  });
});

test.describe('classes failing half-way', () => {
  test("a class created whose subject is refused names the subject and the service's reason, and the form closes over the stored class", async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/classes');
    await expect(page.getByTestId('class-card').first()).toBeVisible({ timeout: 20_000 });
    await page.getByRole('button', { name: 'Nouvelle classe' }).click();
    const form = page.getByRole('dialog', { name: 'Nouvelle classe' });
    await form.getByLabel('Niveau *').selectOption('6EME_PRIMAIRE');
    await form.getByLabel('Division *').fill('K');
    await form.getByRole('button', { name: 'Ajouter des matières' }).click();
    const picker = page.getByTestId('subject-picker');
    await picker.getByRole('button', { name: /^Histoire/ }).click();
    await picker.getByRole('button', { name: 'Ajouter (1)' }).click();
    await form.getByLabel('Enseignant de Histoire').selectOption({ label: 'Béatrice Kalala' });

    await inject(request, {
      operationName: 'AssignSubjectToClass',
      errors: refusal('Programme de la classe clôturé'),
    });
    await form.getByRole('button', { name: 'Créer la classe' }).click();
    await expect(
      page.getByRole('status').filter({
        hasText:
          "Classe créée, mais erreur lors de l'assignation des matières (Histoire). Erreur: Programme de la classe clôturé",
      }),
    ).toBeVisible({ timeout: 10_000 });
    await expect(form).toBeHidden();
  });
});

test.describe('class forms against refused choices', () => {
  test('refused subjects are named in the class form with Réessayer, not a school without subjects', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await inject(request, {
      operationName: 'GetSubjects',
      times: 0,
      errors: refusal('Catalogue des matières indisponible'),
    });
    await openSignedIn('/classes');
    await expect(page.getByTestId('class-card').first()).toBeVisible({ timeout: 20_000 });
    await page.getByRole('button', { name: 'Nouvelle classe' }).click();
    const form = page.getByRole('dialog', { name: 'Nouvelle classe' });
    const failed = form.getByRole('alert').filter({ hasText: 'Matières et enseignants non chargés' });
    await expect(failed).toContainText('Erreur: Catalogue des matières indisponible', { timeout: 10_000 });
    await expect(form.getByText(/Aucune matière disponible/)).toHaveCount(0);

    await clearInjections(request);
    await failed.getByRole('button', { name: 'Réessayer' }).click();
    await expect(form.getByRole('button', { name: 'Ajouter des matières' })).toBeVisible({ timeout: 10_000 });
    await expect(failed).toHaveCount(0);
  });
});
