import type { APIRequestContext, Locator, Route } from '@playwright/test';
import { expect, test } from '../support/fixtures';
import { openCardsOfValidated7A } from './gradesKit';
import { clearInjections, inject, refusal } from './inject';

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

  test('a run whose answer is lost after the service stored it names what was generated and goes on with the rest', async ({
    page,
    devService,
    openSignedIn,
  }) => {
    await openCardsOfValidated7A(page, openSignedIn);
    const row = page.getByTestId('bulletin-class-cls-7a');
    await expect(row.getByRole('button', { name: 'Générer' })).toBeEnabled({ timeout: 10_000 });
    // 7A's report cards are stored, then the link drops before the answer comes back.
    await page.route('**/graphql', async (route: Route) => {
      const body = route.request().postDataJSON() as {
        operationName?: string;
        variables?: { input?: { classId?: string } };
      } | null;
      if (body?.operationName !== 'GradeGenerateBulletins' || body.variables?.input?.classId !== 'cls-7a')
        return route.continue();
      await route.fetch();
      await route.abort('internetdisconnected');
    });
    await devService.clearRequests();
    await page.getByRole('button', { name: /Tout générer/ }).click();
    const cut = page.getByTestId('cut-run');
    await expect(cut).toContainText('La génération a été interrompue : Service injoignable', {
      timeout: 15_000,
    });
    await expect(cut).toContainText(/Bulletins générés : [^.]*7ème EB A\./);
    await expect(row.getByTestId('bulletin-counts')).not.toHaveText(/^0 générés/);
    await expect(cut).toContainText(/Non générés : .* et \d+ autre\(s\)\./);
    const sent = async () =>
      (await devService.requests())
        .filter((r) => r.operationName === 'GradeGenerateBulletins')
        .map((r) => (r.variables as { input: { classId: string } }).input.classId);
    const before = await sent();
    expect(before.at(-1)).toBe('cls-7a');

    await page.unroute('**/graphql');
    await cut.getByRole('button', { name: /Reprendre la génération/ }).click();
    await expect(cut).toBeHidden({ timeout: 15_000 });
    await expect.poll(async () => (await sent()).length, { timeout: 15_000 }).toBeGreaterThan(before.length);
    // The rest is sent; 7A is not sent again.
    expect((await sent()).slice(before.length)).not.toContain('cls-7a');
  });

  test('a refused reading of the report cards is named, not shown as classes not ready', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/grades');
    await expect(page.getByRole('heading', { name: 'Notes & Évaluations' })).toBeVisible({ timeout: 15_000 });
    await inject(request, {
      operationName: 'GetGradesClassBulletins',
      times: 0,
      errors: refusal('Accès aux bulletins refusé', 'FORBIDDEN'),
    });
    await page.getByRole('tab', { name: 'Bulletins' }).click();
    const failure = page
      .getByRole('alert')
      .filter({ hasText: "L'état des bulletins n'a pas pu être chargé" });
    await expect(failure).toContainText('Accès aux bulletins refusé', { timeout: 15_000 });
    await clearInjections(request);
    await failure.getByRole('button', { name: 'Réessayer' }).click();
    await expect(failure).toBeHidden({ timeout: 15_000 });
  });
});
