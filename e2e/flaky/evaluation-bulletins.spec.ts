import type { APIRequestContext, Locator } from '@playwright/test';
import { expect, test } from '../support/fixtures';
import { openCardsOfValidated7A } from './gradesKit';
import { inject } from './inject';

/** Two presses on `button` while the service answers `operationName` slowly. */
async function pressTwiceWhileSlow(
  request: APIRequestContext,
  operationName: string,
  button: Locator,
): Promise<void> {
  await inject(request, { operationName, delayMs: 2500 });
  await button.click();
  await button.click({ force: true });
}

test.describe('report-card runs against a slow service', () => {
  test.slow();

  test('a second press while a generation runs sends nothing, and publishing sends once', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openCardsOfValidated7A(page, openSignedIn);
    const row = page.getByTestId('bulletin-class-cls-7a');
    const generate = row.getByRole('button', { name: 'Générer' });
    await expect(generate).toBeEnabled({ timeout: 10_000 });
    await devService.clearRequests();
    await pressTwiceWhileSlow(request, 'GradeGenerateBulletins', generate);
    await page.getByRole('button', { name: /Tout générer/ }).click({ force: true });
    await expect(row.getByTestId('bulletin-counts')).not.toHaveText(/^0 générés/, { timeout: 15_000 });
    const sent = (name: string) =>
      devService.requests().then((all) => all.filter((r) => r.operationName === name));
    expect(await sent('GradeGenerateBulletins')).toHaveLength(1);

    const publish = row.getByRole('button', { name: 'Publier' });
    await pressTwiceWhileSlow(request, 'GradePublishClassBulletins', publish);
    await expect(row.getByRole('button', { name: 'Publié' })).toBeVisible({ timeout: 15_000 });
    expect(await sent('GradePublishClassBulletins')).toHaveLength(1);
  });

  test('"Valider tout" pressed twice while it runs validates once and shows no refusal', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openSignedIn('/grades');
    await expect(page.getByRole('heading', { name: 'Notes & Évaluations' })).toBeVisible({ timeout: 15_000 });
    await page.getByRole('tab', { name: 'Validation' }).click();
    const seventh = page.getByTestId('validation-class-cls-7a');
    const all = seventh.getByRole('button', { name: 'Valider tout' });
    await expect(all).toBeEnabled({ timeout: 10_000 });
    await devService.clearRequests();
    await pressTwiceWhileSlow(request, 'GradeValidateAll', all);
    await expect(all).toBeDisabled();
    await expect
      .poll(
        async () => (await devService.requests()).some((r) => r.operationName === 'GetGradesValidationGrid'),
        {
          timeout: 15_000,
        },
      )
      .toBe(true);
    await expect(seventh.getByRole('alert')).toHaveCount(0);
    expect((await devService.requests()).filter((r) => r.operationName === 'GradeValidateAll')).toHaveLength(
      1,
    );
  });
});
