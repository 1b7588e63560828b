import { BarChart3, BookOpen, LayoutGrid, List, Loader2, Plus, RefreshCw } from 'lucide-react';
import { lazy, Suspense, useCallback, useMemo, useState, type ComponentProps } from 'react';
import { Button } from '../../app/components/Button';
import { ConfirmationModal } from '../../app/components/ConfirmationModal';
import { LoadMoreSentinel } from '../../app/components/LoadMoreSentinel';
import { PlainGridPlace } from '../../app/components/PlainGridPlace';
import { ModalSkeleton, Skeleton } from '../../app/components/Skeleton';
import { SUBJECT_TYPE_LABELS } from '../../app/domain/formatClassDisplay';
import { useSchoolSections } from '../../app/hooks/useSchoolSections';
import { MainLayout } from '../../app/layout/MainLayout';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { useReadingAhead } from '../hooks/pagedList';
import { filtersNarrowLoadedSubjects, useClassStore } from '../stores/useClassStore';
import { SubjectCard, typeBadge } from '../subjects/components/SubjectCard';
import {
  VirtualizedSubjectGrid,
  VirtualizedSubjectList,
} from '../subjects/components/VirtualizedSubjectViews';
import { SubjectFilterBar, isSubjectFilterActive } from '../subjects/components/SubjectFilterBar';
import { useSubjectsData } from '../subjects/hooks/useSubjectsData';
import { DEFAULT_SUBJECT_CATEGORIES, countLine, plural } from '../subjects/utils/subjectRules';
import type { Subject } from '../types/classes';

const SubjectFormModal = lazy(() =>
  import('../subjects/components/SubjectFormModal').then((m) => ({ default: m.SubjectFormModal })),
);
const TeacherAssignmentPanel = lazy(() =>
  import('../subjects/components/TeacherAssignmentPanel').then((m) => ({
    default: m.TeacherAssignmentPanel,
  })),
);

type Dialog = 'create' | 'edit' | 'assign' | 'delete' | null;

/** More shown subjects than this switch to the virtualised views. */
const VIRTUALIZE_ABOVE = 50;

