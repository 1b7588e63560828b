import {
  DndContext,
  DragOverlay,
  PointerSensor,
  useDroppable,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { Clock, Plus } from 'lucide-react';
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
  type ReactNode,
} from 'react';
import {
  buildCellMap,
  buildMasterCellMap,
  cellKey,
  conflictMarks,
  dropMove,
  dropTargetAt,
  placePopover,
  visibleSlots,
} from '../scheduleGridModel';
import { DAY_LABELS, DAY_SHORT_LABELS, getTodayDay, WEEK_DAYS } from '../scheduleModel';
import { useScheduleStore } from '../stores/scheduleStore';
import type { DayKey, ScheduleConflict, ScheduleSlot, TimeSlotRow, ViewType } from '../types/schedule';
import { MasterDensityCell, MasterSlotPopover, type MasterPopoverState } from './MasterView';
import { ScheduleLegend } from './ScheduleLegend';
import { DraggableSlotCard, SlotDragOverlay } from './SlotCard';

export const DRAG_ACTIVATION_DISTANCE = 8;

export interface ScheduleGridProps {
  viewType: ViewType;
  entityId?: string | null;
  entityName?: string | null;
  /** BOTH when no week is chosen. */
  weekType: string;
  readOnly: boolean;
  compact: boolean;
  slots: readonly ScheduleSlot[];
  conflicts: readonly ScheduleConflict[];
  rows: readonly TimeSlotRow[];
  classCount: number;
  onSlotClick: (slot: ScheduleSlot) => void;
  onSlotDoubleClick: (slot: ScheduleSlot) => void;
  onEmptyCellClick: (day: DayKey, slotNumber: number) => void;
  onDrop: (slotId: string, newDay: string, newSlotNumber: number) => void;
  onMasterDrillDown: (classId: string) => void;
}

interface CellData {
  day: DayKey;
  slotNumber: number;
  hasSlot: boolean;
}

function DayHeader({ day, isToday }: { day: DayKey; isToday: boolean }) {
  return (
    <div
      className={`flex items-center justify-center gap-1.5 rounded-lg py-2 text-sm ${
        isToday
          ? 'bg-indigo-600 font-bold text-white'
          : 'bg-gray-100 font-semibold text-gray-700 dark:bg-gray-800 dark:text-gray-200'
      }`}
      data-testid={`day-header-${day}`}
      data-today={isToday ? 'true' : undefined}
    >
      <span className="hidden lg:inline">{DAY_LABELS[day]}</span>
      <span className="lg:hidden">{DAY_SHORT_LABELS[day]}</span>
      {isToday && <span className="h-1.5 w-1.5 rounded-full bg-white" aria-hidden="true" />}
    </div>
  );
}

function TimeSlotHeader({ row, compact }: { row: TimeSlotRow; compact: boolean }) {
  return (
    <div className="flex flex-col items-center justify-center gap-0.5 rounded-lg bg-gray-50 p-1 text-center dark:bg-gray-800/60">
      <span className="flex h-5 w-5 items-center justify-center rounded-full bg-indigo-100 text-[10px] font-bold text-indigo-700 dark:bg-indigo-900/50 dark:text-indigo-200">
        {row.slotNumber}
      </span>
      <span className="text-xs font-semibold text-gray-700 dark:text-gray-200">{row.startTime}</span>
      <span className="text-[10px] text-gray-500">{row.endTime}</span>
      {!compact && <span className="text-[10px] text-gray-400">{row.label}</span>}
    </div>
  );
}

function EmptySlotCell({ hovered }: { hovered: boolean }) {
  return (
    <div className="flex h-full w-full items-center justify-center rounded-lg border border-dashed border-gray-200 dark:border-gray-700">
      {hovered && <Plus className="h-4 w-4 text-gray-400" aria-hidden="true" />}
    </div>
  );
}

function DroppableCell({
  day,
  slotNumber,
  hasSlot,
  dragging,
  className,
  onClick,
  onHover,
  children,
  emptyLabel,
}: CellData & {
  dragging: boolean;
  className: string;
  /** Names an empty cell, which then opens the new-slot editor from the keyboard too. */
  emptyLabel?: string;
  onClick: () => void;
  onHover: (key: string | null) => void;
  children: ReactNode;
}) {
  const id = cellKey(day, slotNumber);
  const { setNodeRef, isOver } = useDroppable({ id, data: { day, slotNumber, hasSlot } satisfies CellData });
  const dropLook =
    dragging && isOver
      ? hasSlot
        ? 'bg-red-50/60 dark:bg-red-900/20'
        : 'bg-indigo-50 outline-2 outline-dashed outline-indigo-400 dark:bg-indigo-950/30'
      : '';
  return (
    <div
      ref={setNodeRef}
      data-testid={`cell-${id}`}
      data-cell={id}
      className={`${className} ${dropLook}`}
      onClick={onClick}
      {...(emptyLabel && !hasSlot
        ? {
            role: 'button',
            tabIndex: 0,
            'aria-label': emptyLabel,
            onKeyDown: (event: KeyboardEvent) => {
              if (event.key !== 'Enter' && event.key !== ' ') return;
              event.preventDefault();
              onClick();
            },
          }
        : {})}
      onMouseEnter={() => onHover(id)}
      onMouseLeave={() => onHover(null)}
    >
      {children}
    </div>
  );
}

