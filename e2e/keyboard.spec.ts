import type { Locator, Page } from '@playwright/test';
import { expect, test } from './support/fixtures';
import { cell } from './support/scheduleGrid';

// The pages as someone without a mouse uses them: Tab, Enter, Escape and the arrows only.

/** Presses Tab (or Shift+Tab) until `target` has the focus. */
async function tabTo(page: Page, target: Locator, key = 'Tab', most = 120): Promise<void> {
  for (let i = 0; i < most; i++) {
    if (await target.evaluate((el) => el === document.activeElement)) return;
    await page.keyboard.press(key);
  }
  await expect(target).toBeFocused();
}

/** The focus is on a control, not on the page itself. */
async function expectFocusOnAControl(page: Page): Promise<void> {
  await expect
    .poll(() =>
      page.evaluate(() => document.activeElement !== document.body && document.activeElement !== null),
    )
    .toBe(true);
}

test.describe('card menus from the keyboard', () => {
  test('a teacher card: the arrows reach the items, a dialog gives the focus back to the menu button, a deletion to the next card', async ({
    page,
    openSignedIn,
  }) => {
    await openSignedIn('/teachers');
    const cards = page.getByTestId('teacher-card');
    await expect(cards.first()).toBeVisible({ timeout: 15_000 });
    const first = cards.first();
    const name = (await first.locator('h3').first().textContent())!.trim();
    const secondName = (await cards.nth(1).locator('h3').first().textContent())!.trim();
    const menuButton = first.getByRole('button', { name: "Plus d'actions" });

    await tabTo(page, menuButton);
    await page.keyboard.press('Enter');
    await expect(first.getByRole('menuitem', { name: 'Modifier' })).toBeFocused();
    await page.keyboard.press('ArrowDown');
    await expect(first.getByRole('menuitem', { name: 'Supprimer' })).toBeFocused();
    // Tab past the menu closes it.
    await page.keyboard.press('Tab');
    await expect(first.getByRole('menu')).toBeHidden();

    await menuButton.focus();
    await page.keyboard.press('Enter');
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    const confirmation = page.getByRole('dialog', { name: "Supprimer l'enseignant" });
    await expect(confirmation).toBeVisible();
    await page.keyboard.press('Escape');
    await expect(confirmation).toBeHidden();
    await expect(menuButton).toBeFocused();

    await page.keyboard.press('Enter');
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await expect(confirmation).toBeVisible();
    await tabTo(page, confirmation.getByRole('button', { name: 'Supprimer' }));
    await page.keyboard.press('Enter');
    await expect(confirmation).toBeHidden();
    await expect(page.getByTestId('teacher-card').filter({ hasText: name })).toHaveCount(0);
    // The focus is on the card that took the deleted one's place.
    await expectFocusOnAControl(page);
    await expect(page.getByTestId('teacher-card').filter({ hasText: secondName })).toContainText(secondName);
    expect(
      await page
        .getByTestId('teacher-card')
        .filter({ hasText: secondName })
        .evaluate((card) => card.contains(document.activeElement)),
    ).toBe(true);
  });

  test('a pupil card: once the pupil is deleted and the list read again, the focus is on the next card', async ({
    page,
    openSignedIn,
  }) => {
    await openSignedIn('/students');
    const cards = page.getByTestId('student-card');
    await expect(cards.nth(1)).toBeVisible({ timeout: 15_000 });
    const before = await cards.count();
    const menuButton = cards.first().getByRole('button', { name: "Plus d'actions" });
    await tabTo(page, menuButton);
    await page.keyboard.press('Enter');
    await page.keyboard.press('End');
    await expect(cards.first().getByRole('menuitem', { name: 'Supprimer' })).toBeFocused();
    await page.keyboard.press('Enter');
    const confirmation = page.getByRole('dialog', { name: 'Confirmer la suppression' });
    await tabTo(page, confirmation.getByRole('button', { name: 'Supprimer définitivement' }));
    await page.keyboard.press('Enter');
    await expect(confirmation).toBeHidden();
    await expect(cards).toHaveCount(before - 1);
    await expectFocusOnAControl(page);
    expect(await cards.first().evaluate((card) => card.contains(document.activeElement))).toBe(true);
  });

  test('a subject card: a menu with items, and the card chosen from the keyboard', async ({
    page,
    openSignedIn,
  }) => {
    await openSignedIn('/matieres');
    const card = page.getByTestId('subject-card').filter({ hasText: 'Mathématiques' }).first();
    await expect(card).toBeVisible({ timeout: 15_000 });

    const choose = card.getByRole('button', { name: 'Mathématiques' });
    await tabTo(page, choose);
    await expect(choose).toHaveAttribute('aria-pressed', 'false');
    await page.keyboard.press('Space');
    await expect(choose).toHaveAttribute('aria-pressed', 'true');

    const actions = card.getByRole('button', { name: 'Actions' });
    await page.keyboard.press('Tab');
    await expect(actions).toBeFocused();
    await page.keyboard.press('Enter');
    await expect(card.getByRole('menuitem', { name: 'Modifier' })).toBeFocused();
    await page.keyboard.press('ArrowUp');
    await expect(card.getByRole('menuitem', { name: 'Supprimer' })).toBeFocused();
    await page.keyboard.press('Escape');
    await expect(card.getByRole('menu')).toBeHidden();
    await expect(actions).toBeFocused();
  });

  test('a holiday of the calendar: its menu, drawn over the page, is reached and gives the focus back', async ({
    page,
    openSignedIn,
  }) => {
    await openSignedIn('/calendar');
    const holiday = page.getByRole('group', { name: 'Vacances de Noël' });
    await expect(holiday).toBeVisible({ timeout: 15_000 });
    const menuButton = holiday.getByRole('button', { name: "Menu d'actions" });
    await tabTo(page, menuButton);
    await page.keyboard.press('Enter');
    await expect(page.getByRole('menuitem', { name: 'Modifier' })).toBeFocused();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    const confirmation = page.getByRole('dialog', { name: 'Confirmer la suppression' });
    await expect(confirmation).toBeVisible();
    await page.keyboard.press('Escape');
    await expect(confirmation).toBeHidden();
    await expect(menuButton).toBeFocused();
    await expect(page.getByRole('menu')).toHaveCount(0);
  });
});

