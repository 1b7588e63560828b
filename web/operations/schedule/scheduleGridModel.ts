import { getSlotColors, slotTypeLabel } from './scheduleModel';
import type { ScheduleConflict, ScheduleSlot, ViewType } from './types/schedule';

export interface GridView {
  viewType: ViewType;
  entityId?: string | null;
  /** BOTH when no week is chosen. */
  weekType: string;
}

/** The slots a view shows: the week filter, then, with an entity chosen, that entity's. */
export function visibleSlots(slots: readonly ScheduleSlot[], view: GridView): ScheduleSlot[] {
  const week = view.weekType;
  let shown =
    week === 'A' || week === 'B'
      ? slots.filter((slot) => slot.weekType === week || slot.weekType === 'BOTH')
      : [...slots];
  const entity = view.entityId;
  if (entity && view.viewType !== 'MASTER') {
    const field =
      view.viewType === 'CLASS' ? 'classId' : view.viewType === 'TEACHER' ? 'teacherId' : 'roomId';
    shown = shown.filter((slot) => slot[field] === entity);
  }
  return shown;
}

export const cellKey = (day: string, slotNumber: number) => `${day}-${slotNumber}`;

/** The card of each cell: the first slot, in the service's order, with that day and row. */
export function buildCellMap(slots: readonly ScheduleSlot[]): Map<string, ScheduleSlot> {
  const cells = new Map<string, ScheduleSlot>();
  for (const slot of slots) {
    const key = cellKey(slot.day, slot.slotNumber);
    if (!cells.has(key)) cells.set(key, slot);
  }
  return cells;
}

/** Every slot of each cell, for the master view. */
export function buildMasterCellMap(slots: readonly ScheduleSlot[]): Map<string, ScheduleSlot[]> {
  const cells = new Map<string, ScheduleSlot[]>();
  for (const slot of slots) {
    const key = cellKey(slot.day, slot.slotNumber);
    const list = cells.get(key);
    if (list) list.push(slot);
    else cells.set(key, [slot]);
  }
  return cells;
}

/** Ids of the slots that an unresolved conflict names. */
export function conflictMarks(
  conflicts: readonly Pick<ScheduleConflict, 'slot1Id' | 'slot2Id'>[],
): Set<string> {
  const marks = new Set<string>();
  for (const conflict of conflicts) {
    if (conflict.slot1Id) marks.add(conflict.slot1Id);
    if (conflict.slot2Id) marks.add(conflict.slot2Id);
  }
  return marks;
}

export type LegendEntry =
  | { kind: 'subject'; code: string; label: string; dot: string }
  | { kind: 'type'; type: string; label: string };

/** Subjects of the visible courses in order of first appearance, then the other types shown. */
export function legendEntries(slots: readonly ScheduleSlot[]): LegendEntry[] {
  const subjects: LegendEntry[] = [];
  const types: LegendEntry[] = [];
  const seenCodes = new Set<string>();
  const seenTypes = new Set<string>();
  for (const slot of slots) {
    if (slot.type === 'COURS') {
      const code = slot.subjectCode;
      if (code && !seenCodes.has(code)) {
        seenCodes.add(code);
        subjects.push({
          kind: 'subject',
          code,
          label: slot.subjectName || code,
          dot: getSlotColors(slot).dot,
        });
      }
    } else if (slot.type !== 'PAUSE' && slot.type !== 'DEJEUNER' && !seenTypes.has(slot.type)) {
      seenTypes.add(slot.type);
      types.push({ kind: 'type', type: slot.type, label: slotTypeLabel(slot.type) });
    }
  }
  return [...subjects, ...types];
}

export interface DensityColors {
  bg: string;
  text: string;
  bar: string | null;
  empty: boolean;
}

