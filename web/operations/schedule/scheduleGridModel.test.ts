import { describe, expect, it } from 'vitest';
import {
  buildCellMap,
  buildMasterCellMap,
  conflictMarks,
  densityPercent,
  dropMove,
  dropTargetAt,
  getDensityColors,
  legendEntries,
  masterCaption,
  occupiedClassesText,
  placePopover,
  visibleSlots,
} from './scheduleGridModel';
import { makeSlot } from './test/fixtures';

const slots = [
  makeSlot({ id: 'both', classId: 'c1', teacherId: 't1', roomId: 'r1', weekType: 'BOTH' }),
  makeSlot({ id: 'a', classId: 'c2', teacherId: 't1', roomId: 'r2', weekType: 'A', slotNumber: 2 }),
  makeSlot({ id: 'b', classId: 'c1', teacherId: 't2', roomId: 'r1', weekType: 'B', slotNumber: 3 }),
];
const ids = (list: { id: string }[]) => list.map((s) => s.id);

describe('visibleSlots', () => {
  it.each([
    ['every slot without week or entity', { viewType: 'CLASS', weekType: 'BOTH' }, ['both', 'a', 'b']],
    ['week A hides week B only', { viewType: 'CLASS', weekType: 'A' }, ['both', 'a']],
    ['a class keeps its own slots', { viewType: 'CLASS', entityId: 'c1', weekType: 'BOTH' }, ['both', 'b']],
    ['a teacher and a week together', { viewType: 'TEACHER', entityId: 't1', weekType: 'B' }, ['both']],
    ['a room', { viewType: 'ROOM', entityId: 'r2', weekType: 'BOTH' }, ['a']],
    [
      'the master view ignores the entity',
      { viewType: 'MASTER', entityId: 'c1', weekType: 'A' },
      ['both', 'a'],
    ],
  ] as const)('%s', (_name, view, expected) => {
    expect(ids(visibleSlots(slots, view))).toEqual(expected);
  });
});

describe('cell maps and marks', () => {
  it('shows the first slot of a cell and counts every slot in the master map', () => {
    const shared = [
      makeSlot({ id: 'first', classId: 'c1' }),
      makeSlot({ id: 'second', classId: 'c2' }),
      makeSlot({ id: 'tuesday', day: 'MARDI', slotNumber: 3 }),
    ];
    const cells = buildCellMap(shared);
    expect(cells.get('LUNDI-1')?.id).toBe('first');
    expect(cells.get('MARDI-3')?.id).toBe('tuesday');
    expect(ids(buildMasterCellMap(shared).get('LUNDI-1') ?? [])).toEqual(['first', 'second']);
  });

  it('marks both slots of a conflict and skips an empty second slot', () => {
    const marks = conflictMarks([
      { slot1Id: 'x', slot2Id: 'y' },
      { slot1Id: 'z', slot2Id: '' },
      { slot1Id: 'x', slot2Id: null },
    ]);
    expect([...marks].sort()).toEqual(['x', 'y', 'z']);
  });

  it('decides a drop: only an empty cell takes the card', () => {
    expect(dropMove('s1', { day: 'MARDI', slotNumber: 4, hasSlot: false })).toEqual({
      id: 's1',
      newDay: 'MARDI',
      newSlotNumber: 4,
    });
    expect(dropMove('s1', { day: 'MARDI', slotNumber: 4, hasSlot: true })).toBeNull();
    expect(dropMove('s1', undefined)).toBeNull();
  });

  // Two cells of 100 × 80 side by side, 4 px apart.
  const row = [
    ['LUNDI-1', { left: 0, top: 0, width: 100, height: 80 }],
    ['MARDI-1', { left: 104, top: 0, width: 100, height: 80 }],
  ] as const;
  it.each([
    { card: { left: 30, top: 10 }, target: 'LUNDI-1' },
    { card: { left: 60, top: 10 }, target: 'MARDI-1' },
    // As much over each: the first cell.
    { card: { left: 52, top: 0 }, target: 'LUNDI-1' },
    { card: { left: 250, top: 10 }, target: null },
    { card: { left: 0, top: 90 }, target: null },
  ])('a card of 100 × 80 let go at $card.left, $card.top lands on $target', ({ card, target }) => {
    expect(dropTargetAt({ ...card, width: 100, height: 80 }, row)).toBe(target);
  });
});

describe('master view', () => {
  it.each([
    [0, 10, 'text-gray-400', null],
    [2, 0, 'text-emerald-700', 'bg-emerald-500'],
    [1, 4, 'text-emerald-700', 'bg-emerald-500'],
    [2, 4, 'text-emerald-800', 'bg-emerald-600'],
    [3, 4, 'text-amber-800', 'bg-amber-500'],
    [9, 10, 'text-orange-800', 'bg-orange-500'],
    [4, 4, 'text-indigo-800', 'bg-indigo-500'],
    [5, 4, 'text-indigo-800', 'bg-indigo-500'],
  ])('%i of %i classes', (n, total, text, bar) => {
    const colors = getDensityColors(n, total);
    expect(colors.text).toBe(text);
    expect(colors.bar).toBe(bar);
  });

  it('fills the bar to the share of classes, empty without classes and full beyond them', () => {
    expect(densityPercent(2, 0)).toBe(0);
    expect(densityPercent(1, 3)).toBe(33);
    expect(densityPercent(5, 4)).toBe(100);
  });

  it('writes the captions and the occupied-classes line', () => {
    expect(masterCaption([])).toBe('');
    expect(masterCaption([{ subjectName: 'Physique' }])).toBe('Physique');
    expect(masterCaption([{ subjectName: null }])).toBe('cours');
    expect(masterCaption([{ subjectName: 'A' }, { subjectName: 'B' }])).toBe('cours');
    expect(occupiedClassesText(3, 12)).toBe('3/12 classes occupées');
    expect(occupiedClassesText(1, 12)).toBe('1/12 classe occupée');
  });

  it('places the popover under the cell, above it near the bottom, inside the margins', () => {
    const viewport = { width: 1280, height: 800 };
    expect(placePopover({ top: 100, bottom: 180, left: 400, width: 100 }, 2, viewport)).toEqual({
      top: 188,
      left: 290,
      height: 220,
    });
    // Near the bottom it opens above the cell.
    expect(placePopover({ top: 600, bottom: 680, left: 400, width: 100 }, 2, viewport).top).toBe(372);
    // Height is capped at 400; a top above the window becomes 12.
    const tall = placePopover({ top: 300, bottom: 380, left: 0, width: 100 }, 10, {
      width: 1280,
      height: 500,
    });
    expect(tall).toEqual({ top: 12, left: 12, height: 400 });
    expect(placePopover({ top: 0, bottom: 50, left: 1250, width: 30 }, 1, viewport).left).toBe(
      1280 - 320 - 12,
    );
  });
});

describe('legendEntries', () => {
  it('lists course subjects by first appearance, then other types but breaks and lunch', () => {
    const entries = legendEntries([
      makeSlot({ id: '1', type: 'EXAMEN', subjectCode: null }),
      makeSlot({ id: '2', subjectCode: 'FR', subjectName: 'Français' }),
      makeSlot({ id: '3', subjectCode: 'MATH', subjectName: null }),
      makeSlot({ id: '4', subjectCode: 'FR', subjectName: 'Français' }),
      makeSlot({ id: '5', type: 'PAUSE' }),
      makeSlot({ id: '6', type: 'DEJEUNER' }),
      makeSlot({ id: '7', type: 'EXAMEN' }),
    ]);
    expect(entries.map((e) => e.label)).toEqual(['Français', 'MATH', 'Examen']);
  });
});
