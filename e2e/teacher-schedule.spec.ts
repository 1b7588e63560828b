import type { Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

async function openWeek(page: Page, lastName: string) {
  await page.goto('/teachers');
  const card = page.getByTestId('teacher-card').filter({ hasText: lastName }).first();
  await card.getByRole('button', { name: "Voir l'emploi du temps" }).click();
  return page.getByTestId('teacher-schedule-view');
}

// Row r (1 = 07:30) and day d (1 = Monday) of the week table, after the time column.
const cell = (page: Page, row: number, day: number) =>
  page
    .getByTestId('teacher-schedule-view')
    .locator('tbody tr')
    .nth(row - 1)
    .locator('td')
    .nth(day);

test.describe("a teacher's week from the timetable", () => {
  test('shows the seeded slots of the teacher, their hours and details', async ({
    page,
    request,
    devService,
    pageErrors,
  }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    const view = await openWeek(page, 'Ilunga');
    await expect(view.getByText('Emploi du temps - Ilunga Mbuyi Patrick')).toBeVisible();

    // Physics in 1ère Humanités Scientifique: Monday 09:30 and Wednesday 07:30, in the laboratory.
    const monday = cell(page, 3, 1);
    const wednesday = cell(page, 1, 3);
    for (const box of [monday, wednesday]) {
      await expect(box.locator('[data-slot-type="COURS"]')).toContainText('Physique');
      await expect(box).toContainText('Laboratoire de physique');
    }
    await expect(view.locator('[data-slot-type]')).toHaveCount(2);
    await expect(view.getByTestId('course-hours-0')).toHaveText('1h');
    await expect(view.getByTestId('course-hours-2')).toHaveText('1h');
    await expect(view.getByTestId('schedule-summary')).toContainText('Total: 10h/sem');
    await expect(view.getByTestId('hours-remaining')).toHaveText('14h');
    await expect(view.getByText(/Conflits détectés/)).toHaveCount(0);
    if (process.env.TEACHER_SCHEDULE_SCREENSHOT)
      await page.screenshot({ path: process.env.TEACHER_SCHEDULE_SCREENSHOT, fullPage: true });

    await monday.locator('[data-slot-type]').click();
    const details = page.getByRole('dialog', { name: 'Détails du créneau' });
    await expect(details).toContainText('Lundi 09:30 - 10:20');
    await expect(details).toContainText('Laboratoire de physique');

    const slotRequests = (await devService.requests()).filter(
      (r) => r.operationName === 'GetTeacherScheduleSlots',
    );
    expect(slotRequests.map((r) => r.variables)).toContainEqual({
      scheduleId: 'edt-2024',
      filter: { teacherId: 'tch-3' },
    });
    expect(pageErrors).toEqual([]);
  });

  test('shows the conflict of a double-booked teacher and leaves out her cancelled course', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openStoredSession(page, request, ACCOUNTS.admin);
    const view = await openWeek(page, 'Tshibanda');
    await expect(view.getByText('Conflits détectés (1)')).toBeVisible();
    await expect(
      view.getByText('Tshibanda Marie-Claire enseigne deux fois le Mardi 08:30-09:20'),
    ).toBeVisible();
    await expect(view.getByTestId('schedule-summary')).toContainText('1 conflit(s)');
    // Thursday 07:30 is cancelled: the cell stays empty.
    await expect(cell(page, 2, 1).locator('[data-slot-type]')).toHaveCount(1);
    await expect(cell(page, 1, 4).locator('[data-slot-type]')).toHaveCount(0);
  });

  test("keeps the record's hours, quietly, when the timetable cannot be read", async ({
    page,
    request,
    devService,
  }) => {
    await openStoredSession(page, request, ACCOUNTS.admin);
    await devService.inject({
      operationName: 'GetTeacherScheduleSlots',
      times: 0,
      httpStatus: 500,
      body: {},
    });
    const dialogs: string[] = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    const view = await openWeek(page, 'Ilunga');
    await expect
      .poll(async () =>
        (await devService.requests()).some((r) => r.operationName === 'GetTeacherScheduleSlots'),
      )
      .toBe(true);
    await expect(view.getByTestId('schedule-summary')).toContainText('Total: 10h/sem');
    await expect(view.getByTestId('hours-remaining')).toHaveText('14h');
    await expect(view.locator('[data-slot-type]')).toHaveCount(0);
    await expect(view.getByText('Pause', { exact: true })).toHaveCount(6);
    expect(dialogs).toEqual([]);
  });
});
