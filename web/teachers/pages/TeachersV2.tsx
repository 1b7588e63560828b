import { MainLayout } from '../../app/layout/MainLayout';
import { useIsOnline } from '../../app/network/useNetworkStatus';
import { TeacherFiltersPanel } from '../components/TeacherFiltersPanel';
import { TeacherDeleteConfirmations, TeachersPageDialogs } from '../components/page/TeachersPageDialogs';
import { TeachersListArea } from '../components/page/TeachersListArea';
import { TeachersPageHeader } from '../components/page/TeachersPageHeader';
import { TeachersSelectionBar } from '../components/page/TeachersSelectionBar';
import { useTeachersPage } from '../components/page/useTeachersPage';
import { useTeacherStore } from '../stores/teacherStore';

const { setFilters, resetFilters, toggleFiltersPanel } = useTeacherStore.getState();

/**
 * The layout stays out of the page's own renders: a page of teachers coming in, a keystroke or a
 * selection draws the list again, not the navigation around it.
 */
export function TeachersV2() {
  return (
    <MainLayout>
      <TeachersPage />
    </MainLayout>
  );
}

function TeachersPage() {
  const isOnline = useIsOnline();
  const page = useTeachersPage();
  const { list, open } = page;
  const selectedIds = useTeacherStore((s) => s.selectedTeacherIds);
  const viewMode = useTeacherStore((s) => s.viewMode);
  const isFiltersOpen = useTeacherStore((s) => s.isFiltersOpen);
  const currentProfile = useTeacherStore((s) => s.currentTeacherProfile);
  const createNew = () => open.form(null);

  return (
    <>
      <div className="page-container">
        <TeachersPageHeader list={list} isOnline={isOnline} onImport={open.import} onCreate={createNew} />

        <div className="page-content">
          <TeacherFiltersPanel
            filters={list.filters}
            onFiltersChange={setFilters}
            onReset={resetFilters}
            subjects={list.subjects}
            isOpen={isFiltersOpen}
            onToggle={toggleFiltersPanel}
            // No count before the list is read: 0 would read as a school without teachers.
            resultCount={list.loadError || list.nothingLoaded ? undefined : list.foundCount}
          />
          <TeachersSelectionBar
            onSelectAll={list.selectAll}
            selectingAll={list.selectingAll}
            selectedCount={selectedIds.length}
            viewMode={viewMode}
            onBulkDelete={page.bulk.ask}
          />
          <TeachersListArea
            list={list}
            selectedIds={selectedIds}
            viewMode={viewMode}
            actions={{
              onView: open.profile,
              onEdit: open.form,
              onDelete: page.askDelete,
              onViewSchedule: open.schedule,
            }}
            onCreate={createNew}
          />
        </div>
      </div>

      <TeacherDeleteConfirmations
        deletion={page.deletion}
        bulk={page.bulk}
        selectedCount={selectedIds.length}
      />
      <TeachersPageDialogs
        dialogs={page.dialogs}
        schoolId={page.schoolId}
        subjects={list.subjects}
        currentProfile={currentProfile}
        openForm={open.form}
      />
    </>
  );
}
