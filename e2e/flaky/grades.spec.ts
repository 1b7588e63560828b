import { expect, test } from '../support/fixtures';
import { openCardsOfValidated7A } from './gradesKit';
import { inject } from './inject';

test.describe('report cards against a refusing service', () => {
  // The tabs send one request per class of the demo school at each reload.
  test.slow();

  test('a generation refused inside the answer data shows the service reason under its class', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openCardsOfValidated7A(page, openSignedIn);
    const row = page.getByTestId('bulletin-class-cls-7a');
    await expect(row.getByTestId('subjects-indicator')).toHaveText('2/2 matières validées');
    // A refusal inside the data, as the service words it, in an HTTP 200 answer.
    await inject(request, {
      operationName: 'GradeGenerateBulletins',
      httpStatus: 200,
      body: {
        data: {
          gradeGenerateBulletins: {
            success: false,
            generated: 0,
            skipped: 2,
            error: 'Toutes les matières doivent être validées avant la génération des bulletins',
          },
        },
      },
    });
    await row.getByRole('button', { name: 'Générer' }).click();
    await expect(row.getByRole('alert')).toHaveText(
      'Erreur: Toutes les matières doivent être validées avant la génération des bulletins',
    );
  });

  test('a term card waits for the other period of the term: refused or slow, Générer stays off until its grid is in', async ({
    page,
    request,
    openSignedIn,
    devService,
  }) => {
    await openCardsOfValidated7A(page, openSignedIn);
    const generate = page.getByTestId('bulletin-class-cls-7a').getByRole('button', { name: 'Générer' });
    await expect(generate).toBeEnabled();

    // The other period's grid is refused: the term card is not offered on a guess.
    await inject(request, {
      operationName: 'GetGradesValidationGrid',
      errors: [{ message: 'Service momentanément indisponible' }],
    });
    await page.getByRole('button', { name: /^Trimestre/ }).click();
    await expect
      .poll(async () =>
        (await devService.requests()).some(
          (r) => r.operationName === 'GetGradesValidationGrid' && r.variables?.periodId === 'sp-5',
        ),
      )
      .toBe(true);
    await expect(generate).toBeDisabled();

    // Asked again and slow: still off while it loads, on once it is in.
    await page.getByRole('button', { name: /^Période/ }).click();
    await expect(generate).toBeEnabled();
    await inject(request, { operationName: 'GetGradesValidationGrid', delayMs: 2_500 });
    await page.getByRole('button', { name: /^Trimestre/ }).click();
    await expect(generate).toBeDisabled();
    await expect(generate).toBeEnabled({ timeout: 10_000 });
    await expect(generate).toHaveAttribute('title', 'Générer les bulletins');
  });
});
