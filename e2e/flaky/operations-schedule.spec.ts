import { expect, test } from '../support/fixtures';
import { inject, refusal } from './inject';

test.describe('timetable writes against a refusing service', () => {
  test.slow();

  test("a refused creation of the year's timetable is named in the generation dialog and the slot editor", async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    // A school without a timetable yet: the first write creates the year's one.
    await inject(request, {
      operationName: 'GetSchedules',
      times: 0,
      httpStatus: 200,
      body: { data: { schedules: [] } },
    });
    await inject(request, {
      operationName: 'CreateSchedule',
      times: 0,
      errors: refusal("Quota d'emplois du temps atteint", 'FORBIDDEN'),
    });
    await openSignedIn('/schedule');
    await expect(page.getByText('Aucun emploi du temps')).toBeVisible({ timeout: 20_000 });
    await devService.clearRequests();

    await page.getByRole('button', { name: /Générer auto/ }).click();
    const generation = page.getByRole('dialog', { name: 'Génération automatique' });
    await generation.getByRole('button', { name: 'Lancer la génération' }).click();
    await expect(generation.getByRole('alert')).toHaveText("Erreur: Quota d'emplois du temps atteint");
    await generation.getByRole('button', { name: 'Fermer' }).click();

    await page.getByRole('button', { name: 'Nouveau créneau' }).click();
    const editor = page.getByRole('dialog', { name: 'Nouveau créneau' });
    await editor.getByLabel('Type').selectOption('REUNION');
    await editor.getByRole('button', { name: 'Créer' }).click();
    await expect(editor.getByRole('alert')).toHaveText("Erreur: Quota d'emplois du temps atteint");
    await expect(editor.getByLabel('Type')).toHaveValue('REUNION');
    const names = (await devService.requests()).map((r) => r.operationName);
    expect(names.filter((n) => n === 'GenerateSchedule' || n === 'CreateSlot')).toEqual([]);
  });

  test('a refused detection of conflicts is named above the grid', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/schedule');
    await expect(page.locator('[data-slot-id]').first()).toBeVisible({ timeout: 20_000 });
    await inject(request, {
      operationName: 'DetectAllConflicts',
      errors: refusal('Détection indisponible pendant une génération', 'CONFLICT'),
    });
    await page.getByRole('button', { name: 'Actualiser les conflits' }).click();
    await expect(page.getByRole('alert').filter({ hasText: 'Détection des conflits refusée' })).toHaveText(
      /Détection des conflits refusée — Erreur: Détection indisponible pendant une génération/,
    );
  });
});
