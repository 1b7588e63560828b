import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_SCHEDULE_FILTERS, DEFAULT_TIME_SLOTS } from '../scheduleModel';
import { useScheduleStore } from '../stores/scheduleStore';
import { makeConflict, makeSlot } from '../test/fixtures';
import { ScheduleGrid, type ScheduleGridProps } from './ScheduleGrid';

function renderGrid(props: Partial<ScheduleGridProps>) {
  const all: ScheduleGridProps = {
    viewType: 'CLASS',
    weekType: 'BOTH',
    readOnly: false,
    compact: false,
    slots: [],
    conflicts: [],
    rows: [...DEFAULT_TIME_SLOTS],
    classCount: 0,
    onSlotClick: vi.fn(),
    onSlotDoubleClick: vi.fn(),
    onEmptyCellClick: vi.fn(),
    onDrop: vi.fn(),
    onMasterDrillDown: vi.fn(),
    ...props,
  };
  render(<ScheduleGrid {...all} />);
  return all;
}

describe('ScheduleGrid', () => {
  beforeEach(() => {
    useScheduleStore.setState({ filters: { ...DEFAULT_SCHEDULE_FILTERS }, selectedSlotIds: [] });
  });

  it('shows one card per cell, marks conflicts, and routes presses', () => {
    const props = renderGrid({
      slots: [
        makeSlot({ id: 'first', className: '7EB A', subjectName: 'Physique' }),
        makeSlot({ id: 'hidden', className: '8EB A' }),
        makeSlot({ id: 'locked', day: 'MARDI', isLocked: true, weekType: 'A', status: 'ANNULE' }),
      ],
      conflicts: [makeConflict({ id: 'k', slot1Id: 'locked' })],
    });
    const monday = screen.getByTestId('cell-LUNDI-1');
    expect(within(monday).getAllByTestId('slot-card-content')).toHaveLength(1);
    expect(monday).toHaveTextContent('Physique');
    const locked = screen.getByTestId('slot-card-locked');
    expect(within(locked).getByLabelText('Conflit')).toBeInTheDocument();
    expect(within(locked).getByLabelText('Verrouillé')).toBeInTheDocument();
    expect(locked).toHaveTextContent('ANNULE');
    expect(locked.className).toContain('cursor-not-allowed');

    fireEvent.click(screen.getByTestId('slot-card-first'));
    expect(props.onSlotClick).toHaveBeenCalledWith(expect.objectContaining({ id: 'first' }));
    fireEvent.click(screen.getByTestId('slot-card-first'), { ctrlKey: true });
    expect(useScheduleStore.getState().selectedSlotIds).toEqual(['first']);
    expect(props.onSlotClick).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByTestId('cell-SAMEDI-8'));
    expect(props.onEmptyCellClick).toHaveBeenCalledWith('SAMEDI', 8);
  });

  it('opens a card and an empty cell from the keyboard, and names the empty cell', () => {
    const props = renderGrid({ slots: [makeSlot({ id: 'first' })] });
    const card = screen.getByTestId('slot-card-first');
    fireEvent.keyDown(card, { key: 'Enter' });
    expect(props.onSlotClick).toHaveBeenCalledWith(expect.objectContaining({ id: 'first' }));
    // The cell of a card is no button of its own: the card is.
    expect(screen.getByTestId('cell-LUNDI-1')).not.toHaveAttribute('role');
    const empty = screen.getByRole('button', { name: 'Nouveau créneau : Samedi, 16:00 - 16:50' });
    fireEvent.keyDown(empty, { key: ' ' });
    expect(props.onEmptyCellClick).toHaveBeenCalledWith('SAMEDI', 8);
    fireEvent.keyDown(empty, { key: 'a' });
    expect(props.onEmptyCellClick).toHaveBeenCalledTimes(1);
  });

  it('hides the conflict marks when conflicts are switched off', () => {
    useScheduleStore.getState().setFilters({ showConflicts: false });
    renderGrid({ slots: [makeSlot({ id: 'x' })], conflicts: [makeConflict({ id: 'k', slot1Id: 'x' })] });
    expect(within(screen.getByTestId('slot-card-x')).queryByLabelText('Conflit')).toBeNull();
  });

  it('counts slots per cell in the master view and drills down from the popover', () => {
    const props = renderGrid({
      viewType: 'MASTER',
      slots: [
        makeSlot({ id: 'a', classId: 'c1', className: '7EB A', subjectCode: 'MATH' }),
        makeSlot({ id: 'b', classId: null, className: null, subjectName: null, subjectCode: null }),
      ],
      classCount: 0,
    });
    const cell = within(screen.getByTestId('cell-LUNDI-1')).getByTestId('master-cell');
    expect(cell).toHaveTextContent('2/0');
    expect(cell).toHaveTextContent('cours');
    expect(cell.className).toContain('bg-emerald-50');
    expect(within(cell).getByTestId('master-bar')).toHaveStyle({ width: '0%' });
    fireEvent.click(cell);
    const popover = screen.getByTestId('master-popover');
    expect(popover).toHaveTextContent('Lundi — 1ère heure');
    expect(popover).toHaveTextContent('2/0 classes occupées');
    const rows = within(popover).getAllByTestId('master-popover-row');
    expect(rows[1]).toHaveTextContent('Classe');
    expect(rows[1]).toBeDisabled();
    fireEvent.click(rows[0]);
    expect(props.onMasterDrillDown).toHaveBeenCalledWith('c1');
    expect(screen.queryByTestId('master-popover')).toBeNull();
  });

  it('closes the popover on Escape and leaves empty master cells inert', () => {
    renderGrid({ viewType: 'MASTER', slots: [makeSlot({ id: 'a' })], classCount: 4 });
    expect(within(screen.getByTestId('cell-MARDI-2')).getByTestId('master-cell').tagName).toBe('DIV');
    fireEvent.click(within(screen.getByTestId('cell-LUNDI-1')).getByTestId('master-cell'));
    expect(screen.getByTestId('master-popover')).toHaveTextContent('1/4 classe occupée');
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByTestId('master-popover')).toBeNull();
  });
});