/** The colour band of a master cell by its share of occupied classes. */
export function getDensityColors(n: number, total: number): DensityColors {
  if (n === 0)
    return {
      bg: 'bg-gray-50 border border-dashed border-gray-200 dark:bg-gray-900/40 dark:border-gray-700',
      text: 'text-gray-400',
      bar: null,
      empty: true,
    };
  const r = total === 0 ? 0 : n / total;
  if (r <= 0.25)
    return {
      bg: 'bg-emerald-50 dark:bg-emerald-950/40',
      text: 'text-emerald-700',
      bar: 'bg-emerald-500',
      empty: false,
    };
  if (r <= 0.5)
    return {
      bg: 'bg-emerald-100 dark:bg-emerald-900/40',
      text: 'text-emerald-800',
      bar: 'bg-emerald-600',
      empty: false,
    };
  if (r <= 0.75)
    return {
      bg: 'bg-amber-100 dark:bg-amber-900/40',
      text: 'text-amber-800',
      bar: 'bg-amber-500',
      empty: false,
    };
  if (r < 1)
    return {
      bg: 'bg-orange-100 dark:bg-orange-900/40',
      text: 'text-orange-800',
      bar: 'bg-orange-500',
      empty: false,
    };
  return {
    bg: 'bg-indigo-100 dark:bg-indigo-900/40',
    text: 'text-indigo-800',
    bar: 'bg-indigo-500',
    empty: false,
  };
}

/** Filled share of a master cell's bar, whole percent; 0 without classes. */
export function densityPercent(n: number, total: number): number {
  if (total === 0) return 0;
  return Math.min(100, Math.round((n / total) * 100));
}

/** The caption under a master cell's count. */
export function masterCaption(slots: readonly Pick<ScheduleSlot, 'subjectName'>[]): string {
  if (slots.length === 0) return '';
  if (slots.length === 1) return slots[0].subjectName || 'cours';
  return 'cours';
}

/** "3/12 classes occupées", "1/12 classe occupée". */
export function occupiedClassesText(n: number, total: number): string {
  const s = n > 1 ? 's' : '';
  return `${n}/${total} classe${s} occupée${s}`;
}

export const POPOVER_WIDTH = 320;
const POPOVER_MAX_HEIGHT = 400;
const POPOVER_MARGIN = 12;
const POPOVER_GAP = 8;

export interface CellRect {
  top: number;
  bottom: number;
  left: number;
  width: number;
}

/** Where the master popover opens: under the cell, above it when the window's bottom is near. */
export function placePopover(
  rect: CellRect,
  slotCount: number,
  viewport: { width: number; height: number },
): { top: number; left: number; height: number } {
  const height = Math.min(60 + 72 * slotCount + 16, POPOVER_MAX_HEIGHT);
  const centre = rect.left + rect.width / 2;
  const maxLeft = viewport.width - POPOVER_WIDTH - POPOVER_MARGIN;
  const left = Math.max(POPOVER_MARGIN, Math.min(centre - POPOVER_WIDTH / 2, maxLeft));
  let top = rect.bottom + POPOVER_GAP;
  if (top + height > viewport.height - POPOVER_MARGIN) top = rect.top - height - POPOVER_GAP;
  if (top < POPOVER_MARGIN) top = POPOVER_MARGIN;
  return { top, left, height };
}

/** The drag outcome: the move to send, or none (no cell, an occupied cell, its own cell). */
export function dropMove(
  slotId: string | undefined,
  target: { day: string; slotNumber: number; hasSlot: boolean } | undefined,
): { id: string; newDay: string; newSlotNumber: number } | null {
  if (!slotId || !target || target.hasSlot) return null;
  return { id: slotId, newDay: target.day, newSlotNumber: target.slotNumber };
}

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

function overlapRatio(a: Box, b: Box): number {
  const width = Math.min(a.left + a.width, b.left + b.width) - Math.max(a.left, b.left);
  const height = Math.min(a.top + a.height, b.top + b.height) - Math.max(a.top, b.top);
  if (width <= 0 || height <= 0) return 0;
  const overlap = width * height;
  return overlap / (a.width * a.height + b.width * b.height - overlap);
}

/**
 * The cell a card is dropped on: the one its box overlaps with the largest share of the two
 * boxes' union (the first such cell on a tie), or null when it overlaps none.
 */
export function dropTargetAt(card: Box, cells: Iterable<readonly [string, Box]>): string | null {
  let best: string | null = null;
  let bestRatio = 0;
  for (const [key, box] of cells) {
    const ratio = overlapRatio(card, box);
    if (ratio > bestRatio) {
      best = key;
      bestRatio = ratio;
    }
  }
  return best;
}
