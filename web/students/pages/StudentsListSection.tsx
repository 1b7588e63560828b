import { memo, useMemo, useState, type Dispatch, type SetStateAction } from 'react';
import { plural } from '../../app/lib/text';
import { slicePage } from '../../app/stores/listPageState';
import { StudentFilters } from '../components/list/StudentFilters';
import { StudentList } from '../components/list/StudentList';
import {
  filterStudents,
  headerCheckState,
  nextSelection,
  toggleAllSelection,
  useStudentStore,
} from '../stores/studentStore';
import type { StudentClassRecord, StudentListRecord } from '../types/students';
import { useStableCallback } from './useStableCallback';

interface StudentsListSectionProps {
  records: readonly StudentListRecord[];
  classes: readonly StudentClassRecord[];
  currentAcademicYear: string | undefined;
  selected: ReadonlySet<string>;
  setSelected: Dispatch<SetStateAction<Set<string>>>;
  onView: (student: StudentListRecord) => void;
  onDelete: (student: StudentListRecord) => void;
}

/**
 * The filters, the count and the list: the only part of the page that a keystroke in the search,
 * a filter, the page or the view draws again (the dialogs and the header stay as they are).
 */
export const StudentsListSection = memo(function StudentsListSection({
  records,
  classes,
  currentAcademicYear,
  selected,
  setSelected,
  onView,
  onDelete,
}: StudentsListSectionProps) {
  const viewMode = useStudentStore((s) => s.viewMode);
  const filters = useStudentStore((s) => s.filters);
  const { page, pageSize } = useStudentStore((s) => s.pagination);
  const setFilters = useStudentStore((s) => s.setFilters);
  const resetFilters = useStudentStore((s) => s.resetFilters);
  const setPage = useStudentStore((s) => s.setPage);
  const setPageSize = useStudentStore((s) => s.setPageSize);
  const setViewMode = useStudentStore((s) => s.setViewMode);

  const filtered = useMemo(
    () => filterStudents(records, filters, undefined, currentAcademicYear),
    [records, filters, currentAcademicYear],
  );
  const pageCount = Math.ceil(filtered.length / pageSize);
  // A page emptied by a deletion shows the last page that still has students.
  const shownPage = Math.min(page, Math.max(1, pageCount));
  const slice = useMemo(() => slicePage(filtered, shownPage, pageSize), [filtered, shownPage, pageSize]);
  const pageIds = useMemo(() => slice.items.map((s) => s.id), [slice]);
  const [anchor, setAnchor] = useState<string | null>(null);

  const toggle = useStableCallback((id: string, range: boolean) => {
    const rangeMode = range && viewMode !== 'grid';
    setSelected((current) => nextSelection(current, id, anchor, pageIds, rangeMode));
    setAnchor(id);
  });
  const toggleAll = useStableCallback(() =>
    setSelected((current) =>
      toggleAllSelection(
        current,
        pageIds,
        filtered.map((s) => s.id),
      ),
    ),
  );
  const countText = `${filtered.length} ${plural(filtered.length, 'élève')}`;

  return (
    <>
      <StudentFilters
        filters={filters}
        classes={classes}
        onChange={setFilters}
        onReset={resetFilters}
        currentAcademicYear={currentAcademicYear}
      />
      <p data-testid="student-count" className="text-sm text-gray-600 dark:text-gray-400">
        {countText}
        {selected.size > 0 && ` (${selected.size} ${plural(selected.size, 'sélectionné')})`}
      </p>
      <StudentList
        viewMode={viewMode}
        onViewMode={setViewMode}
        pageSize={pageSize}
        onPageSize={setPageSize}
        page={shownPage}
        pages={slice.pages}
        total={slice.total}
        first={slice.first}
        last={slice.last}
        onPage={setPage}
        students={slice.items}
        selected={selected}
        headerState={headerCheckState(selected, pageIds)}
        onToggleAll={toggleAll}
        onToggle={toggle}
        onView={onView}
        onEdit={onView}
        onDelete={onDelete}
      />
    </>
  );
});
