import type { Page } from '@playwright/test';
import { expect, test, type DevService } from '../support/fixtures';
import { clearInjections, inject, refusal } from './inject';

const CLASS_7A = '7ème année (ex 1ère sec.) A (2 élèves)';

/** The roll call of 7A, opened signed in by `open`, or again in the same session. */
async function openRollCall(page: Page, open: (path: string) => Promise<unknown>): Promise<void> {
  await open('/attendance');
  await expect(page.getByRole('heading', { level: 1, name: 'Présences & Discipline' })).toBeVisible({
    timeout: 20_000,
  });
  await page.getByRole('tab', { name: "Faire l'appel" }).click();
  await page.getByLabel("Classe de l'appel").selectOption({ label: CLASS_7A });
}

const named = async (devService: DevService, name: string) =>
  (await devService.requests()).filter((r) => r.operationName === name);

const daniel = (page: Page) => page.getByRole('listitem', { name: 'Daniel Tshimanga Kabongo' });
const esther = (page: Page) => page.getByRole('listitem', { name: 'Esther Nsimba Mbala' });

test.describe('roll call against a slow or refusing service', () => {
  // Slowed answers on a busy machine: room beyond the usual 30 s.
  test.slow();

  test('a roll call finished while its marks load keeps the recorded absence', async ({
    page,
    request,
    devService,
    pageErrors,
    openSignedIn,
  }) => {
    await openRollCall(page, openSignedIn);
    await daniel(page).getByRole('button', { name: 'Absent', exact: true }).click();
    await page.getByRole('button', { name: 'Sauvegarder' }).click();
    await expect(page.getByText(/non sauvegardée/)).toBeHidden();

    // A new visit reads the day's marks from the service, slowly.
    await inject(request, { operationName: 'GetAttendanceSession', delayMs: 3000 });
    await openRollCall(page, (path) => page.goto(path));
    await expect(page.getByText("Chargement de l'appel du jour...")).toBeVisible();
    await expect(page.getByRole('button', { name: "Terminer l'appel" })).toHaveCount(0);
    await expect(daniel(page)).toHaveCount(0);

    await expect(daniel(page).getByRole('button', { name: 'Absent', exact: true })).toHaveAttribute(
      'aria-pressed',
      'true',
      { timeout: 10_000 },
    );
    await devService.clearRequests();
    await page.getByRole('button', { name: "Terminer l'appel" }).click();
    await expect(daniel(page).getByRole('button', { name: 'Présent', exact: true })).toBeDisabled();
    // Only the pupil the roll call did not hold yet is recorded, as present.
    const saves = await named(devService, 'SaveStudentAttendances');
    expect(saves.map((s) => s.variables?.input)).toEqual([
      expect.objectContaining({ attendances: [{ studentId: 'stu-3', status: 'PRESENT' }] }),
    ]);
    await expect(daniel(page).getByRole('button', { name: 'Absent', exact: true })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
    expect(pageErrors).toEqual([]);
  });

  test('a failed read of the day marks shows its reason, offers Réessayer and sends nothing', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await inject(request, {
      operationName: 'GetAttendanceSessions',
      times: 0,
      errors: refusal('Registre des présences indisponible'),
    });
    await openRollCall(page, openSignedIn);
    await expect(page.getByText('Erreur: Registre des présences indisponible')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Sauvegarder' })).toHaveCount(0);
    await clearInjections(request);
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(daniel(page).getByRole('button', { name: 'Présent', exact: true })).toBeEnabled();
    expect(await named(devService, 'SaveStudentAttendances')).toEqual([]);
    expect(await named(devService, 'LockAttendanceSession')).toEqual([]);
  });

  test('a mark made while a save runs is sent after it and never shown as saved before', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openRollCall(page, openSignedIn);
    await expect(daniel(page).getByRole('button', { name: 'Présent', exact: true })).toBeEnabled({
      timeout: 20_000,
    });
    await inject(request, { operationName: 'SaveStudentAttendances', delayMs: 2500 });
    await daniel(page).getByRole('button', { name: 'Absent', exact: true }).click();
    await page.getByRole('button', { name: 'Sauvegarder' }).click();
    await expect(page.getByTestId('saving-icon')).toBeVisible();
    await esther(page).getByRole('button', { name: 'Excusé', exact: true }).click();
    await expect(esther(page).getByTitle('Modifié')).toBeVisible();

    await expect(page.getByText(/non sauvegardée/)).toBeHidden({ timeout: 15_000 });
    const saves = await named(devService, 'SaveStudentAttendances');
    expect(saves.map((s) => (s.variables?.input as { attendances: unknown }).attendances)).toEqual([
      [{ studentId: 'stu-2', status: 'ABSENT' }],
      [{ studentId: 'stu-3', status: 'EXCUSED' }],
    ]);
    await expect(esther(page).getByRole('button', { name: 'Excusé', exact: true })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
  });

  test('a refused justification review keeps the dialog, the typed note and the reason', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await openSignedIn('/attendance');
    await page.getByRole('tab', { name: /Justificatifs/ }).click();
    const list = page.getByRole('list', { name: 'Liste des justificatifs' });
    await list
      .getByRole('listitem', { name: 'Ruth Makiese Nzuzi' })
      .getByRole('button', { name: 'Voir les détails' })
      .click();
    const dialog = page.getByRole('dialog', { name: 'Détails du justificatif' });
    await dialog.getByPlaceholder('Commentaire sur la décision...').fill('Certificat conforme');
    await inject(request, {
      operationName: 'ReviewJustification',
      delayMs: 1500,
      errors: refusal('Ce justificatif a déjà été traité', 'BAD_USER_INPUT'),
    });
    await dialog.getByRole('button', { name: 'Approuver' }).click();
    await expect(dialog.getByRole('button', { name: 'Rejeter' })).toBeDisabled();
    await expect(dialog.getByRole('alert')).toHaveText('Erreur: Ce justificatif a déjà été traité');
    await expect(dialog).toBeVisible();
    await expect(dialog.getByPlaceholder('Commentaire sur la décision...')).toHaveValue(
      'Certificat conforme',
    );
    await expect(dialog.getByRole('button', { name: 'Approuver' })).toBeEnabled();
  });

  test('a refused register names the reason instead of a school without incidents, and "Réessayer" reads it', async ({
    page,
    request,
    openSignedIn,
  }) => {
    await inject(request, {
      operationName: 'GetDisciplineIncidents',
      times: 0,
      errors: refusal('Registre verrouillé'),
    });
    await openSignedIn('/attendance');
    await page.getByRole('tab', { name: /Discipline/ }).click({ timeout: 20_000 });
    await expect(page.getByRole('alert').filter({ hasText: 'Registre verrouillé' })).toBeVisible();
    await expect(page.getByText('Aucun incident trouvé')).toHaveCount(0);
    await clearInjections(request);
    await page.getByRole('button', { name: 'Réessayer' }).click();
    await expect(page.getByRole('alert').filter({ hasText: 'Registre verrouillé' })).toHaveCount(0);
  });
});
