import { Check, Pencil, Trash2, Users } from 'lucide-react';
import { memo, useRef } from 'react';
import {
  FixedSizeGrid,
  FixedSizeList,
  type GridChildComponentProps,
  type GridOnScrollProps,
  type ListChildComponentProps,
  type ListOnScrollProps,
} from 'react-window';
import {
  GAP,
  LIST_HEADER,
  LIST_ROW,
  LOAD_AHEAD_PX,
  columnsFor,
  insetCell,
  useContainerSize,
} from '../../components/virtualLayout';
import { useOpenAt } from '../../../app/components/PlainGridPlace';
import type { Subject } from '../../types/classes';
import { SubjectCard, typeBadge } from './SubjectCard';

const ROW_HEIGHT = 280 + GAP;

/** min(800, max(400, window inner height − 300)) */
function viewHeight(): number {
  return Math.min(800, Math.max(400, window.innerHeight - 300));
}

export interface SubjectViewActions {
  onToggle: (id: string) => void;
  onEdit: (s: Subject) => void;
  onAssign: (s: Subject) => void;
  onDelete: (s: Subject) => void;
}

interface ViewProps extends SubjectViewActions {
  subjects: Subject[];
  selectedIds: string[];
  sectionCount: number;
  sectionLabel: (id: string) => string;
  hasMore: boolean;
  loadingMore: boolean;
  onNearEnd: () => void;
  /** The subject to open the view on (read once, when it first draws); the first by default. */
  startAt?: () => number;
}

interface GridData extends SubjectViewActions {
  subjects: Subject[];
  columns: number;
  selectedIds: string[];
  sectionCount: number;
  sectionLabel: (id: string) => string;
}

const GridCell = memo(function GridCell({
  columnIndex,
  rowIndex,
  style,
  data,
}: GridChildComponentProps<GridData>) {
  const subject = data.subjects[rowIndex * data.columns + columnIndex];
  if (!subject) return null;
  return (
    <div style={insetCell(style)}>
      <SubjectCard
        subject={subject}
        selected={data.selectedIds.includes(subject.id)}
        sectionCount={data.sectionCount}
        sectionLabel={data.sectionLabel}
        onToggle={data.onToggle}
        onEdit={data.onEdit}
        onAssign={data.onAssign}
        onDelete={data.onDelete}
      />
    </div>
  );
});

/** Until the width is measured: 1200 px, 4 columns (the width alone would give 3). */
const UNMEASURED = { width: 1200, height: 0 };
const UNMEASURED_COLUMNS = 4;

export function VirtualizedSubjectGrid(props: ViewProps) {
  const { subjects, hasMore, loadingMore, onNearEnd } = props;
  const { ref, size } = useContainerSize(UNMEASURED);
  const width = size.width;
  const columns = size === UNMEASURED ? UNMEASURED_COLUMNS : columnsFor(width);
  const columnWidth = Math.floor((width - GAP * (columns - 1)) / columns);
  const rows = Math.ceil(subjects.length / columns) + (hasMore ? 1 : 0);
  const grid = useRef<FixedSizeGrid<GridData>>(null);
  useOpenAt(props.startAt, ref, (index) =>
    grid.current?.scrollToItem({ rowIndex: Math.floor(index / columns), align: 'start' }),
  );
  const height = viewHeight();

  const onScroll = ({ scrollTop }: GridOnScrollProps) => {
    if (rows * ROW_HEIGHT - scrollTop - height < LOAD_AHEAD_PX) onNearEnd();
  };

  return (
    <div ref={ref} style={{ width: '100%' }} data-testid="virtualized-subject-grid">
      <FixedSizeGrid<GridData>
        ref={grid}
        columnCount={columns}
        columnWidth={columnWidth}
        rowCount={rows}
        rowHeight={ROW_HEIGHT}
        width={width}
        height={height}
        itemData={{ ...props, columns }}
        onScroll={onScroll}
        className="premium-scrollbar"
      >
        {GridCell}
      </FixedSizeGrid>
      {loadingMore && (
        <div className="flex justify-center py-4" role="status" aria-label="Chargement">
          <span className="h-6 w-6 animate-spin rounded-full border-2 border-purple-600 border-t-transparent" />
        </div>
      )}
    </div>
  );
}

