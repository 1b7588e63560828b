import { ListPageSkeleton, Skeleton } from '../../app/components/Skeleton';
import { MainLayout } from '../../app/layout/MainLayout';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { failureWithoutAnswer } from '../../app/requests/outcome';
import { StudentBulkActionBar } from '../components/list/StudentBulkActionBar';
import { StudentsDialogs } from './StudentsDialogs';
import { StudentsHeader } from './StudentsHeader';
import { StudentsListSection } from './StudentsListSection';
import { useStudentsPage } from './useStudentsPage';

/**
 * The layout stays out of the page's own renders: a keystroke in the search draws the list
 * again, not the navigation around it.
 */
export function StudentsV2() {
  return (
    <MainLayout>
      <StudentsPage />
    </MainLayout>
  );
}

function StudentsPage() {
  const page = useStudentsPage();
  const { studentsQuery } = page;
  // A refused list with nothing to stand in for it: its reason, not "Aucun élève trouvé".
  const loadFailure = failureWithoutAnswer(studentsQuery);

  if (studentsQuery.loading && !studentsQuery.data) {
    return (
      <div data-testid="students-loading" className="space-y-6">
        <Skeleton height={120} className="w-full" variant="rectangular" />
        <ListPageSkeleton viewMode="grid" />
      </div>
    );
  }

  return (
    <>
      <div className="page-container">
        <StudentsHeader
          schoolName={page.school?.name}
          cache={studentsQuery}
          stats={loadFailure ? null : page.stats}
          offline={page.offline}
          onImport={() => page.importing.setOpen(true)}
          onRefresh={page.refreshFromHeader}
          onEnroll={() => page.wizard.setOpen(true)}
        />

        <div className="page-content space-y-4 pt-6 pb-24">
          {loadFailure ? (
            <LoadFailure
              title="Erreur de chargement"
              reason={loadFailure}
              onRetry={() => void page.refetchStudents()}
            />
          ) : (
            <StudentsListSection
              records={page.records}
              classes={page.classes}
              currentAcademicYear={page.currentAcademicYear}
              selected={page.selected}
              setSelected={page.setSelected}
              onView={page.profile.show}
              onDelete={page.deletion.ask}
            />
          )}
        </div>
      </div>

      <StudentBulkActionBar
        selectedIds={page.selected}
        students={page.records}
        classes={page.classes}
        onClear={page.clearSelection}
        onAction={page.onBulkAction}
      />

      <StudentsDialogs page={page} />
    </>
  );
}
