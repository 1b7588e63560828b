import type { APIRequestContext, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test, type DevService } from './support/fixtures';

async function openAttendancePage(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/attendance');
  await expect(page.getByRole('heading', { level: 1, name: 'Présences & Discipline' })).toBeVisible();
}

const tab = (page: Page, name: string | RegExp) => page.getByRole('tab', { name });

async function requestsNamed(devService: DevService, name: string) {
  return (await devService.requests()).filter((r) => r.operationName === name);
}

test.describe('attendance page', () => {
  test('shows the overview and moves to the calendar', async ({ page, request, devService, pageErrors }) => {
    await openAttendancePage(page, request);
    await expect(page.getByText('Présence par classe')).toBeVisible();
    await expect(
      page.getByRole('list', { name: 'Présence par classe' }).getByRole('listitem').first(),
    ).toBeVisible();
    await expect(page.getByText('Taux de présence').first()).toBeVisible();

    await page.getByRole('button', { name: 'Voir le calendrier' }).click();
    await expect(page.getByRole('heading', { level: 1, name: 'Calendrier des présences' })).toBeVisible();
    const withData = page.locator('[data-has-data="true"]');
    await expect(withData.first()).toBeVisible();
    await withData.first().click();
    await expect(page.getByRole('dialog').getByText('Taux de présence')).toBeVisible();
    await page.keyboard.press('Escape');
    await expect(page.getByRole('dialog')).toBeHidden();

    await devService.clearRequests();
    await page.getByRole('button', { name: 'Mois précédent' }).click();
    await expect.poll(async () => (await requestsNamed(devService, 'GetAttendanceHeatmap')).length).toBe(1);
    const now = new Date();
    const previous =
      now.getMonth() === 0
        ? { month: 12, year: now.getFullYear() - 1 }
        : { month: now.getMonth(), year: now.getFullYear() };
    const [heatmap] = await requestsNamed(devService, 'GetAttendanceHeatmap');
    expect(heatmap.variables).toMatchObject({ input: previous });

    await page.getByRole('button', { name: "Retour à la vue d'ensemble" }).click();
    await expect(page.getByRole('heading', { level: 1, name: 'Présences & Discipline' })).toBeVisible();
    expect(pageErrors).toEqual([]);
  });

  test('takes, saves and locks the day roll call of a class', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openAttendancePage(page, request);
    await tab(page, "Faire l'appel").click();
    await expect(page.getByText('Sélectionnez une classe')).toBeVisible();
    await page
      .getByLabel("Classe de l'appel")
      .selectOption({ label: '7ème année (ex 1ère sec.) A (2 élèves)' });
    await expect(page.getByRole('heading', { level: 1, name: 'Pointage — 7ème EB A' })).toBeVisible();

    const daniel = page.getByRole('listitem', { name: 'Daniel Tshimanga Kabongo' });
    const esther = page.getByRole('listitem', { name: 'Esther Nsimba Mbala' });
    await daniel.getByRole('button', { name: 'Absent', exact: true }).click();
    await esther.getByRole('button', { name: 'Retard', exact: true }).click();
    await esther.getByLabel(/Heure d'arrivée/).fill('08:25');
    await esther.getByLabel(/Heure d'arrivée/).press('Enter');
    await expect(esther.getByText('Arrivé à 08:25')).toBeVisible();
    await expect(page.getByText('2 modification(s) non sauvegardée(s)')).toBeVisible();
    await expect(page.getByText('1 élève(s) absent(s)')).toBeVisible();
    await expect(page.getByTestId('rate-tile')).toHaveText(/50%/);

    await page.getByRole('button', { name: 'Sauvegarder' }).click();
    await expect(page.getByText(/non sauvegardée/)).toBeHidden();
    const [save] = await requestsNamed(devService, 'SaveStudentAttendances');
    expect(save.variables).toMatchObject({
      input: {
        attendances: [
          { studentId: 'stu-2', status: 'ABSENT' },
          { studentId: 'stu-3', status: 'LATE', arrivalTime: '08:25' },
        ],
      },
    });
    expect(await requestsNamed(devService, 'CreateAttendanceSession')).toHaveLength(1);

    // Back on the tab, the sheet is built again from the saved marks.
    await tab(page, "Vue d'ensemble").click();
    await tab(page, "Faire l'appel").click();
    await expect(daniel.getByRole('button', { name: 'Absent', exact: true })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
    await expect(esther.getByText('Arrivé à 08:25')).toBeVisible();

    await page.getByRole('button', { name: 'Verrouiller' }).click();
    await expect(daniel.getByRole('button', { name: 'Présent', exact: true })).toBeDisabled();
    await expect(page.getByText('1 élève(s) absent(s)')).toBeHidden();
    await expect(page.getByRole('button', { name: 'Sauvegarder' })).toBeDisabled();
    expect(pageErrors).toEqual([]);
  });

  test('finishes an everyone-present roll call, which stays locked after a reload', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openAttendancePage(page, request);
    const openSheet = async () => {
      await tab(page, "Faire l'appel").click();
      await page
        .getByLabel("Classe de l'appel")
        .selectOption({ label: '7ème année (ex 1ère sec.) A (2 élèves)' });
    };
    await openSheet();
    const rows = [
      page.getByRole('listitem', { name: 'Daniel Tshimanga Kabongo' }),
      page.getByRole('listitem', { name: 'Esther Nsimba Mbala' }),
    ];
    await expect(page.getByRole('button', { name: 'Sauvegarder' })).toBeDisabled();
    await page.getByRole('button', { name: "Terminer l'appel" }).click();
    for (const row of rows)
      await expect(row.getByRole('button', { name: 'Présent', exact: true })).toBeDisabled();

    expect(await requestsNamed(devService, 'CreateAttendanceSession')).toHaveLength(1);
    const [save] = await requestsNamed(devService, 'SaveStudentAttendances');
    expect(save.variables).toMatchObject({
      input: {
        attendances: [
          { studentId: 'stu-2', status: 'PRESENT' },
          { studentId: 'stu-3', status: 'PRESENT' },
        ],
      },
    });
    expect(await requestsNamed(devService, 'LockAttendanceSession')).toHaveLength(1);

    await page.reload();
    await openSheet();
    for (const row of rows) {
      const present = row.getByRole('button', { name: 'Présent', exact: true });
      await expect(present).toHaveAttribute('aria-pressed', 'true');
      await expect(present).toBeDisabled();
    }
    await expect(page.getByRole('button', { name: "Terminer l'appel" })).toBeDisabled();
    expect(pageErrors).toEqual([]);
  });

  test('opens the document of a justification in the viewer', async ({ page, request, devService }) => {
    await openAttendancePage(page, request);
    await tab(page, /Justificatifs/).click();
    const ruth = page
      .getByRole('list', { name: 'Liste des justificatifs' })
      .getByRole('listitem', { name: 'Ruth Makiese Nzuzi' });
    await devService.clearRequests();
    await ruth.getByRole('button', { name: 'Document joint' }).click();
    const viewer = page.getByRole('dialog', { name: 'certificat-medical.pdf' });
    await expect(viewer.getByText('sur 1')).toBeVisible();
    await expect(viewer.getByRole('alert')).toHaveCount(0);
    const downloads = (await devService.requests()).filter((r) =>
      (r as { path?: string }).path?.startsWith('/api/download'),
    );
    expect(downloads).toHaveLength(1);
    expect(downloads[0].authorization).toMatch(/^Bearer /);
    await viewer.getByRole('button', { name: 'Fermer (Échap)' }).click();
    await expect(viewer).toBeHidden();
  });

  test('reviews pending justifications', async ({ page, request, devService }) => {
    void devService;
    await openAttendancePage(page, request);
    await tab(page, /Justificatifs/).click();
    await expect(page.getByRole('heading', { level: 1, name: "Justificatifs d'absence" })).toBeVisible();
    const list = page.getByRole('list', { name: 'Liste des justificatifs' });
    await expect(list.getByRole('listitem')).toHaveCount(2);
    await expect(tab(page, /Justificatifs/).getByTestId('tab-badge')).toHaveText('2');

    const ruth = list.getByRole('listitem', { name: 'Ruth Makiese Nzuzi' });
    await ruth.getByRole('button', { name: 'Voir les détails' }).click();
    const dialog = page.getByRole('dialog', { name: 'Détails du justificatif' });
    await expect(dialog.getByText('certificat-medical.pdf')).toBeVisible();
    await dialog.getByPlaceholder('Commentaire sur la décision...').fill('Certificat conforme');
    await dialog.getByRole('button', { name: 'Approuver' }).click();
    await expect(dialog).toBeHidden();
    await expect(list.getByRole('listitem')).toHaveCount(1);
    await expect(tab(page, /Justificatifs/).getByTestId('tab-badge')).toHaveText('1');

    await list.getByRole('listitem').first().getByRole('button', { name: 'Rejeter' }).click();
    await expect(page.getByText('Aucun justificatif trouvé')).toBeVisible();
    await expect(tab(page, /Justificatifs/).getByTestId('tab-badge')).toBeHidden();
    const reviews = await requestsNamed(devService, 'ReviewJustification');
    expect(reviews.map((r) => r.variables?.input)).toEqual([
      { status: 'JUSTIFIED', reviewNote: 'Certificat conforme' },
      { status: 'REJECTED', reviewNote: '' },
    ]);

    await page.getByRole('tab', { name: 'Tous les justificatifs' }).click();
    await expect(list.getByRole('listitem', { name: 'Ruth Makiese Nzuzi' }).first()).toContainText(
      'Justifiée',
    );
  });

  test('opens the details of an incident from the register', async ({ page, request, devService }) => {
    void devService;
    await openAttendancePage(page, request);
    await tab(page, /Discipline/).click();
    await expect(page.getByRole('heading', { level: 1, name: 'Registre disciplinaire' })).toBeVisible();
    const card = page.getByTestId('incident-card').first();
    await card.getByRole('button', { name: 'Voir les détails' }).click();
    const details = page.getByRole('dialog', { name: "Détails de l'incident" });
    await expect(details).toBeVisible();
    await expect(details.getByRole('button', { name: 'Appliquer une sanction' })).toBeVisible();
    // A click beside the dialog closes it and reaches nothing of the page behind.
    await tab(page, "Vue d'ensemble")
      .click({ force: true })
      .catch(() => undefined);
    await expect(details).toBeHidden();
    await expect(page.getByRole('heading', { level: 1, name: 'Registre disciplinaire' })).toBeVisible();
    await card.getByRole('button', { name: 'Voir les détails' }).click();
    await details.getByRole('button', { name: 'Fermer' }).click();
    await expect(details).toBeHidden();
  });
});
