import { readFile } from 'node:fs/promises';
import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';
import { cell, dragBy } from './support/scheduleGrid';

async function openSchedulePage(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/schedule');
  // The first page load of a run compiles and fetches the lazy page: give it time.
  await expect(page.getByRole('heading', { name: 'Emplois du temps' })).toBeVisible({ timeout: 15_000 });
  await expect(page.getByTestId('schedule-grid')).toBeVisible({ timeout: 15_000 });
}

// Other areas seed many classes with similar labels: choose by id.
async function chooseClass(page: Page, classId: string): Promise<void> {
  await page.getByLabel('Classe', { exact: true }).selectOption(classId);
}

/** The 7ème EB A timetable, with its Monday first-hour card (Mathématiques) drawn. */
async function openMondayCard(page: Page, request: APIRequestContext) {
  await openSchedulePage(page, request);
  await chooseClass(page, 'cls-7a');
  const card = cell(page, 'LUNDI-1').locator('[data-slot-id]');
  await expect(card).toBeVisible();
  return card;
}

test.describe('timetable page', () => {
  test('shows the seeded timetable of a class, its figures and its critical conflict', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    void devService;
    await openSchedulePage(page, request);
    await expect(page.getByText(/Planification intelligente • \d+ créneaux/)).toBeVisible();
    await expect(page.getByTestId('hero-stat-Salles')).toContainText('6');
    await chooseClass(page, 'cls-7a');
    await expect(page.getByRole('heading', { name: '7ème EB A', level: 2 })).toBeVisible();
    await expect(cell(page, 'LUNDI-1')).toContainText('Mathématiques');
    await expect(cell(page, 'JEUDI-1')).toContainText('ANNULE');
    await expect(cell(page, 'MERCREDI-3').getByText('A', { exact: true })).toBeVisible();

    // Week B hides the week-A lesson.
    await page.getByRole('button', { name: 'Semaine B' }).click();
    await expect(cell(page, 'MERCREDI-3')).not.toContainText('Mathématiques');
    await page.getByRole('button', { name: 'Toutes' }).click();

    const banner = page.getByTestId('critical-banner');
    await expect(banner).toContainText('conflit(s) critique(s) à résoudre');
    await banner.getByRole('button').first().click();
    const dialog = page.getByRole('dialog', { name: 'Enseignant en double' });
    await expect(dialog.getByTestId('conflict-slot-card')).toHaveCount(2);
    await dialog.getByRole('button', { name: 'Ignorer ce conflit' }).click();
    await expect(dialog).toBeHidden();
    await expect(banner).toBeHidden();
    await expect(page.getByTestId('hero-stat-Qualité')).toContainText('100%');
    expect(pageErrors).toEqual([]);
  });

  test('moves a card by dragging it to an empty cell, and a short press opens the editor', async ({
    page,
    request,
    devService,
  }) => {
    const card = await openMondayCard(page, request);

    // 8 px is still a press: the editor opens.
    await dragBy(page, card, 8);
    const editor = page.getByRole('dialog', { name: 'Modifier le créneau' });
    await expect(editor).toBeVisible();
    await editor.getByRole('button', { name: 'Annuler' }).click();
    await expect(editor).toBeHidden();

    // 9 px starts a drag; dropped back on its own cell it opens nothing and sends nothing.
    await devService.clearRequests();
    await dragBy(page, card, 9);
    await page.waitForTimeout(300);
    await expect(editor).toBeHidden();

    // A drop on an occupied cell sends nothing.
    await dragBy(page, card, 20, cell(page, 'LUNDI-2'));
    await expect(cell(page, 'LUNDI-1')).toContainText('Mathématiques');

    // Rows 1 and 2 lie in the window together: no auto-scroll during the drag.
    await dragBy(page, card, 20, cell(page, 'SAMEDI-2'));
    await expect(cell(page, 'SAMEDI-2')).toContainText('Mathématiques');
    await expect(cell(page, 'LUNDI-1')).not.toContainText('Mathématiques');
    const moves = (await devService.requests()).filter((r) => r.operationName === 'MoveSlot');
    expect(moves).toHaveLength(1);
    expect(moves[0].variables).toMatchObject({ input: { newDay: 'SAMEDI', newSlotNumber: 2 } });
    await expect(editor).toBeHidden();
  });

  test('a card released over a cell at once after the last move goes to that cell', async ({
    page,
    request,
    devService,
  }) => {
    const card = await openMondayCard(page, request);
    await devService.clearRequests();
    const from = (await card.boundingBox())!;
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + from.width / 2 + 20, from.y + from.height / 2, { steps: 4 });
    await page.mouse.move(from.x + from.width / 2 + 20, from.y + from.height * 1.5, { steps: 4 });
    // The last move and the release in one task, as a busy machine delivers them: the page has
    // not drawn the pointer over Saturday when the card is let go there.
    const to = (await cell(page, 'SAMEDI-2').boundingBox())!;
    await page.evaluate(
      ({ x, y }) => {
        for (const type of ['pointermove', 'pointerup'])
          document.dispatchEvent(
            new PointerEvent(type, { bubbles: true, clientX: x, clientY: y, pointerId: 1, isPrimary: true }),
          );
      },
      { x: to.x + to.width / 2, y: to.y + to.height / 2 },
    );
    await page.mouse.up();
    await expect(cell(page, 'SAMEDI-2')).toContainText('Mathématiques');
    const moves = (await devService.requests()).filter((r) => r.operationName === 'MoveSlot');
    expect(moves.map((r) => r.variables)).toEqual([
      expect.objectContaining({ input: { newDay: 'SAMEDI', newSlotNumber: 2 } }),
    ]);
  });

  test('creates, edits, locks and deletes a slot through the editor', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openSchedulePage(page, request);
    await chooseClass(page, 'cls-7a');
    await cell(page, 'VENDREDI-2').click();
    const editor = page.getByRole('dialog', { name: 'Nouveau créneau' });
    await expect(editor.getByText('Vendredi • 08:30 - 09:20')).toBeVisible();
    await editor.getByRole('button', { name: 'Créer' }).click();
    await expect(editor.getByText('La matière est requise')).toBeVisible();
    await editor.getByLabel('Matière *').selectOption({ label: 'Français (FR)' });
    await editor.getByLabel('Enseignant *').selectOption({ label: 'Tshibanda Marie-Claire' });
    await editor.getByLabel('Salle').selectOption({ index: 3 });
    await editor.getByRole('button', { name: 'Créer' }).click();
    await expect(editor).toBeHidden();
    await expect(cell(page, 'VENDREDI-2')).toContainText('Français');

    await cell(page, 'VENDREDI-2').locator('[data-slot-id]').click();
    const edit = page.getByRole('dialog', { name: 'Modifier le créneau' });
    await edit.getByText('Verrouiller ce créneau').click();
    await expect(edit.getByRole('switch', { name: 'Verrouiller ce créneau' })).toBeChecked();
    await edit.getByRole('button', { name: 'Semaine A' }).click();
    await edit.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(edit).toBeHidden();
    const card = cell(page, 'VENDREDI-2').locator('[data-slot-id]');
    await expect(card.getByLabel('Verrouillé')).toBeVisible();
    await expect(card.getByText('A', { exact: true })).toBeVisible();

    await card.click();
    await edit.getByRole('button', { name: 'Supprimer' }).click();
    await edit.getByRole('button', { name: 'Oui, supprimer' }).click();
    await expect(edit).toBeHidden();
    await expect(cell(page, 'VENDREDI-2')).not.toContainText('Français');
  });

  test('generates the timetable on the service and shows the result', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openSchedulePage(page, request);
    await page.getByRole('button', { name: 'Générer auto' }).click();
    const dialog = page.getByRole('dialog', { name: 'Génération automatique' });
    await expect(dialog.getByText('Configurez les options puis lancez')).toBeVisible();
    await dialog.getByRole('button', { name: 'Tout désélectionner' }).click();
    await expect(dialog.getByRole('button', { name: 'Lancer la génération' })).toBeDisabled();
    await dialog.getByRole('checkbox', { name: '7ème EB A', exact: true }).first().check();
    await expect(dialog.getByTestId('selected-classes')).toHaveText(/^1\/\d+ classe sélectionnée$/);
    await dialog.getByRole('button', { name: 'Lancer la génération' }).click();
    await expect(dialog.getByText(/Génération (terminée|partielle)/).first()).toBeVisible({
      timeout: 15_000,
    });
    await expect(dialog.getByTestId('result-tile')).toHaveCount(4);
    await dialog.getByRole('button', { name: "Voir l'emploi du temps" }).click();
    await expect(dialog).toBeHidden();
    await chooseClass(page, 'cls-7a');
    await expect(page.getByTestId('schedule-grid').locator('[data-slot-id]').first()).toBeVisible();
  });

  test('exports every slot as CSV and drills down from the master view', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openSchedulePage(page, request);
    await page.getByRole('button', { name: 'Master', exact: true }).click();
    await expect(page.getByRole('heading', { name: 'Vue globale' })).toBeVisible();

    await page.getByRole('button', { name: 'Exporter' }).click();
    const downloading = page.waitForEvent('download');
    await page.getByRole('menuitem', { name: 'Exporter en CSV' }).click();
    const download = await downloading;
    expect(download.suggestedFilename()).toMatch(/^emploi-du-temps-complet-\d{4}-\d{2}-\d{2}\.csv$/);
    const text = await readFile((await download.path())!, 'utf8');
    expect(text.charCodeAt(0)).toBe(0xfeff);
    const lines = text.slice(1).split('\n');
    expect(lines[0]).toBe(
      '"Jour";"Créneau";"Heure début";"Heure fin";"Classe";"Matière";"Code matière";"Enseignant";"Salle";"Type";"Semaine"',
    );
    const slotCount = Number(
      await page.getByTestId('hero-stat-Créneaux').locator('div').last().textContent(),
    );
    expect(lines).toHaveLength(slotCount + 1);
    expect(lines[1].startsWith('"Lundi";"1"')).toBe(true);

    const monday = cell(page, 'LUNDI-1').getByTestId('master-cell');
    await monday.click();
    const popover = page.getByTestId('master-popover');
    await expect(popover).toContainText('Lundi — 1ère heure');
    await popover.getByTestId('master-popover-row').filter({ hasText: '7ème EB A' }).first().click();
    await expect(popover).toBeHidden();
    await expect(page.getByRole('heading', { name: '7ème EB A', level: 2 })).toBeVisible();
  });
});

