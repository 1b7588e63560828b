import { ACCOUNTS, expect, openStoredSession, test } from '../support/fixtures';
import { inject, refusal } from './inject';

test.describe('timetable against a refusing service', () => {
  // Slowed answers on a busy machine: room beyond the usual 30 s.
  test.slow();

  test('a refused slot delete keeps the editor open with the reason', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/schedule');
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
});
