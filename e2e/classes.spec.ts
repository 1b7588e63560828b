import type { Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test, type DevService } from './support/fixtures';

const LIST = 'GetClassesPaginated';

async function sent(devService: DevService, operationName: string) {
  return (await devService.requests()).filter((r) => r.operationName === operationName);
}

async function openClasses(page: Page, request: Parameters<typeof openStoredSession>[1]) {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/classes');
  await expect(page.getByTestId('class-card')).toHaveCount(20);
}

const note = (page: Page, text: string | RegExp) => page.getByRole('status').filter({ hasText: text });

/** Picks subjects in the dialog's picker, then gives each its teacher. */
async function addSubjects(page: Page, subjects: [string, string][]) {
  await page.getByRole('button', { name: 'Ajouter des matières' }).click();
  const picker = page.getByTestId('subject-picker');
  for (const [subject] of subjects)
    await picker.getByRole('button', { name: new RegExp(`^${subject}`) }).click();
  await picker.getByRole('button', { name: `Ajouter (${subjects.length})` }).click();
  for (const [subject, teacher] of subjects)
    await page.getByLabel(`Enseignant de ${subject}`).selectOption({ label: teacher });
}

test.describe('classes page', () => {
  test('loads 20 classes a page: the sentinel, then the button of the virtualised grid', async ({
    page,
    request,
    devService,
  }) => {
    await openClasses(page, request);
    await expect(page.getByTestId('class-count')).toHaveText('20 sur 279 classes');

    await page.getByTestId('load-more-sentinel').scrollIntoViewIfNeeded();
    await expect(page.getByTestId('class-count')).toHaveText('40 sur 279 classes');
    await page.getByTestId('load-more-sentinel').scrollIntoViewIfNeeded();
    await expect(page.getByTestId('class-count')).toHaveText('60 sur 279 classes');

    // Above 50 shown classes the grid is virtualised and offers its own button.
    await expect(page.getByTestId('virtualized-class-grid')).toBeVisible();
    await page.getByRole('button', { name: 'Charger plus (60 / 279)' }).click();
    await expect(page.getByTestId('class-count')).toHaveText('80 sur 279 classes');
    await expect(page.getByRole('button', { name: 'Charger plus (80 / 279)' })).toBeVisible();

    const pages = (await sent(devService, LIST)).map((r) => [r.variables?.skip, r.variables?.take]);
    expect(pages).toEqual(
      expect.arrayContaining([
        [20, 20],
        [40, 20],
        [60, 20],
      ]),
    );
    expect(pages.filter(([skip]) => skip === 20)).toHaveLength(1);
  });

  test('shows the grid, the list and the tree, and opens a class from the tree', async ({
    page,
    request,
  }) => {
    await openClasses(page, request);
    await page.getByRole('button', { name: 'Liste' }).click();
    await expect(page.getByTestId('class-row')).toHaveCount(20);
    await expect(page.getByTestId('class-row').first()).toContainText('Primaire • 0 élèves');

    await page.getByRole('button', { name: 'Arbre' }).click();
    await expect(page.getByText("Structure de l'école")).toBeVisible();
    await expect(page.getByRole('treeitem', { name: /^Déplier Primaire/ })).toBeVisible();
    // The tree covers the whole school, not only the first page of classes.
    await expect(page.getByRole('treeitem', { name: /^Déplier CTEB/ })).toBeVisible();
    await expect(page.getByRole('treeitem', { name: /^Déplier Humanités/ })).toBeVisible();
    await page.getByRole('button', { name: 'Tout déplier' }).click();
    await page.getByRole('treeitem', { name: /^1ère Primaire A 0 élèves/ }).click();
    const details = page.getByRole('dialog');
    await expect(details.getByRole('tab', { name: 'Aperçu', selected: true })).toBeVisible();
    await expect(details.getByText('Active', { exact: true })).toBeVisible();
    await details.getByRole('tab', { name: 'Matières (2)' }).click();
    await expect(details.getByText('Mathématiques')).toBeVisible();
    await details.getByRole('button', { name: 'Fermer' }).last().click();

    // Back on the grid, the pages the tree read stay loaded.
    await page.getByRole('button', { name: 'Grille' }).click();
    await expect(page.getByTestId('virtualized-class-grid')).toBeVisible();
  });

  test('the inactive-classes filter finds inactive classes on later pages', async ({ page, request }) => {
    await openClasses(page, request);
    await page.getByRole('button', { name: 'Filtres' }).click();
    await page.getByLabel('Afficher les classes inactives').check();
    const cards = page.getByTestId('class-card');
    await expect(cards.first()).toBeVisible({ timeout: 20_000 });
    await expect(cards.first()).toContainText('Inactive');
    await expect(page.getByText('Aucune classe ne correspond à vos critères de recherche')).toHaveCount(0);
  });

  test('searches the loaded classes at 300 ms and the service at 600 ms, once', async ({
    page,
    request,
    devService,
  }) => {
    await openClasses(page, request);
    await page.waitForLoadState('networkidle');
    await devService.clearRequests();
    const search = page.getByLabel('Rechercher une classe');
    await search.pressSequentially('7EB', { delay: 50 });
    const typedAt = Date.now();
    const answered = page.waitForResponse(
      (r) =>
        r.request().postDataJSON()?.operationName === LIST &&
        r.request().postDataJSON()?.variables?.search === '7EB',
    );
    await answered;
    expect(Date.now() - typedAt).toBeGreaterThanOrEqual(500);
    // 7ème année B by its code, and the older 7ème EB A by its own.
    await expect(page.getByTestId('class-card')).toHaveCount(2);
    await page.waitForTimeout(800);
    // One first page for the search; a sentinel still in view may then read its next pages.
    const searches = (await sent(devService, LIST)).map((r) => [r.variables?.search, r.variables?.skip]);
    expect(searches[0]).toEqual(['7EB', 0]);
    expect(searches.filter(([text, skip]) => text !== '7EB' || skip === 0)).toEqual([['7EB', 0]]);
  });

  test('creates divisions A and C of a level whose B exists', async ({ page, request, devService }) => {
    await openClasses(page, request);
    await page.getByRole('button', { name: 'Nouvelle classe' }).click();
    const form = page.getByRole('dialog', { name: 'Nouvelle classe' });
    await form.getByLabel('Cycle *').selectOption('CTEB');
    await form.getByLabel('Niveau *').selectOption('8EME');
    await form.getByRole('button', { name: 'Créer plusieurs divisions à la fois' }).click();
    await form.getByRole('button', { name: 'B', exact: true }).click();
    await form.getByRole('button', { name: 'C', exact: true }).click();
    await expect(form.getByTestId('division-summary')).toHaveText('2 nouvelles, 1 existante: A, B, C');
    await expect(form.getByRole('button', { name: 'B', exact: true })).toHaveAttribute(
      'title',
      'Classe existante',
    );
    await addSubjects(page, [['Mathématiques', 'Jean-Pierre Mukendi']]);
    await form.getByRole('button', { name: 'Créer 3 classes' }).click();

    await expect(
      note(
        page,
        '2 classes créées avec 1 matière: 8ème année (ex 2ème sec.) A, 8ème année (ex 2ème sec.) C (1 existante ignorée)',
      ),
    ).toBeVisible();
    await expect(form).toBeHidden();
    const [creation] = await sent(devService, 'CreateMultipleClasses');
    expect(creation.variables?.input).toMatchObject({
      cycle: 'CTEB',
      niveau: '8EME',
      divisions: ['A', 'C'],
      divisionTitulaires: { A: null, B: null, C: null },
    });
    expect(await sent(devService, 'AssignSubjectToClass')).toHaveLength(2);
  });

  test('creates a batch over two levels with their common subjects, reusing an existing class', async ({
    page,
    request,
    devService,
  }) => {
    await openClasses(page, request);
    await page.getByRole('button', { name: 'Création par lot' }).click();
    const dialog = page.getByRole('dialog', { name: 'Création par lot' });
    await expect(dialog.getByText('Configurez les niveaux et divisions')).toBeVisible();

    await dialog.getByLabel('Niveau 1', { exact: true }).selectOption('6EME_PRIMAIRE');
    for (const letter of ['G', 'H', 'B']) await dialog.getByLabel(`Division ${letter} du niveau 1`).click();
    await dialog.getByRole('button', { name: 'Ajouter un niveau' }).click();
    await dialog.getByLabel('Cycle du niveau 2').selectOption('CTEB');
    await dialog.getByLabel('Niveau 2', { exact: true }).selectOption('8EME');
    for (const letter of ['E', 'G']) await dialog.getByLabel(`Division ${letter} du niveau 2`).click();
    await expect(dialog.getByText('5 classes sur 2 niveaux')).toBeVisible();
    await expect(dialog.getByText('(communes à tous les niveaux sélectionnés)')).toBeVisible();

    await addSubjects(page, [
      ['Mathématiques', 'Jean-Pierre Mukendi'],
      ['Français', 'Marie-Claire Tshibanda'],
    ]);
    await expect(dialog.getByTestId('batch-summary')).toHaveText(
      '4 classes seront créées, 1 existante sera mise à jour avec 2 matières',
    );
    await dialog.getByRole('button', { name: 'Créer 4 + maj 1' }).click();

    await expect(
      note(page, '4 classes créées, 1 existante mise à jour, 10 matières assignées'),
    ).toBeVisible();
    await expect(dialog).toBeHidden();
    const rows = (await sent(devService, 'CreateMultipleClasses')).map((r) => r.variables?.input);
    expect(rows).toMatchObject([
      { niveau: '6EME_PRIMAIRE', divisions: ['G', 'H'], effectifMax: 40 },
      { niveau: '8EME', divisions: ['E', 'G'] },
    ]);
    const assignments = (await sent(devService, 'AssignSubjectToClass')).map((r) => r.variables?.input);
    expect(assignments).toHaveLength(10);
    expect(assignments[0]).toMatchObject({ hoursPerWeek: 2, coefficient: 1, maxima: 20, teacherId: 'tch-1' });
  });

  test('an edit that takes the teacher off a subject reaches the service', async ({
    page,
    request,
    devService,
  }) => {
    await openClasses(page, request);
    await page.getByLabel('Rechercher une classe').fill('7EB');
    const card = page.getByTestId('class-card').filter({ hasText: '7ème année (ex 1ère sec.) B' });
    await expect(card).toHaveCount(1);
    await card.getByRole('button', { name: 'Modifier' }).click();
    const form = page.getByRole('dialog', { name: 'Modifier la classe' });
    const teacher = form.getByLabel('Enseignant de Mathématiques');
    await expect(teacher).toHaveValue('tch-1');
    await teacher.selectOption('');
    await form.getByRole('button', { name: 'Enregistrer' }).click();

    await expect(note(page, 'Classe modifiée : 2 matière(s) mise(s) à jour')).toBeVisible();
    const updates = (await sent(devService, 'UpdateClassSubject')).map((r) => r.variables?.input);
    expect(updates).toContainEqual({ maxima: 40, teacherId: null });

    await card.getByRole('button', { name: 'Voir' }).click();
    const details = page.getByRole('dialog');
    await details.getByRole('tab', { name: 'Enseignants' }).click();
    await expect(details.getByText(/Français • 4h\/semaine/)).toBeVisible();
    await expect(details.getByText(/Mathématiques •/)).toHaveCount(0);
  });

  test('a deletion removes the class and lowers the total', async ({ page, request, devService }) => {
    await openClasses(page, request);
    const total = page.getByTestId('class-stats').getByText('Classes').locator('..');
    await expect(total).toContainText('93');
    const first = page.getByTestId('class-card').first();
    await expect(first).toContainText('1ère Primaire A');
    await first.getByRole('button', { name: 'Supprimer la classe' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Supprimer la classe ?' });
    await expect(confirm).toContainText('Êtes-vous sûr de vouloir supprimer la classe 1ère Primaire A ?');
    await confirm.getByRole('button', { name: 'Supprimer' }).click();

    await expect(note(page, 'Classe supprimée avec succès')).toBeVisible();
    await expect(confirm).toBeHidden();
    await expect(total).toContainText('92');
    await expect(page.getByTestId('class-card').first()).toContainText('1ère Primaire B');
    expect(await sent(devService, 'GetSchoolStats')).not.toHaveLength(0);
  });

  test('a refused creation keeps the form and its input, and says why', async ({
    page,
    request,
    devService,
  }) => {
    await openClasses(page, request);
    await devService.inject({
      operationName: 'CreateClass',
      errors: [{ message: 'Quota de classes atteint' }, { message: 'second' }],
    });
    await page.getByRole('button', { name: 'Nouvelle classe' }).click();
    const form = page.getByRole('dialog', { name: 'Nouvelle classe' });
    await form.getByLabel('Niveau *').selectOption('6EME_PRIMAIRE');
    await form.getByLabel('Division *').fill('g');
    await expect(form.getByLabel('Nom de la classe *')).toHaveValue('6ème Primaire G');
    await addSubjects(page, [['Histoire', 'Béatrice Kalala']]);
    await form.getByRole('button', { name: 'Créer la classe' }).click();

    await expect(note(page, 'Erreur: Quota de classes atteint')).toBeVisible();
    await expect(form).toBeVisible();
    await expect(form.getByLabel('Division *')).toHaveValue('G');
    await expect(form.getByLabel('Enseignant de Histoire')).toHaveValue('tch-4');
  });

  test('a failed refresh says so instead of claiming success', async ({ page, request, devService }) => {
    await openClasses(page, request);
    await devService.inject({ operationName: LIST, errors: [{ message: 'Service indisponible' }] });
    await page.getByRole('button', { name: 'Actualiser' }).click();
    await expect(note(page, "Erreur lors de l'actualisation : Service indisponible")).toBeVisible();
    await expect(note(page, 'Données actualisées')).toHaveCount(0);
    await page.getByRole('button', { name: 'Actualiser' }).click();
    await expect(note(page, 'Données actualisées')).toBeVisible();
  });

  test('offline, creation is disabled and the loaded classes stay', async ({ page, request, context }) => {
    await openClasses(page, request);
    await context.setOffline(true);
    await expect(page.getByRole('button', { name: 'Nouvelle classe' })).toBeDisabled();
    await expect(page.getByRole('button', { name: 'Création par lot' })).toBeDisabled();
    await expect(page.getByRole('button', { name: 'Création par lot' })).toHaveAttribute(
      'title',
      'Action non disponible hors ligne',
    );
    await expect(page.getByTestId('class-card')).toHaveCount(20);
    await context.setOffline(false);
    await expect(page.getByRole('button', { name: 'Nouvelle classe' })).toBeEnabled();
  });
});