test.describe('views switched from the keyboard', () => {
  test('attendance: a quick action leaves the focus on the tab it opened; the arrows move among the tabs', async ({
    page,
    openSignedIn,
  }) => {
    await openSignedIn('/attendance');
    const rollCall = page.getByRole('button', { name: "Faire l'appel" });
    await expect(rollCall).toBeVisible({ timeout: 15_000 });
    await tabTo(page, rollCall);
    await page.keyboard.press('Enter');
    const tabs = page.getByRole('tablist', { name: 'Onglets' }).getByRole('tab');
    const opened = tabs.and(page.locator('[aria-selected="true"]'));
    await expect(opened).toBeFocused();
    const at = await opened.evaluate((tab) => Array.from(tab.parentElement!.children).indexOf(tab));

    await page.keyboard.press('ArrowRight');
    await expect(tabs.nth(at + 1)).toBeFocused();
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await expect(tabs.nth(at - 1)).toBeFocused();
    await page.keyboard.press('End');
    await expect(tabs.last()).toBeFocused();
    await page.keyboard.press('Home');
    await expect(tabs.first()).toBeFocused();
    await page.keyboard.press('Enter');
    await expect(tabs.first()).toHaveAttribute('aria-selected', 'true');
  });

  test('settings: into a section the focus goes to its way back, out of it to the section left', async ({
    page,
    openSignedIn,
  }) => {
    await openSignedIn('/settings');
    const academic = page.getByTestId('settings-card-academic');
    await expect(academic).toBeVisible({ timeout: 15_000 });
    await tabTo(page, academic);
    await page.keyboard.press('Enter');
    const back = page.getByRole('button', { name: 'Retour', exact: true });
    await expect(back).toBeFocused();
    await page.keyboard.press('Enter');
    await expect(academic).toBeFocused();
  });

  test('the master timetable: a cell opens its list with the focus in it, Escape gives it back to the cell', async ({
    page,
    openSignedIn,
  }) => {
    await openSignedIn('/schedule');
    await expect(page.getByTestId('schedule-grid')).toBeVisible({ timeout: 15_000 });
    await page.getByRole('button', { name: 'Master', exact: true }).click();
    const monday = cell(page, 'LUNDI-1').getByTestId('master-cell');
    await monday.focus();
    await page.keyboard.press('Enter');
    const popover = page.getByTestId('master-popover');
    await expect(popover).toContainText('Lundi — 1ère heure');
    await expect.poll(() => popover.evaluate((panel) => panel.contains(document.activeElement))).toBe(true);
    await page.keyboard.press('Escape');
    await expect(popover).toBeHidden();
    await expect(monday).toBeFocused();

    // Tab past the list closes it rather than leaving it open behind.
    await page.keyboard.press('Enter');
    await expect(popover).toBeVisible();
    const inside = await popover.locator('button').count();
    for (let i = 0; i <= inside && (await popover.isVisible()); i++) await page.keyboard.press('Tab');
    await expect(popover).toBeHidden();
  });
});
