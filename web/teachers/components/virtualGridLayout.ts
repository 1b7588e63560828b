// Geometry of the virtualised card grid.
export const CARD_HEIGHT = 380;
export const CARD_MIN_WIDTH = 320;
export const GRID_GAP = 16;
export const VIRTUALIZE_ABOVE = 50;

export interface VirtualGridLayout {
  width: number;
  height: number;
  columns: number;
  columnWidth: number;
  rowHeight: number;
  rows: number;
}

/** `observedWidth`/`observedHeight` are undefined before the first observation. */
export function virtualGridLayout(
  observedWidth: number | undefined,
  observedHeight: number | undefined,
  count: number,
  hasMore: boolean,
): VirtualGridLayout {
  const width = observedWidth ?? 1200;
  const seenHeight = observedHeight === undefined ? 600 : observedHeight || 600;
  const columns = Math.max(1, Math.floor((width + GRID_GAP) / (CARD_MIN_WIDTH + GRID_GAP)));
  const columnWidth = Math.floor((width - GRID_GAP * (columns - 1)) / columns);
  const rows = Math.ceil(count / columns) + (hasMore ? 1 : 0);
  return {
    width,
    height: Math.max(400, seenHeight),
    columns,
    columnWidth,
    rowHeight: CARD_HEIGHT + GRID_GAP,
    rows,
  };
}