export function MatieresV2() {
  const data = useSubjectsData();
  const subjects = useClassStore((s) => s.subjects);
  const filters = useClassStore((s) => s.subjectFilters);
  const selected = useClassStore((s) => s.selectedSubjectIds);
  const selectSubject = useClassStore((s) => s.selectSubject);
  const deselectSubject = useClassStore((s) => s.deselectSubject);
  const getFilteredSubjects = useClassStore((s) => s.getFilteredSubjects);
  const getSubjectStats = useClassStore((s) => s.getSubjectStats);
  const { sections, getSectionLabel } = useSchoolSections();

  const [view, setView] = useState<'grid' | 'list'>('grid');
  const [showStats, setShowStats] = useState(true);
  const [dialog, setDialog] = useState<Dialog>(null);
  const [current, setCurrent] = useState<Subject | null>(null);
  const [deleting, setDeleting] = useState(false);
  const [refreshing, setRefreshing] = useState(false);

  // The store's getter reads the current subjects and filters.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const shown = useMemo(() => getFilteredSubjects(), [getFilteredSubjects, subjects, filters]);
  const categories = useMemo(() => {
    const seen: string[] = [];
    for (const s of subjects) if (s.category && !seen.includes(s.category)) seen.push(s.category);
    for (const c of DEFAULT_SUBJECT_CATEGORIES) if (!seen.includes(c)) seen.push(c);
    return seen;
  }, [subjects]);
  const stats = data.stats ?? getSubjectStats();
  const total = data.stats?.total ?? data.total;

  const open = (kind: Dialog, subject: Subject | null = null) => {
    setCurrent(subject);
    setDialog(kind);
  };
  const close = () => {
    setDialog(null);
    setCurrent(null);
  };
  const toggle = useCallback(
    (id: string) => {
      if (useClassStore.getState().selectedSubjectIds.includes(id)) deselectSubject(id);
      else selectSubject(id);
    },
    [selectSubject, deselectSubject],
  );
  const edit = useCallback((s: Subject) => open('edit', s), []);
  const assign = useCallback((s: Subject) => open('assign', s), []);
  const askDelete = useCallback((s: Subject) => open('delete', s), []);
  const loadMore = data.loadMore;
  const onSentinel = useCallback(() => void loadMore(), [loadMore]);

  // "Nothing matches", or how many a filter the service does not apply finds, is said only once
  // every page is read: the remaining pages are read while the filters show nothing or narrow
  // the list by such a filter (the count is then of the subjects shown). A failed page stops
  // that until the filters change.
  const narrowed = filtersNarrowLoadedSubjects(filters);
  const stopped = useReadingAhead({
    needed: subjects.length > 0 && (shown.length === 0 || narrowed),
    hasMore: data.hasMore,
    loadingMore: data.isLoadingMore,
    loadMore,
    resetKey: JSON.stringify(filters),
    rowCount: subjects.length,
  });
  const readingRest = shown.length === 0 && subjects.length > 0 && data.hasMore && !stopped;

  const parents = subjects.filter((s) => !s.parentSubjectId);
  const editing = current;

  const confirmDelete = async () => {
    if (!current) return;
    setDeleting(true);
    const gone = await data.remove(current);
    setDeleting(false);
    if (gone) close();
  };
  const refresh = async () => {
    setRefreshing(true);
    await data.refresh();
    setRefreshing(false);
  };

  const statCards: [string, number][] = [
    ['Matières', stats.total],
    ...(['OBLIGATOIRE', 'OPTIONNELLE', 'FACULTATIVE'] as const).map((t): [string, number] => [
      SUBJECT_TYPE_LABELS[t],
      stats.byType[t] ?? 0,
    ]),
    ['EPST', stats.epstCompliant],
    ['Personnalisées', stats.customSubjects],
  ];

  const unread = subjects.length === 0 && (data.loadError !== null || data.loading);
  let body: React.ReactNode = null;
  let virtualProps: ComponentProps<typeof VirtualizedSubjectGrid> | null = null;
  if (data.loadError && subjects.length === 0) {
    body = <LoadFailure title="Erreur de chargement" reason={data.loadError} onRetry={data.retryLoad} />;
  } else if (subjects.length === 0 && data.loading) {
    body = (
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
        {Array.from({ length: 8 }, (_, i) => (
          <Skeleton key={i} variant="rectangular" height={200} />
        ))}
      </div>
    );
  } else if (shown.length === 0 && (readingRest || (data.isLoadingMore && subjects.length > 0))) {
    body = (
      <div className="flex items-center justify-center gap-2 py-16 text-gray-500">
        <Loader2 className="h-5 w-5 animate-spin" aria-hidden="true" />
        Chargement...
      </div>
    );
  } else if (shown.length === 0) {
    body = (
      <div className="rounded-xl border border-dashed border-gray-300 p-12 text-center">
        <BookOpen className="mx-auto mb-3 h-10 w-10 text-gray-400" />
        <p className="font-medium text-gray-900 dark:text-white">Aucune matière trouvée</p>
        {subjects.length > 0 ? (
          <p className="text-sm text-gray-500">Aucune matière ne correspond à vos critères de recherche</p>
        ) : (
          <>
            <p className="mb-4 text-sm text-gray-500">Commencez par créer vos premières matières</p>
            <Button type="button" leftIcon={<Plus className="h-4 w-4" />} onClick={() => open('create')}>
              Créer une matière
            </Button>
          </>
        )}
      </div>
    );
  } else if (shown.length > VIRTUALIZE_ABOVE) {
    virtualProps = {
      subjects: shown,
      selectedIds: selected,
      sectionCount: sections.length,
      sectionLabel: getSectionLabel,
      hasMore: data.hasMore,
      loadingMore: data.isLoadingMore,
      onNearEnd: onSentinel,
      onToggle: toggle,
      onEdit: edit,
      onAssign: assign,
      onDelete: askDelete,
    };
  } else if (view === 'grid') {
    body = (
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
        {shown.map((s) => (
          <SubjectCard
            key={s.id}
            subject={s}
            selected={selected.includes(s.id)}
            sectionCount={sections.length}
            sectionLabel={getSectionLabel}
            onToggle={toggle}
            onEdit={edit}
            onAssign={assign}
            onDelete={askDelete}
          />
        ))}
      </div>
    );
  } else {
    body = (
      <div className="overflow-x-auto rounded-xl border border-gray-200 bg-white dark:border-gray-700 dark:bg-gray-800">
        <table className="w-full text-sm">
          <thead className="bg-gray-50 text-left text-xs uppercase text-gray-500 dark:bg-gray-900">
            <tr>
              <th className="px-4 py-3">Matière</th>
              <th className="px-4 py-3">Type</th>
              <th className="px-4 py-3">Catégorie</th>
              <th className="px-4 py-3">Cycles</th>
              <th className="px-4 py-3">Actions</th>
            </tr>
          </thead>
          <tbody>
            {shown.map((s) => (
              <tr
                key={s.id}
                data-testid="subject-row"
                className="border-t border-gray-100 dark:border-gray-700"
              >
                <td className="px-4 py-3">
                  <div className="font-medium">{s.name}</div>
                  <div className="font-mono text-xs text-gray-500">{s.code}</div>
                </td>
                <td className="px-4 py-3">{typeBadge(s.type)}</td>
                <td className="px-4 py-3">{s.category || '-'}</td>
                <td className="px-4 py-3">{s.cycles.length ? s.cycles.join(', ') : '-'}</td>
                <td className="space-x-2 px-4 py-3">
                  <button type="button" className="text-purple-600" onClick={() => edit(s)}>
                    Modifier
                  </button>
                  <button type="button" className="text-red-600" onClick={() => askDelete(s)}>
                    Supprimer
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    );
  }

  return (
    <MainLayout>
      <div className="space-y-6 p-6">
        <div className="flex flex-wrap items-center justify-between gap-4">
          <div>
            <h1 className="text-2xl font-bold text-gray-900 dark:text-white">Matières</h1>
            <p className="text-sm text-gray-500">Gérez les matières enseignées dans votre établissement</p>
          </div>
          <div className="flex gap-2">
            <Button
              type="button"
              variant="outline"
              disabled={refreshing}
              leftIcon={<RefreshCw className={`h-4 w-4 ${refreshing ? 'animate-spin' : ''}`} />}
              onClick={() => void refresh()}
            >
              Actualiser
            </Button>
            <Button type="button" leftIcon={<Plus className="h-4 w-4" />} onClick={() => open('create')}>
              Nouvelle matière
            </Button>
          </div>
        </div>

        <div>
          <button
            type="button"
            className="mb-2 flex items-center gap-1 text-sm text-gray-600"
            onClick={() => setShowStats((v) => !v)}
          >
            <BarChart3 className="h-4 w-4" /> Statistiques
          </button>
          {/* Refused or still on its way with nothing loaded: zeros would read as the school's own figures. */}
          {showStats && !unread && (
            <div className="grid grid-cols-2 gap-3 sm:grid-cols-3 lg:grid-cols-6" data-testid="subject-stats">
              {statCards.map(([label, value]) => (
                <div
                  key={label}
                  className="rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800"
                >
                  <div className="text-2xl font-bold text-gray-900 dark:text-white">{value}</div>
                  <div className="text-xs text-gray-500">{label}</div>
                </div>
              ))}
            </div>
          )}
        </div>

        <SubjectFilterBar categories={categories} />

        <div className="flex items-center justify-between">
          <div className="flex items-center gap-3 text-sm text-gray-600" data-testid="subject-count">
            {/* "0 matière" before the list is read would read as a school without subjects. */}
            {!unread && <span>{countLine(total, narrowed ? shown.length : data.total)}</span>}
          </div>
          <div className="flex items-center gap-3">
            {isSubjectFilterActive(filters) && (
              <span className="text-xs text-purple-600">Filtres actifs</span>
            )}
            <div className="flex rounded-lg border border-gray-300 dark:border-gray-600">
              <button
                type="button"
                aria-pressed={view === 'grid'}
                className={`flex items-center gap-1 px-3 py-1.5 text-sm ${view === 'grid' ? 'bg-purple-100 text-purple-700' : ''}`}
                onClick={() => setView('grid')}
              >
                <LayoutGrid className="h-4 w-4" /> Grille
              </button>
              <button
                type="button"
                aria-pressed={view === 'list'}
                className={`flex items-center gap-1 px-3 py-1.5 text-sm ${view === 'list' ? 'bg-purple-100 text-purple-700' : ''}`}
                onClick={() => setView('list')}
              >
                <List className="h-4 w-4" /> Liste
              </button>
            </div>
          </div>
        </div>

        <PlainGridPlace
          virtualised={virtualProps !== null}
          cards="[data-testid=subject-card], [data-testid=subject-row]"
        >
          {(startAt) =>
            virtualProps === null ? (
              body
            ) : view === 'grid' ? (
              <VirtualizedSubjectGrid {...virtualProps} startAt={startAt} />
            ) : (
              <VirtualizedSubjectList {...virtualProps} startAt={startAt} />
            )
          }
        </PlainGridPlace>
        {shown.length > 0 && shown.length <= VIRTUALIZE_ABOVE && (
          <LoadMoreSentinel
            onVisible={onSentinel}
            testId="subjects-sentinel"
            className="py-4 text-center text-sm text-gray-500"
          >
            {data.isLoadingMore
              ? 'Chargement...'
              : !data.hasMore
                ? `${shown.length} matière${plural(shown.length)} affichée${plural(shown.length)}`
                : null}
          </LoadMoreSentinel>
        )}
      </div>

      {(dialog === 'create' || dialog === 'edit') && (
        <Suspense fallback={<ModalSkeleton />}>
          {dialog === 'create' ? (
            <SubjectFormModal
              isOpen
              onClose={close}
              onSubmit={data.create}
              onSubmitBatch={data.createBatch}
              parentSubjects={parents}
            />
          ) : (
            editing && (
              <SubjectFormModal
                isOpen
                onClose={close}
                subject={editing}
                onSubmit={(v) => data.update(editing.id, v)}
                parentSubjects={parents.filter((p) => p.id !== editing.id)}
              />
            )
          )}
        </Suspense>
      )}
      {dialog === 'assign' && current && (
        <Suspense fallback={<ModalSkeleton />}>
          <TeacherAssignmentPanel subject={current} onClose={close} />
        </Suspense>
      )}
      <ConfirmationModal
        isOpen={dialog === 'delete' && !!current}
        onClose={close}
        onConfirm={() => void confirmDelete()}
        title="Supprimer la matière ?"
        message={
          <>
            Êtes-vous sûr de vouloir supprimer <strong>{current?.name}</strong> ? Cette action supprimera
            aussi toutes les assignations aux classes et aux enseignants.
          </>
        }
        confirmText="Supprimer"
        cancelText="Annuler"
        variant="danger"
        isLoading={deleting}
        loadingText="Suppression..."
      />
    </MainLayout>
  );
}
