import type { Page } from '@playwright/test';
import { expect, test, type DevService } from '../support/fixtures';
import { clearInjections, inject, refusal } from './inject';

const headerSave = (page: Page) => page.getByTestId('settings-save');
const updates = async (devService: DevService) =>
  (await devService.requests()).filter((r) => r.operationName?.startsWith('UpdateSchool'));

test.describe('settings against a failing service', () => {
  // Slowed answers on a busy machine: room beyond the usual 30 s.
  test.slow();

  for (const [card, query, button] of [
    ['academic', 'GetCurrentSchoolAcademicSettings', 'Primaire'],
    ['grading', 'GetCurrentSchoolGradingSettings', "Types d'évaluations"],
  ] as const) {
    test(`${card} settings that failed to load show the reason and send nothing`, async ({
      page,
      request,
      devService,
      openSignedIn,
    }) => {
      await inject(request, {
        operationName: query,
        times: 0,
        errors: refusal('Base des réglages indisponible'),
      });
      await openSignedIn('/settings');
      await page.getByTestId(`settings-card-${card}`).click();
      await expect(page.getByText('Erreur: Base des réglages indisponible')).toBeVisible({ timeout: 20_000 });
      await expect(
        page.getByRole(card === 'academic' ? 'button' : 'tab', { name: button, exact: true }),
      ).toHaveCount(0);
      await expect(headerSave(page)).toBeDisabled();
      expect(await updates(devService)).toEqual([]);

      await clearInjections(request);
      await page.getByRole('button', { name: 'Réessayer' }).click();
      await expect(
        page.getByRole(card === 'academic' ? 'button' : 'tab', { name: button, exact: true }),
      ).toBeVisible();
      expect(await updates(devService)).toEqual([]);
    });
  }

  test('a slow academic load shows nothing editable until the school record is in', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await inject(request, { operationName: 'GetCurrentSchoolAcademicSettings', times: 0, delayMs: 2500 });
    await openSignedIn('/settings');
    await page.getByTestId('settings-card-academic').click();
    await expect(page.getByText('Chargement des paramètres...')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Maternelle', exact: true })).toHaveCount(0);
    await expect(page.getByRole('button', { name: 'Maternelle', exact: true })).toHaveAttribute(
      'aria-pressed',
      'false',
      { timeout: 15_000 },
    );
    expect(await updates(devService)).toEqual([]);
  });
});
