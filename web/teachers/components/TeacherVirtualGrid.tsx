import { LoaderCircle } from 'lucide-react';
import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import {
  areEqual,
  FixedSizeGrid,
  type GridChildComponentProps,
  type GridOnItemsRenderedProps,
} from 'react-window';
import type { TeacherRecord } from '../model/teacher';
import { TeacherCard, type TeacherCardProps } from './TeacherCard';
import { GRID_GAP, virtualGridLayout } from './virtualGridLayout';

export interface TeacherVirtualGridProps {
  teachers: TeacherRecord[];
  selectedIds: readonly string[];
  hasMore: boolean;
  isLoadingMore: boolean;
  onLoadMore: () => void;
  /** The teacher to open the grid on (read when the grid first draws); the first by default. */
  startAt?: () => number;
  cardProps: Omit<TeacherCardProps, 'teacher' | 'isSelected'>;
}

interface CellData {
  teachers: TeacherRecord[];
  columns: number;
  selected: ReadonlySet<string>;
  cardProps: TeacherVirtualGridProps['cardProps'];
}

// Memoised: the grid draws its cells again at every scroll event, most of them unchanged.
const Cell = memo(function Cell({ rowIndex, columnIndex, style, data }: GridChildComponentProps<CellData>) {
  const teacher = data.teachers[rowIndex * data.columns + columnIndex];
  if (!teacher) return null;
  const box: CSSProperties = {
    ...style,
    left: Number(style.left) + GRID_GAP / 2,
    top: Number(style.top) + GRID_GAP / 2,
    width: Number(style.width) - GRID_GAP,
    height: Number(style.height) - GRID_GAP,
  };
  return (
    <div style={box}>
      <TeacherCard teacher={teacher} isSelected={data.selected.has(teacher.id)} {...data.cardProps} />
    </div>
  );
}, areEqual);

export default function TeacherVirtualGrid({
  teachers,
  selectedIds,
  hasMore,
  isLoadingMore,
  onLoadMore,
  startAt,
  cardProps,
}: TeacherVirtualGridProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<{ width?: number; height?: number }>({});

  useEffect(() => {
    const el = containerRef.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(([entry]) => {
      setSize({ width: entry.contentRect.width, height: entry.contentRect.height });
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  // Where the container can be observed, the cells wait for its first observation: the
  // switch from the plain grid then takes two frames (the plain cards gone, then the
  // cells drawn once at the observed width) instead of drawing the cells twice in one.
  const awaitingSize = size.width === undefined && typeof ResizeObserver !== 'undefined';
  const layout = virtualGridLayout(size.width, size.height, teachers.length, hasMore);
  const lastDataRow = Math.ceil(teachers.length / layout.columns);
  const itemData = useMemo<CellData>(
    () => ({ teachers, columns: layout.columns, selected: new Set(selectedIds), cardProps }),
    [teachers, layout.columns, selectedIds, cardProps],
  );
  // Where the grid opens, read once before its cells are first drawn (after the commit that
  // replaced the plain grid, which is when the place the user had reached is known).
  const [startRow, setStartRow] = useState<number | null>(null);
  const columns = layout.columns;
  useLayoutEffect(() => {
    if (awaitingSize || startRow !== null) return;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- known only once the plain grid is gone
    setStartRow(Math.floor((startAt?.() ?? 0) / columns));
  }, [awaitingSize, startRow, startAt, columns]);
  useEffect(() => {
    // The page above shrank to the grid's height: the grid, opened on the user's card, is put in sight.
    if (startRow) containerRef.current?.scrollIntoView({ block: 'nearest' });
  }, [startRow]);
  const onItemsRendered = ({ visibleRowStopIndex }: GridOnItemsRenderedProps) => {
    // The reserved row after the cards asks for the next page.
    if (hasMore && !isLoadingMore && visibleRowStopIndex >= lastDataRow) onLoadMore();
  };

  return (
    <div ref={containerRef} className="h-[70vh] w-full" data-testid="teacher-virtual-grid">
      {startRow !== null && (
        <FixedSizeGrid<CellData>
          initialScrollTop={startRow * layout.rowHeight}
          columnCount={layout.columns}
          columnWidth={layout.columnWidth}
          rowCount={layout.rows}
          rowHeight={layout.rowHeight}
          width={layout.width}
          height={layout.height}
          style={{ overflowX: 'hidden' }}
          itemData={itemData}
          onItemsRendered={onItemsRendered}
        >
          {Cell}
        </FixedSizeGrid>
      )}
      {isLoadingMore && (
        <div className="flex items-center justify-center gap-2 py-4 text-sm text-gray-500">
          <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
          Chargement...
        </div>
      )}
    </div>
  );
}
