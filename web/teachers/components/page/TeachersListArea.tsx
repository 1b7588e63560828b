import { LoaderCircle } from 'lucide-react';
import { Suspense, useEffect, useMemo } from 'react';
import { ListPageSkeleton } from '../../../app/components/Skeleton';
import type { TeacherRecord } from '../../model/teacher';
import { useTeacherStore, type TeacherViewMode } from '../../stores/teacherStore';
import { TeacherCard } from '../TeacherCard';
import { TeacherListView, TeacherTableView } from '../TeacherListViews';
import { preloadVirtualGrid, TeacherVirtualGrid } from '../lazyVirtualGrid';
import { VIRTUALIZE_ABOVE } from '../virtualGridLayout';
import { LoadMoreSentinel } from '../../../app/components/LoadMoreSentinel';
import { LoadFailure } from '../../../app/requests/LoadFailure';
import { pageNotLoaded } from '../../../app/requests/outcome';
import { useRevealedCount } from '../../../app/hooks/useRevealedCount';
import { PAGE_SIZE } from './teachersPageData';
import { PlainGridPlace } from '../../../app/components/PlainGridPlace';
import type { TeachersList } from './useTeachersList';

// A row of the widest grid a frame: a further page arriving under the user's scroll
// is drawn over a few short frames.
const REVEAL_STEP = 4;

const { selectAllTeachers, deselectAllTeachers, toggleTeacherSelection } = useTeacherStore.getState();

function Loading() {
  return (
    <span className="inline-flex items-center gap-2">
      <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
      Chargement...
    </span>
  );
}

export interface TeacherActions {
  onView: (t: TeacherRecord) => void;
  onEdit: (t: TeacherRecord) => void;
  onDelete: (t: TeacherRecord) => void;
  onViewSchedule: (t: TeacherRecord) => void;
}

/** The shown teachers in the chosen view, or the skeleton, or the empty state; the end marker below. */
export function TeachersListArea({
  list,
  selectedIds,
  viewMode,
  actions,
  onCreate,
}: {
  list: Pick<
    TeachersList,
    | 'shown'
    | 'teachers'
    | 'total'
    | 'hasMore'
    | 'isLoadingMore'
    | 'loadMoreTeachers'
    | 'nothingLoaded'
    | 'loadError'
    | 'loadMoreError'
    | 'retryLoadMore'
    | 'retryLoad'
  >;
  selectedIds: string[];
  viewMode: TeacherViewMode;
  actions: TeacherActions;
  onCreate: () => void;
}) {
  const { shown, teachers, total, isLoadingMore, loadMoreTeachers, loadMoreError } = list;
  // After a refused page nothing more is asked until "Réessayer".
  const hasMore = list.hasMore && !loadMoreError;
  const { onView, onEdit, onDelete, onViewSchedule } = actions;
  // Stable as long as the actions are, so that the memoised cards are not redrawn.
  const cardProps = useMemo(
    () => ({ onSelect: toggleTeacherSelection, onView, onEdit, onDelete, onViewSchedule }),
    [onView, onEdit, onDelete, onViewSchedule],
  );
  const revealed = useRevealedCount(shown.length, REVEAL_STEP);
  const drawn = revealed < shown.length ? shown.slice(0, revealed) : shown;
  const revealing = drawn !== shown;
  const viewProps = {
    teachers: drawn,
    selectedIds,
    onToggle: toggleTeacherSelection,
    onView,
    onEdit,
    onSchedule: onViewSchedule,
    onDelete,
  };
  const virtualised = viewMode === 'grid' && drawn.length > VIRTUALIZE_ABOVE;
  const virtualisedSoon = viewMode === 'grid' && hasMore && shown.length + PAGE_SIZE > VIRTUALIZE_ABOVE;
  useEffect(() => {
    if (virtualisedSoon) preloadVirtualGrid();
  }, [virtualisedSoon]);

  if (list.nothingLoaded) return <ListPageSkeleton viewMode={viewMode} />;
  if (list.loadError)
    return <LoadFailure title="Erreur de chargement" reason={list.loadError} onRetry={list.retryLoad} />;
  const moreFailure = loadMoreError ? (
    <div
      role="alert"
      className="flex flex-wrap items-center justify-center gap-3 py-4 text-sm text-red-700 dark:text-red-300"
    >
      <span>{pageNotLoaded(loadMoreError)}</span>
      <button type="button" onClick={list.retryLoadMore} className="font-medium underline">
        Réessayer
      </button>
    </div>
  ) : null;
  if (shown.length === 0 && moreFailure) return moreFailure;
  if (shown.length === 0 && hasMore)
    // The filters of the page hide every loaded teacher: later pages may hold matches.
    return (
      <LoadMoreSentinel
        onVisible={() => void loadMoreTeachers()}
        active={!isLoadingMore}
        testId="load-more-marker"
        className="py-4 text-center text-sm text-gray-500"
      >
        <Loading />
      </LoadMoreSentinel>
    );
  if (shown.length === 0)
    return (
      <div className="rounded-xl border border-gray-200 bg-white p-12 text-center dark:border-gray-700 dark:bg-gray-800">
        <p className="text-lg font-medium text-gray-900 dark:text-white">Aucun enseignant trouvé</p>
        <p className="mb-4 text-gray-500">Modifiez vos filtres ou ajoutez un nouvel enseignant</p>
        <button
          type="button"
          onClick={onCreate}
          className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
        >
          Ajouter un enseignant
        </button>
      </div>
    );
  return (
    <PlainGridPlace virtualised={virtualised} cards="[data-testid=teacher-card]">
      {(reachedCard) => (
        <>
          {virtualised ? (
            <Suspense fallback={<LoaderCircle className="mx-auto h-6 w-6 animate-spin text-blue-600" />}>
              <TeacherVirtualGrid
                teachers={shown}
                startAt={reachedCard}
                selectedIds={selectedIds}
                hasMore={hasMore}
                isLoadingMore={isLoadingMore}
                onLoadMore={() => void loadMoreTeachers()}
                cardProps={cardProps}
              />
            </Suspense>
          ) : viewMode === 'grid' ? (
            <div className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
              {drawn.map((t) => (
                <TeacherCard key={t.id} teacher={t} isSelected={selectedIds.includes(t.id)} {...cardProps} />
              ))}
            </div>
          ) : viewMode === 'list' ? (
            <TeacherListView {...viewProps} />
          ) : (
            <TeacherTableView
              {...viewProps}
              onSelectAll={selectAllTeachers}
              onDeselectAll={deselectAllTeachers}
            />
          )}
          {!virtualised && (
            <LoadMoreSentinel
              onVisible={() => void loadMoreTeachers()}
              // Not while a page is still being drawn: its marker would be in view meanwhile.
              active={hasMore && !isLoadingMore && !revealing}
              testId="load-more-marker"
              className="py-4 text-center text-sm text-gray-500"
            >
              {isLoadingMore ? (
                <Loading />
              ) : viewMode === 'table' && hasMore ? (
                `${teachers.length} / ${total} enseignants chargés`
              ) : null}
            </LoadMoreSentinel>
          )}
          {moreFailure}
        </>
      )}
    </PlainGridPlace>
  );
}
