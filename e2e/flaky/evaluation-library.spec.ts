import { expect, test } from '../support/fixtures';
import { inject } from './inject';

test.describe('report library against a slow service', () => {
  test.slow();

  test('a document sent to the parents is sent once for two presses while it runs', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openSignedIn('/reports');
    await page.getByLabel('Statut').selectOption('GENERATED', { timeout: 20_000 });
    const card = page.getByTestId('document-card').first();
    await expect(card).toBeVisible({ timeout: 15_000 });
    const pupil = (await card.locator('p').first().textContent())!;
    await devService.clearRequests();
    await inject(request, { operationName: 'MarkDocumentAsSent', delayMs: 2500 });
    await card.hover();
    const send = card.getByRole('button', { name: 'Envoyer via Nolka' });
    await send.click();
    await send.click({ force: true });
    await expect(send).toBeDisabled();
    await page.getByLabel('Statut').selectOption('SENT');
    await expect(page.getByTestId('document-card').filter({ hasText: pupil }).first()).toContainText(
      'Envoyé',
      {
        timeout: 15_000,
      },
    );
    expect(
      (await devService.requests()).filter((r) => r.operationName === 'MarkDocumentAsSent'),
    ).toHaveLength(1);
  });
});
