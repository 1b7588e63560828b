import { ChevronRight, X } from 'lucide-react';
import { memo, useEffect, useRef } from 'react';
import { usePopoverFocus } from '../../../app/hooks/usePopoverFocus';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import {
  densityPercent,
  getDensityColors,
  masterCaption,
  occupiedClassesText,
  POPOVER_WIDTH,
} from '../scheduleGridModel';
import { dayLabel, getSlotColors } from '../scheduleModel';
import type { ScheduleSlot } from '../types/schedule';

export interface MasterDensityCellProps {
  slots: ScheduleSlot[];
  totalClasses: number;
  compact: boolean;
  isToday: boolean;
  onOpen: (slots: ScheduleSlot[], rect: DOMRect) => void;
}

function sameSlots(a: ScheduleSlot[], b: ScheduleSlot[]) {
  return a.length === b.length && a.every((slot, i) => slot === b[i]);
}

function MasterDensityCellView({ slots, totalClasses, compact, isToday, onOpen }: MasterDensityCellProps) {
  const n = slots.length;
  const colors = getDensityColors(n, totalClasses);
  const caption = compact ? '' : masterCaption(slots);
  const body = (
    <>
      <div className={`font-bold ${colors.text}`}>
        <span className={compact ? 'text-lg' : 'text-2xl'}>{n}</span>
        <span className="text-xs font-medium">/{totalClasses}</span>
      </div>
      {caption && <div className={`truncate text-[11px] ${colors.text}`}>{caption}</div>}
      {colors.bar && (
        <div className="absolute inset-x-0 bottom-0 h-1 bg-black/5">
          <div
            className={`h-full ${colors.bar}`}
            style={{ width: `${densityPercent(n, totalClasses)}%` }}
            data-testid="master-bar"
          />
        </div>
      )}
    </>
  );
  const base = `relative flex h-full w-full flex-col items-center justify-center overflow-hidden rounded-lg p-1 ${colors.bg}`;
  if (colors.empty)
    return (
      <div className={base} data-testid="master-cell">
        {body}
      </div>
    );
  return (
    <button
      type="button"
      className={`${base} cursor-pointer transition hover:brightness-95 ${isToday ? 'ring-1 ring-indigo-300' : ''}`}
      data-testid="master-cell"
      onClick={(event) => onOpen(slots, event.currentTarget.getBoundingClientRect())}
    >
      {body}
    </button>
  );
}

export const MasterDensityCell = memo(
  MasterDensityCellView,
  (a, b) =>
    sameSlots(a.slots, b.slots) &&
    a.totalClasses === b.totalClasses &&
    a.compact === b.compact &&
    a.isToday === b.isToday &&
    a.onOpen === b.onOpen,
);

export interface MasterPopoverState {
  top: number;
  left: number;
  height: number;
  day: string;
  slotNumber: number;
  rowLabel: string;
  slots: ScheduleSlot[];
}

function MasterPopoverRow({
  slot,
  onDrillDown,
}: {
  slot: ScheduleSlot;
  onDrillDown: (classId: string) => void;
}) {
  const colors = getSlotColors(slot);
  const classId = slot.classId;
  const subject = `${slot.subjectName || 'Cours'}${slot.subjectCode ? ` (${slot.subjectCode})` : ''}`;
  return (
    <button
      type="button"
      disabled={!classId}
      onClick={() => classId && onDrillDown(classId)}
      className="flex w-full items-stretch gap-2 rounded-lg border border-gray-100 p-2 text-left hover:bg-gray-50 disabled:cursor-default dark:border-gray-800 dark:hover:bg-gray-800"
      data-testid="master-popover-row"
    >
      <span className={`w-1 shrink-0 rounded ${colors.accent}`} aria-hidden="true" />
      <span className="min-w-0 flex-1">
        <span className="block truncate text-sm font-semibold text-gray-900 dark:text-white">
          {slot.className ? replaceLevelIds(slot.className) : 'Classe'}
        </span>
        <span className="block truncate text-xs text-gray-600 dark:text-gray-300">{subject}</span>
        {slot.teacherName && <span className="block truncate text-xs text-gray-500">{slot.teacherName}</span>}
        {slot.roomName && <span className="block truncate text-xs text-gray-500">{slot.roomName}</span>}
      </span>
      {classId && <ChevronRight className="h-4 w-4 self-center text-gray-400" aria-hidden="true" />}
    </button>
  );
}

export function MasterSlotPopover({
  state,
  totalClasses,
  onClose,
  onDrillDown,
}: {
  state: MasterPopoverState;
  totalClasses: number;
  onClose: () => void;
  onDrillDown: (classId: string) => void;
}) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onPointer = (event: PointerEvent | MouseEvent) => {
      if (ref.current && !ref.current.contains(event.target as Node)) onClose();
    };
    document.addEventListener('mousedown', onPointer);
    return () => document.removeEventListener('mousedown', onPointer);
  }, [onClose]);
  // Drawn after the whole grid: the focus goes into it, then back to the cell that opened it.
  usePopoverFocus(true, ref, onClose);
  return (
    <div
      ref={ref}
      role="dialog"
      tabIndex={-1}
      aria-label={`${dayLabel(state.day)} — ${state.rowLabel}`}
      className="fixed z-50 overflow-hidden rounded-xl border border-gray-200 bg-white shadow-2xl dark:border-gray-700 dark:bg-gray-900"
      style={{ top: state.top, left: state.left, width: POPOVER_WIDTH }}
      data-testid="master-popover"
    >
      <div className="flex items-start justify-between border-b border-gray-100 px-4 py-3 dark:border-gray-800">
        <div>
          <div className="text-sm font-bold text-gray-900 dark:text-white">
            {dayLabel(state.day)} — {state.rowLabel}
          </div>
          <div className="text-xs text-gray-500">{occupiedClassesText(state.slots.length, totalClasses)}</div>
        </div>
        <button
          type="button"
          onClick={onClose}
          aria-label="Fermer"
          className="rounded p-1 text-gray-400 hover:bg-gray-100 dark:hover:bg-gray-800"
        >
          <X className="h-4 w-4" aria-hidden="true" />
        </button>
      </div>
      <div className="premium-scrollbar max-h-[320px] space-y-1 overflow-y-auto p-2">
        {state.slots.map((slot) => (
          <MasterPopoverRow key={slot.id} slot={slot} onDrillDown={onDrillDown} />
        ))}
      </div>
    </div>
  );
}
