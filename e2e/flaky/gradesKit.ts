import type { Page } from '@playwright/test';
import { expect, type OpenSignedIn } from '../support/fixtures';

/** The grades page with every subject of 7A validated, on the report cards' tab. */
export async function openCardsOfValidated7A(page: Page, openSignedIn: OpenSignedIn): Promise<void> {
  await openSignedIn('/grades');
  await expect(page.getByRole('heading', { name: 'Notes & Évaluations' })).toBeVisible({ timeout: 15_000 });
  await page.getByRole('tab', { name: 'Validation' }).click();
  const seventh = page.getByTestId('validation-class-cls-7a');
  await seventh.getByRole('button', { name: 'Valider tout' }).click();
  await expect(seventh.getByRole('button', { name: 'Valider tout' })).toBeDisabled();
  await page.getByRole('tab', { name: 'Bulletins' }).click();
}
