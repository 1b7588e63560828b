import { expect, test } from '../support/fixtures';
import { cell, dragBy } from '../support/scheduleGrid';
import { inject, refusal } from './inject';

test.describe('timetable against a refusing service', () => {
  // Slowed answers on a busy machine: room beyond the usual 30 s.
  test.slow();

  test('a refused slot delete keeps the editor open with the reason', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/schedule');
    const card = page.locator('[data-slot-id]').first();
    await expect(card).toBeVisible({ timeout: 20_000 });
    await card.click();
    const editor = page.getByRole('dialog', { name: 'Modifier le créneau' });
    await inject(request, {
      operationName: 'DeleteSlot',
      errors: refusal('Ce créneau est verrouillé par la direction', 'FORBIDDEN'),
    });
    await editor.getByRole('button', { name: 'Supprimer' }).click();
    await editor.getByRole('button', { name: 'Oui, supprimer' }).click();
    await expect(editor.getByRole('alert')).toHaveText('Erreur: Ce créneau est verrouillé par la direction');
    await expect(editor).toBeVisible();
    await expect(page.locator('[data-slot-id]').first()).toBeVisible();
  });

  test('a refused drag shows the reason and the slot stays where it is stored', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openSignedIn('/schedule');
    await page.getByLabel('Classe', { exact: true }).selectOption('cls-7a');
    const card = cell(page, 'LUNDI-1').locator('[data-slot-id]');
    await expect(card).toBeVisible({ timeout: 20_000 });
    await inject(request, {
      operationName: 'MoveSlot',
      errors: refusal('Ce créneau est verrouillé par la direction', 'FORBIDDEN'),
    });
    await devService.clearRequests();
    await dragBy(page, card, 20, cell(page, 'SAMEDI-2'));
    await expect(page.getByRole('alert').filter({ hasText: 'Déplacement refusé' })).toContainText(
      'Erreur: Ce créneau est verrouillé par la direction',
    );
    await expect(cell(page, 'LUNDI-1')).toContainText('Mathématiques');
    await expect(cell(page, 'SAMEDI-2')).not.toContainText('Mathématiques');
    expect((await devService.requests()).filter((r) => r.operationName === 'MoveSlot')).toHaveLength(1);
  });

  test("a refused generation shows the service's reason, and closing it reads the grid again", async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openSignedIn('/schedule');
    await expect(page.locator('[data-slot-id]').first()).toBeVisible({ timeout: 20_000 });
    await page.getByRole('button', { name: /Générer auto/ }).click();
    const dialog = page.getByRole('dialog', { name: 'Génération automatique' });
    await inject(request, {
      operationName: 'GenerateSchedule',
      errors: refusal(
        "Aucune matière avec un volume horaire n'est assignée aux classes sélectionnées",
        'BAD_USER_INPUT',
      ),
    });
    await dialog.getByRole('button', { name: 'Lancer la génération' }).click();
    await expect(dialog.getByRole('alert')).toHaveText(
      "Erreur: Aucune matière avec un volume horaire n'est assignée aux classes sélectionnées",
    );
    await devService.clearRequests();
    await dialog.getByRole('button', { name: 'Fermer' }).click();
    await expect(dialog).toBeHidden();
    await expect
      .poll(async () => (await devService.requests()).some((r) => r.operationName === 'GetScheduleSlots'))
      .toBe(true);
  });
});
