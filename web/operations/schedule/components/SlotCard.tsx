import { useDraggable } from '@dnd-kit/core';
import { AlertTriangle, BookOpen, Lock, MapPin, User } from 'lucide-react';
import { memo, type KeyboardEvent, type MouseEvent } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import { getSlotColors, slotTypeLabel } from '../scheduleModel';
import type { ScheduleSlot } from '../types/schedule';

const STATUS_BADGE: Record<string, string> = {
  ANNULE: 'bg-red-600 text-white',
  REMPLACE: 'bg-orange-600 text-white',
  REPORTE: 'bg-yellow-400 text-yellow-950',
};

export interface SlotCardContentProps {
  slot: ScheduleSlot;
  compact?: boolean;
  hasConflict?: boolean;
  showConflicts?: boolean;
}

/** What a card shows; the grid's cards and the drag overlay both draw it. */
export function SlotCardContent({
  slot,
  compact = false,
  hasConflict = false,
  showConflicts = true,
}: SlotCardContentProps) {
  const colors = getSlotColors(slot);
  const isCourse = slot.type === 'COURS';
  const title = isCourse ? slot.subjectName || 'Cours' : slotTypeLabel(slot.type);
  const cancelled = slot.status === 'ANNULE';
  const conflictShown = hasConflict && showConflicts;
  const status = slot.status && slot.status !== 'ACTIF' ? slot.status : null;
  return (
    <div
      className={`relative flex h-full w-full overflow-hidden rounded-lg border ${colors.bg} ${colors.text} ${colors.border}`}
      data-testid="slot-card-content"
    >
      <span className={`w-[3px] shrink-0 ${colors.accent}`} aria-hidden="true" />
      <div className={`min-w-0 flex-1 ${compact ? 'p-1' : 'p-2'}`}>
        <div className="absolute right-1 top-1 flex items-center gap-0.5">
          {slot.isLocked && <Lock className="h-3 w-3" aria-label="Verrouillé" />}
          {conflictShown && <AlertTriangle className="h-3 w-3 text-red-500" aria-label="Conflit" />}
          {(slot.weekType === 'A' || slot.weekType === 'B') && (
            <span className="rounded bg-white/70 px-1 text-[10px] font-bold text-gray-700">
              {slot.weekType}
            </span>
          )}
        </div>
        {/* A cancelled lesson is dimmed as far as its text stays readable; its badge is not dimmed. */}
        <div className={cancelled ? 'opacity-80' : undefined}>
          <div className={`flex items-center gap-1 pr-8 font-semibold ${compact ? 'text-xs' : 'text-sm'}`}>
            <span className={`truncate ${cancelled ? 'line-through' : ''}`}>{title}</span>
            {!compact && slot.subjectCode && (
              <span className="shrink-0 rounded bg-black/5 px-1 text-[10px] font-medium dark:bg-white/10">
                {slot.subjectCode}
              </span>
            )}
          </div>
          {isCourse && slot.teacherName && (
            <div className={`flex items-center gap-1 truncate ${compact ? 'text-[10px]' : 'text-xs'}`}>
              <User className="h-3 w-3 shrink-0" aria-hidden="true" />
              <span className={`truncate ${cancelled ? 'line-through' : ''}`}>{slot.teacherName}</span>
            </div>
          )}
          {!compact && slot.roomName && (
            <div className="flex items-center gap-1 truncate text-xs">
              <MapPin className="h-3 w-3 shrink-0" aria-hidden="true" />
              <span className={`truncate ${cancelled ? 'line-through' : ''}`}>{slot.roomName}</span>
            </div>
          )}
          {slot.className && (
            <div className={`flex items-center gap-1 truncate ${compact ? 'text-[10px]' : 'text-xs'}`}>
              <BookOpen className="h-3 w-3 shrink-0" aria-hidden="true" />
              <span className={`truncate ${cancelled ? 'line-through' : ''}`}>
                {replaceLevelIds(slot.className)}
              </span>
            </div>
          )}
        </div>
        {status && (
          <span
            className={`mt-0.5 inline-block rounded px-1 text-[10px] font-bold ${STATUS_BADGE[status] ?? 'bg-transparent'}`}
          >
            {status}
          </span>
        )}
      </div>
    </div>
  );
}

export interface DraggableSlotCardProps {
  slot: ScheduleSlot;
  compact: boolean;
  readOnly: boolean;
  selected: boolean;
  hasConflict: boolean;
  showConflicts: boolean;
  onClick: (slot: ScheduleSlot, event: MouseEvent | KeyboardEvent) => void;
  onDoubleClick: (slot: ScheduleSlot) => void;
}

function DraggableSlotCardView({
  slot,
  compact,
  readOnly,
  selected,
  hasConflict,
  showConflicts,
  onClick,
  onDoubleClick,
}: DraggableSlotCardProps) {
  const disabled = Boolean(slot.isLocked) || readOnly;
  const { attributes, listeners, setNodeRef, isDragging } = useDraggable({
    id: slot.id,
    data: { slot },
    disabled,
  });
  const ring = selected
    ? 'ring-2 ring-indigo-500'
    : hasConflict && showConflicts
      ? 'ring-2 ring-red-500'
      : '';
  const dragging = isDragging ? 'opacity-40 scale-95 outline-2 outline-dashed outline-indigo-500' : '';
  const pointer = slot.isLocked ? 'cursor-not-allowed' : disabled ? '' : 'cursor-grab hover:-translate-y-0.5';
  return (
    <div
      ref={setNodeRef}
      {...attributes}
      {...listeners}
      role="button"
      tabIndex={0}
      // A locked card cannot move but still opens the editor.
      aria-disabled={readOnly}
      data-testid={`slot-card-${slot.id}`}
      data-slot-id={slot.id}
      className={`relative h-full rounded-lg transition-transform ${ring} ${dragging} ${pointer}`}
      onClick={(event) => {
        event.stopPropagation();
        onClick(slot, event);
      }}
      onDoubleClick={(event) => {
        event.stopPropagation();
        onDoubleClick(slot);
      }}
      // From the keyboard the card opens its editor, as a press does.
      onKeyDown={(event) => {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        event.stopPropagation();
        onClick(slot, event);
      }}
      onContextMenu={(event) => event.preventDefault()}
    >
      <SlotCardContent
        slot={slot}
        compact={compact}
        hasConflict={hasConflict}
        showConflicts={showConflicts}
      />
      {/* The conflict ring pulses, not the card: its text stays readable. */}
      {!selected && hasConflict && showConflicts && (
        <span
          aria-hidden="true"
          className="pointer-events-none absolute inset-0 animate-pulse rounded-lg ring-2 ring-red-500"
        />
      )}
    </div>
  );
}

// A card redraws only when its slot's id or updatedAt, its marks or the display flags change.
export const DraggableSlotCard = memo(
  DraggableSlotCardView,
  (a, b) =>
    a.slot.id === b.slot.id &&
    a.slot.updatedAt === b.slot.updatedAt &&
    a.selected === b.selected &&
    a.hasConflict === b.hasConflict &&
    a.showConflicts === b.showConflicts &&
    a.compact === b.compact &&
    a.readOnly === b.readOnly,
);

/** The copy of a card that follows the pointer while it is dragged. */
export function SlotDragOverlay({ slot, compact }: { slot: ScheduleSlot; compact: boolean }) {
  return (
    <div className="rotate-1 scale-105 rounded-lg shadow-2xl" data-testid="slot-drag-overlay">
      <SlotCardContent slot={slot} compact={compact} />
    </div>
  );
}