test.describe('a school of more active teachers than one answer holds', () => {
  test('reads the further pages of teachers, so every teacher can be given a lesson', async ({
    page,
    request,
    devService,
  }) => {
    // The first answer holds one teacher and says more follow; the service answers the rest.
    let kept = '';
    let refuseMore = false;
    await page.route('**/graphql', async (route) => {
      const body = route.request().postDataJSON() as {
        operationName?: string;
        variables?: { filter?: { skip?: number } };
      } | null;
      const further = (body?.variables?.filter?.skip ?? 0) > 0;
      if (body?.operationName === 'GetTeachers' && further && refuseMore) {
        refuseMore = false;
        return route.fulfill({
          json: { data: null, errors: [{ message: 'Annuaire des enseignants indisponible' }] },
        });
      }
      if (body?.operationName !== 'GetTeachers' || (body.variables?.filter?.skip ?? 0) > 0 || kept)
        return route.continue();
      const answer = await route.fetch();
      const json = (await answer.json()) as {
        data: { teachers: { teachers: { lastName: string; firstName: string }[]; hasMore: boolean } };
      };
      const page0 = json.data.teachers;
      page0.teachers = page0.teachers.slice(0, 1);
      page0.hasMore = true;
      kept = `${page0.teachers[0].lastName} ${page0.teachers[0].firstName}`;
      await route.fulfill({ json });
    });
    await openSchedulePage(page, request);
    await chooseClass(page, 'cls-7a');
    await cell(page, 'VENDREDI-2').click();
    const editor = page.getByRole('dialog', { name: 'Nouveau créneau' });
    await editor.getByLabel('Matière *').selectOption({ label: 'Français (FR)' });
    expect(kept).not.toBe('Tshibanda Marie-Claire');
    await editor.getByLabel('Enseignant *').selectOption({ label: 'Tshibanda Marie-Claire' });
    const asked = (await devService.requests()).filter((r) => r.operationName === 'GetTeachers');
    expect(asked.map((r) => (r.variables as { filter: { skip?: number } }).filter.skip ?? 0)).toEqual([0, 1]);

    // A refused further page is named above the grid, and "Réessayer" reads it again.
    await editor.getByRole('button', { name: 'Annuler' }).click();
    refuseMore = true;
    kept = '';
    await page.reload();
    await expect(
      page.getByRole('alert').filter({ hasText: 'Annuaire des enseignants indisponible' }),
    ).toBeVisible({
      timeout: 15_000,
    });
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(page.getByRole('alert')).toHaveCount(0);
  });
});
