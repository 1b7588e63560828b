import type { Locator, Page } from '@playwright/test';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

// The lists' cards and the panels over them rest on a blur-free edge (the web view
// paints blurred shadows slowly without a graphics card); a hovered card still lifts.

/** The largest blur radius of an element's computed box-shadow, in px. */
function largestBlur(locator: Locator): Promise<number> {
  return locator.evaluate((el) => {
    const value = getComputedStyle(el).boxShadow;
    if (!value || value === 'none') return 0;
    const layers = value.split(/,(?![^(]*\))/);
    return Math.max(
      0,
      ...layers.map((layer) => {
        const lengths = layer.replace(/rgba?\([^)]*\)|oklch\([^)]*\)|inset/g, '').match(/-?[\d.]+px/g) ?? [];
        const colour = layer.match(/rgba?\([^)]*\)|oklch\([^)]*\)/)?.[0] ?? '';
        const transparent = /rgba\([^)]*,\s*0\)$/.test(colour) || /\/\s*0\)$/.test(colour);
        return transparent ? 0 : Number.parseFloat(lengths[2] ?? '0');
      }),
    );
  });
}

const LISTS: {
  name: string;
  path: string;
  heading: string;
  card: (page: Page) => Locator;
  panel?: (page: Page) => Locator;
}[] = [
  {
    name: 'parents',
    path: '/parents',
    heading: 'Gestion des Parents',
    card: (page) => page.getByTestId(/^parent-card-/),
    panel: (page) =>
      page
        .getByPlaceholder('Rechercher par nom, téléphone, email ou enfant...')
        .locator('xpath=ancestor::div[contains(@class, "sticky")][1]'),
  },
  {
    name: 'students',
    path: '/students',
    heading: 'Gestion des Élèves',
    card: (page) => page.getByTestId('student-card'),
  },
];

test.describe('list cards at rest', () => {
  for (const list of LISTS) {
    test(`${list.name}: cards rest without a blurred shadow and lift when hovered`, async ({
      page,
      request,
      devService,
      pageErrors,
    }) => {
      void devService;
      await openStoredSession(page, request, ACCOUNTS.admin);
      await page.goto(list.path);
      await expect(page.getByRole('heading', { name: list.heading })).toBeVisible({ timeout: 20_000 });
      const cards = list.card(page);
      await expect(cards.first()).toBeVisible({ timeout: 20_000 });
      const count = Math.min(await cards.count(), 6);
      for (let i = 0; i < count; i += 1) expect(await largestBlur(cards.nth(i))).toBe(0);
      if (list.panel) expect(await largestBlur(list.panel(page))).toBe(0);

      await cards.first().hover();
      await expect.poll(() => largestBlur(cards.first())).toBeGreaterThan(0);
      expect(pageErrors).toEqual([]);
    });
  }
});