interface ListData extends SubjectViewActions {
  subjects: Subject[];
}

const COLUMNS = 'grid grid-cols-[2fr_1fr_1fr_0.6fr_0.6fr_0.5fr_1fr] items-center gap-2 px-4';

export const SubjectRow = memo(function SubjectRow({
  index,
  style,
  data,
}: ListChildComponentProps<ListData>) {
  const s = data.subjects[index] as
    (Subject & { defaultCoefficient?: number; defaultHoursPerWeek?: number }) | undefined;
  if (!s) return null;
  // No subject query selects these yet: 1 and 2h when missing or 0.
  const coefficient = s.defaultCoefficient || 1;
  const hours = s.defaultHoursPerWeek || 2;
  return (
    <div
      style={style}
      role="row"
      data-testid="subject-row"
      className={`${COLUMNS} border-b border-gray-100 text-sm dark:border-gray-700`}
    >
      <div className="min-w-0">
        <div className="truncate font-medium text-gray-900 dark:text-white">{s.name}</div>
        <div className="truncate font-mono text-xs text-gray-500">{s.code}</div>
      </div>
      <div>{typeBadge(s.type)}</div>
      <div className="truncate">{s.category || '-'}</div>
      <div>{coefficient}</div>
      <div>{hours}h</div>
      <div>{s.isEPSTStandard ? <Check className="h-4 w-4 text-green-600" aria-label="EPST" /> : '-'}</div>
      <div className="flex gap-1">
        <button
          type="button"
          title="Assigner enseignants"
          onClick={() => data.onAssign(s)}
          className="rounded p-1.5 hover:bg-gray-100 dark:hover:bg-gray-700"
        >
          <Users className="h-4 w-4" aria-hidden="true" />
        </button>
        <button
          type="button"
          title="Modifier"
          onClick={() => data.onEdit(s)}
          className="rounded p-1.5 hover:bg-gray-100 dark:hover:bg-gray-700"
        >
          <Pencil className="h-4 w-4" aria-hidden="true" />
        </button>
        <button
          type="button"
          title="Supprimer"
          onClick={() => data.onDelete(s)}
          className="rounded p-1.5 text-red-600 hover:bg-red-50 dark:hover:bg-red-950"
        >
          <Trash2 className="h-4 w-4" aria-hidden="true" />
        </button>
      </div>
    </div>
  );
});

export function VirtualizedSubjectList({
  subjects,
  onToggle,
  onEdit,
  onAssign,
  onDelete,
  onNearEnd,
  startAt,
}: ViewProps) {
  const height = viewHeight();
  const listHeight = height - LIST_HEADER;
  const box = useRef<HTMLDivElement>(null);
  const list = useRef<FixedSizeList<ListData>>(null);
  useOpenAt(startAt, box, (index) => list.current?.scrollToItem(index, 'start'));

  const onScroll = ({ scrollOffset, scrollUpdateWasRequested }: ListOnScrollProps) => {
    if (scrollUpdateWasRequested) return; // only the user's own scrolling loads more
    if (subjects.length * LIST_ROW - scrollOffset - height < LOAD_AHEAD_PX) onNearEnd();
  };

  return (
    <div
      ref={box}
      style={{ height, width: '100%' }}
      data-testid="virtualized-subject-list"
      className="overflow-hidden rounded-xl border border-gray-200 bg-white dark:border-gray-700 dark:bg-gray-800"
    >
      <div
        role="row"
        style={{ height: LIST_HEADER }}
        className={`${COLUMNS} border-b border-gray-200 bg-gray-50 text-xs font-semibold text-gray-600 uppercase dark:border-gray-700 dark:bg-gray-900 dark:text-gray-300`}
      >
        <div>Matière</div>
        <div>Type</div>
        <div>Catégorie</div>
        <div>Coef.</div>
        <div>H/Sem</div>
        <div>EPST</div>
        <div>Actions</div>
      </div>
      <FixedSizeList<ListData>
        ref={list}
        height={listHeight}
        width="100%"
        itemCount={subjects.length}
        itemSize={LIST_ROW}
        itemData={{ subjects, onToggle, onEdit, onAssign, onDelete }}
        onScroll={onScroll}
        className="premium-scrollbar"
      >
        {SubjectRow}
      </FixedSizeList>
    </div>
  );
}
