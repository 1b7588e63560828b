import type { Locator, Page } from '@playwright/test';
import { expect, test } from '../support/fixtures';
import { inject, refusal } from './inject';

const cell = (page: Page, key: string) => page.getByTestId(`cell-${key}`);

/** Presses a card and releases it over `target`, past the press threshold. */
async function dragTo(page: Page, card: Locator, target: Locator): Promise<void> {
  await card.scrollIntoViewIfNeeded();
  const from = (await card.boundingBox())!;
  const x = from.x + from.width / 2;
  const y = from.y + from.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + 20, y, { steps: 4 });
  const to = (await target.boundingBox())!;
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
  await page.mouse.up();
}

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
    await dragTo(page, card, cell(page, 'SAMEDI-2'));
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
