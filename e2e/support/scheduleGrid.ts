import type { Locator, Page } from '@playwright/test';

/** A cell of the timetable grid, by its day and row ("LUNDI-1"). */
export const cell = (page: Page, key: string) => page.getByTestId(`cell-${key}`);

/** Presses a card, moves the pointer by `distance` px and releases it over `target` (or in place). */
export async function dragBy(page: Page, card: Locator, distance: number, target?: Locator): Promise<void> {
  await card.scrollIntoViewIfNeeded();
  const from = (await card.boundingBox())!;
  const x = from.x + from.width / 2;
  const y = from.y + from.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + distance, y, { steps: 4 });
  if (target) {
    const to = (await target.boundingBox())!;
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
  }
  await page.mouse.up();
}