export function ScheduleGrid(props: ScheduleGridProps) {
  const { viewType, entityId, entityName, weekType, readOnly, compact, slots, conflicts, rows, classCount } =
    props;
  const showEmptySlots = useScheduleStore((s) => s.filters.showEmptySlots);
  const showConflicts = useScheduleStore((s) => s.filters.showConflicts);
  const selectedSlotIds = useScheduleStore((s) => s.selectedSlotIds);
  const toggleSlotSelection = useScheduleStore((s) => s.toggleSlotSelection);

  const [today] = useState(() => getTodayDay());
  const [hoveredCell, setHoveredCell] = useState<string | null>(null);
  const [dragged, setDragged] = useState<ScheduleSlot | null>(null);
  const [popover, setPopover] = useState<MasterPopoverState | null>(null);

  // Handlers are read through a ref so that memoised cards never hold stale ones.
  const handlers = useRef(props);
  useLayoutEffect(() => {
    handlers.current = props;
  });

  const isMaster = viewType === 'MASTER';
  const shown = useMemo(
    () => visibleSlots(slots, { viewType, entityId, weekType }),
    [slots, viewType, entityId, weekType],
  );
  const cells = useMemo(() => buildCellMap(shown), [shown]);
  const masterCells = useMemo(() => buildMasterCellMap(shown), [shown]);
  const marks = useMemo(() => conflictMarks(conflicts), [conflicts]);
  const selected = useMemo(() => new Set(selectedSlotIds), [selectedSlotIds]);

  const pointer = useSensor(PointerSensor, { activationConstraint: { distance: DRAG_ACTIVATION_DISTANCE } });
  const pointerSensors = useSensors(pointer);
  const noSensors = useSensors();

  const onCardClick = useCallback(
    (slot: ScheduleSlot, event: MouseEvent | KeyboardEvent) => {
      if (event.ctrlKey || event.metaKey) toggleSlotSelection(slot.id);
      else handlers.current.onSlotClick(slot);
    },
    [toggleSlotSelection],
  );
  const onCardDoubleClick = useCallback((slot: ScheduleSlot) => handlers.current.onSlotDoubleClick(slot), []);

  // Where the pointer was let go. The library's target is the one of its last drawing, which on a
  // busy machine can still be a cell the card passed over before the release.
  const gridRoot = useRef<HTMLDivElement>(null);
  const release = useRef<{ x: number; y: number } | null>(null);
  useEffect(() => {
    const note = (event: PointerEvent) => {
      release.current = { x: event.clientX, y: event.clientY };
    };
    window.addEventListener('pointerup', note, true);
    return () => window.removeEventListener('pointerup', note, true);
  }, []);

  /** The cell under the card where it was let go, read from the grid as it is laid out then. */
  const releasedOver = (event: DragEndEvent): CellData | null | undefined => {
    const at = release.current;
    const start = event.active.rect.current.initial;
    const { clientX, clientY } = event.activatorEvent as Partial<PointerEvent>;
    if (!at || !start || clientX === undefined || clientY === undefined || !gridRoot.current)
      return undefined;
    const card = {
      left: start.left + at.x - clientX,
      top: start.top + at.y - clientY,
      width: start.width,
      height: start.height,
    };
    const boxes: [string, DOMRect][] = [];
    for (const node of gridRoot.current.querySelectorAll<HTMLElement>('[data-cell]'))
      boxes.push([node.dataset.cell ?? '', node.getBoundingClientRect()]);
    const key = dropTargetAt(card, boxes);
    if (!key) return null;
    const dash = key.lastIndexOf('-');
    return {
      day: key.slice(0, dash) as DayKey,
      slotNumber: Number(key.slice(dash + 1)),
      hasSlot: cells.has(key),
    };
  };

  const onDragStart = (event: DragStartEvent) => {
    release.current = null;
    setDragged((event.active.data.current as { slot?: ScheduleSlot } | undefined)?.slot ?? null);
  };
  const onDragEnd = (event: DragEndEvent) => {
    setDragged(null);
    const released = releasedOver(event);
    const target = released === undefined ? (event.over?.data.current as CellData | undefined) : released;
    const move = dropMove(String(event.active.id), target ?? undefined);
    if (move) handlers.current.onDrop(move.id, move.newDay, move.newSlotNumber);
  };

  const openPopover = useCallback(
    (day: DayKey, row: TimeSlotRow) => (cellSlots: ScheduleSlot[], rect: DOMRect) => {
      const place = placePopover(rect, cellSlots.length, {
        width: window.innerWidth,
        height: window.innerHeight,
      });
      setPopover({ ...place, day, slotNumber: row.slotNumber, rowLabel: row.label, slots: cellSlots });
    },
    [],
  );
  // One opener per cell, kept across renders so that master cells stay memoised.
  const openers = useMemo(() => {
    const map = new Map<string, (s: ScheduleSlot[], r: DOMRect) => void>();
    for (const row of rows)
      for (const day of WEEK_DAYS) map.set(cellKey(day, row.slotNumber), openPopover(day, row));
    return map;
  }, [rows, openPopover]);
  const closePopover = useCallback(() => setPopover(null), []);
  const drillDown = useCallback((classId: string) => {
    setPopover(null);
    handlers.current.onMasterDrillDown(classId);
  }, []);

  const cellHeight = compact ? 'min-h-[60px]' : 'min-h-[80px]';

  return (
    <div ref={gridRoot} className="schedule-grid" data-testid="schedule-grid">
      {entityName && (
        <div className="mb-3 flex items-center gap-2">
          <h3 className="text-lg font-bold text-gray-900 dark:text-white">{entityName}</h3>
          {(weekType === 'A' || weekType === 'B') && (
            <span className="rounded-full bg-indigo-100 px-2 py-0.5 text-xs font-semibold text-indigo-700">
              Semaine {weekType}
            </span>
          )}
        </div>
      )}
      <DndContext
        sensors={isMaster ? noSensors : pointerSensors}
        onDragStart={onDragStart}
        onDragEnd={onDragEnd}
        onDragCancel={() => setDragged(null)}
      >
        <div className="overflow-x-auto">
          <div className="min-w-[800px]">
            <div className="sticky top-0 z-10 grid grid-cols-[80px_repeat(6,minmax(0,1fr))] gap-1 bg-white pb-1 dark:bg-gray-900">
              <div className="flex items-center justify-center text-gray-400">
                <Clock className="h-4 w-4" aria-hidden="true" />
              </div>
              {WEEK_DAYS.map((day) => (
                <DayHeader key={day} day={day} isToday={day === today} />
              ))}
            </div>
            {rows.map((row, index) => (
              <div
                key={row.slotNumber}
                className={`grid grid-cols-[80px_repeat(6,minmax(0,1fr))] gap-1 py-0.5 ${
                  index % 2 === 1 ? 'bg-gray-50/60 dark:bg-gray-800/20' : ''
                }`}
                data-testid={`row-${row.slotNumber}`}
              >
                <TimeSlotHeader row={row} compact={compact} />
                {WEEK_DAYS.map((day) => {
                  const key = cellKey(day, row.slotNumber);
                  const tint = day === today ? 'bg-indigo-50/40 dark:bg-indigo-950/20' : '';
                  if (isMaster)
                    return (
                      <div
                        key={key}
                        className={`${cellHeight} rounded-lg ${tint}`}
                        data-testid={`cell-${key}`}
                      >
                        <MasterDensityCell
                          slots={masterCells.get(key) ?? EMPTY}
                          totalClasses={classCount}
                          compact={compact}
                          isToday={day === today}
                          onOpen={openers.get(key)!}
                        />
                      </div>
                    );
                  const slot = cells.get(key);
                  return (
                    <DroppableCell
                      key={key}
                      day={day}
                      slotNumber={row.slotNumber}
                      hasSlot={Boolean(slot)}
                      dragging={dragged !== null}
                      className={`${cellHeight} rounded-lg ${tint} ${slot ? '' : 'cursor-pointer'}`}
                      onClick={() => {
                        if (!slot) handlers.current.onEmptyCellClick(day, row.slotNumber);
                      }}
                      onHover={setHoveredCell}
                      emptyLabel={
                        readOnly
                          ? undefined
                          : `Nouveau créneau : ${DAY_LABELS[day]}, ${row.startTime} - ${row.endTime}`
                      }
                    >
                      {slot ? (
                        <DraggableSlotCard
                          slot={slot}
                          compact={compact}
                          readOnly={readOnly}
                          selected={selected.has(slot.id)}
                          hasConflict={marks.has(slot.id)}
                          showConflicts={showConflicts}
                          onClick={onCardClick}
                          onDoubleClick={onCardDoubleClick}
                        />
                      ) : showEmptySlots ? (
                        <EmptySlotCell hovered={hoveredCell === key} />
                      ) : null}
                    </DroppableCell>
                  );
                })}
              </div>
            ))}
          </div>
        </div>
        <DragOverlay dropAnimation={null}>
          {dragged ? <SlotDragOverlay slot={dragged} compact={compact} /> : null}
        </DragOverlay>
      </DndContext>
      <ScheduleLegend slots={shown} />
      {isMaster && popover && (
        <MasterSlotPopover
          state={popover}
          totalClasses={classCount}
          onClose={closePopover}
          onDrillDown={drillDown}
        />
      )}
    </div>
  );
}

const EMPTY: ScheduleSlot[] = [];
