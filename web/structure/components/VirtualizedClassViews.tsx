import { Pencil } from 'lucide-react';
import { memo, useRef } from 'react';
import {
  FixedSizeGrid,
  FixedSizeList,
  type GridChildComponentProps,
  type GridOnScrollProps,
  type ListChildComponentProps,
  type ListOnScrollProps,
} from 'react-window';
import { CYCLE_LABELS, formatClassDisplay } from '../../app/domain/formatClassDisplay';
import { studentCount } from '../stores/useClassStore';
import type { SchoolClass } from '../types/classes';
import { ClassCard, type ClassActions, type SectionLookup } from './ClassCard';
import {
  GAP,
  LIST_HEADER,
  LIST_ROW,
  LOAD_AHEAD_PX,
  columnsFor,
  insetCell,
  useContainerSize,
} from './virtualLayout';
import { useOpenAt } from '../../app/components/PlainGridPlace';

const ROW_HEIGHT = 240 + GAP;
const MIN_HEIGHT = 400;

function containerHeight(): number {
  return Math.max(MIN_HEIGHT, window.innerHeight - 400);
}

interface VirtualViewProps extends ClassActions {
  classes: SchoolClass[];
  sections: SectionLookup;
  onNearEnd: () => void;
  /** The class to open the view on (read once, when it first draws); the first by default. */
  startAt?: () => number;
}

interface GridData extends ClassActions {
  classes: SchoolClass[];
  columns: number;
  sections: SectionLookup;
}

export const VirtualizedGridCell = memo(function VirtualizedGridCell({
  columnIndex,
  rowIndex,
  style,
  data,
}: GridChildComponentProps<GridData>) {
  const index = rowIndex * data.columns + columnIndex;
  const c = data.classes[index];
  if (!c) return null;
  return (
    <div style={insetCell(style)}>
      <ClassCard
        classData={c}
        index={index}
        sections={data.sections}
        onView={data.onView}
        onEdit={data.onEdit}
        onDelete={data.onDelete}
        animate={false}
      />
    </div>
  );
});

export function VirtualizedClassGrid({
  classes,
  sections,
  onView,
  onEdit,
  onDelete,
  onNearEnd,
  startAt,
}: VirtualViewProps) {
  const { ref, size } = useContainerSize({ width: 1200, height: 600 }, MIN_HEIGHT);
  const columns = columnsFor(size.width);
  const grid = useRef<FixedSizeGrid<GridData>>(null);
  useOpenAt(startAt, ref, (index) =>
    grid.current?.scrollToItem({ rowIndex: Math.floor(index / columns), align: 'start' }),
  );
  const columnWidth = (size.width - GAP) / columns;
  const rows = Math.ceil(classes.length / columns);
  const height = size.height;

  const onScroll = ({ scrollTop, verticalScrollDirection }: GridOnScrollProps) => {
    if (verticalScrollDirection === 'forward' && scrollTop + height + LOAD_AHEAD_PX >= rows * ROW_HEIGHT)
      onNearEnd();
  };

  return (
    <div ref={ref} style={{ height: containerHeight(), width: '100%' }} data-testid="virtualized-class-grid">
      <FixedSizeGrid<GridData>
        ref={grid}
        columnCount={columns}
        columnWidth={columnWidth}
        rowCount={rows}
        rowHeight={ROW_HEIGHT}
        width={size.width}
        height={height}
        itemData={{ classes, columns, sections, onView, onEdit, onDelete }}
        onScroll={onScroll}
        className="premium-scrollbar"
      >
        {VirtualizedGridCell}
      </FixedSizeGrid>
    </div>
  );
}

interface ListData extends ClassActions {
  classes: SchoolClass[];
}

export const VirtualizedListRow = memo(function VirtualizedListRow({
  index,
  style,
  data,
}: ListChildComponentProps<ListData>) {
  const c = data.classes[index];
  if (!c) return null;
  return (
    <div
      style={style}
      role="row"
      onClick={() => data.onView(c)}
      data-testid="class-row"
      className="grid cursor-pointer grid-cols-6 items-center gap-2 border-b border-gray-100 px-4 text-sm hover:bg-gray-50 dark:border-gray-700 dark:hover:bg-gray-800"
    >
      <div className="min-w-0">
        <div className="truncate font-medium text-gray-900 dark:text-white">{formatClassDisplay(c)}</div>
        <div className="truncate text-xs text-gray-500">{c.code}</div>
      </div>
      <div className="text-gray-700 dark:text-gray-300">{CYCLE_LABELS[c.cycle] ?? c.cycle}</div>
      <div className="text-gray-700 dark:text-gray-300">
        {studentCount(c)} / {c.effectifMax}
      </div>
      <div className="text-gray-700 dark:text-gray-300">{c._count?.classSubjects ?? 0}</div>
      <div className="truncate text-gray-700 dark:text-gray-300">
        {c.titulaire ? `${c.titulaire.firstName} ${c.titulaire.lastName}` : 'Non assigné'}
      </div>
      <div>
        <button
          type="button"
          aria-label="Modifier"
          onClick={(event) => {
            event.stopPropagation();
            data.onEdit(c);
          }}
          className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
        >
          <Pencil className="h-4 w-4" aria-hidden="true" />
        </button>
      </div>
    </div>
  );
});

export function VirtualizedClassList({
  classes,
  onView,
  onEdit,
  onDelete,
  onNearEnd,
  startAt,
}: VirtualViewProps) {
  const { ref, size } = useContainerSize({ width: 800, height: 500 }, MIN_HEIGHT);
  const list = useRef<FixedSizeList<ListData>>(null);
  useOpenAt(startAt, ref, (index) => list.current?.scrollToItem(index, 'start'));
  const listHeight = Math.max(300, size.height - LIST_HEADER);

  const onScroll = ({ scrollOffset, scrollDirection }: ListOnScrollProps) => {
    if (
      scrollDirection === 'forward' &&
      scrollOffset + listHeight + LOAD_AHEAD_PX >= classes.length * LIST_ROW
    )
      onNearEnd();
  };

  return (
    <div
      ref={ref}
      style={{ height: containerHeight(), width: '100%' }}
      data-testid="virtualized-class-list"
      className="overflow-hidden rounded-xl border border-gray-200 bg-white dark:border-gray-700 dark:bg-gray-900"
    >
      <div
        role="row"
        style={{ height: LIST_HEADER }}
        className="grid grid-cols-6 items-center gap-2 border-b border-gray-200 bg-gray-50 px-4 text-xs font-semibold text-gray-600 uppercase dark:border-gray-700 dark:bg-gray-800 dark:text-gray-300"
      >
        <div>Classe</div>
        <div>Cycle</div>
        <div>Effectif</div>
        <div>Matières</div>
        <div>Titulaire</div>
        <div>Actions</div>
      </div>
      <FixedSizeList<ListData>
        ref={list}
        height={listHeight}
        width={size.width}
        itemCount={classes.length}
        itemSize={LIST_ROW}
        itemData={{ classes, onView, onEdit, onDelete }}
        onScroll={onScroll}
        className="premium-scrollbar"
      >
        {VirtualizedListRow}
      </FixedSizeList>
    </div>
  );
}
