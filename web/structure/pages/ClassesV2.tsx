import {
  BarChart3,
  FolderTree,
  GraduationCap,
  Layers,
  LoaderCircle,
  Minimize2,
  Pencil,
  Plus,
  RefreshCw,
  Maximize2,
} from 'lucide-react';
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ModalSkeleton } from '../../app/components/Skeleton';
import { Modal } from '../../app/components/Modal';
import { RecordGuard } from '../../app/requests/RecordGuard';
import { ErrorBoundary } from '../../app/components/ErrorBoundary';
import { CYCLE_LABELS } from '../../app/domain/formatClassDisplay';
import { useSchoolSections } from '../../app/hooks/useSchoolSections';
import { MainLayout } from '../../app/layout/MainLayout';
import { useNotification } from '../../app/notifications/useNotification';
import {
  createBatch,
  createOneClass,
  createSeveralDivisions,
  deleteOneClass,
  saveEditedClass,
} from '../classes/classFlows';
import { toExistingClasses } from '../classes/classRecords';
import { ClassCard, type SectionLookup } from '../components/ClassCard';
import { ClassFilterBar, isFilterActive } from '../components/ClassFilterBar';
import { DeleteClassDialog } from '../components/DeleteClassDialog';
import { SchoolTreeView } from '../components/SchoolTreeView';
import { VirtualizedClassGrid, VirtualizedClassList } from '../components/VirtualizedClassViews';
import { useClassesData } from '../hooks/useClassesData';
import {
  buildSchoolTree,
  classPassesFilters,
  computeClassStats,
  studentCount,
  useClassStore,
} from '../stores/useClassStore';
import type {
  BatchCreationRequest,
  ClassFormData,
  ExistingClass,
  MultiDivisionRequest,
  SchoolClass,
  SchoolTreeNode,
} from '../types/classes';

const ClassFormModal = lazy(() =>
  import('../components/ClassFormModal').then((m) => ({ default: m.ClassFormModal })),
);
const BatchClassCreator = lazy(() =>
  import('../components/BatchClassCreator').then((m) => ({ default: m.BatchClassCreator })),
);
const ClassDetailsModal = lazy(() =>
  import('../components/ClassDetailsModal').then((m) => ({ default: m.ClassDetailsModal })),
);

/** Above this many shown classes the grid and the list render only what is visible. */
const VIRTUALIZE_ABOVE = 50;
const OFFLINE_HINT = 'Action non disponible hors ligne';
const STAT_LABELS: Record<string, string> = {
  MATERNELLE: 'Maternelle',
  PRIMAIRE: 'Primaire',
  CTEB: 'CTEB',
  HUMANITES: 'Humanités',
};

const plural = (n: number) => (n === 0 || n === 1 ? 'classe' : 'classes');

/** A callback whose identity never changes but which always runs the latest code. */
function useStableCallback<A extends unknown[]>(fn: (...args: A) => void): (...args: A) => void {
  const ref = useRef(fn);
  useEffect(() => {
    ref.current = fn;
  });
  return useCallback((...args: A) => ref.current(...args), []);
}

function LoadMoreSentinel({ onVisible }: { onVisible: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) onVisible();
      },
      { rootMargin: '100px', threshold: 0.1 },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [onVisible]);
  return <div ref={ref} data-testid="load-more-sentinel" className="h-4" />;
}

function ViewsFallback() {
  return (
    <div
      role="alert"
      className="rounded-xl border border-red-200 bg-red-50 p-8 text-center dark:border-red-800 dark:bg-red-900/20"
    >
      <h3 className="mb-2 text-lg font-semibold text-red-800 dark:text-red-300">Erreur d'affichage</h3>
      <p className="mb-4 text-red-700 dark:text-red-400">
        Une erreur s'est produite lors de l'affichage des classes.
      </p>
      <button
        type="button"
        onClick={() => window.location.reload()}
        className="rounded-lg bg-red-600 px-4 py-2 text-white hover:bg-red-700"
      >
        Recharger la page
      </button>
    </div>
  );
}

export function ClassesV2() {
  const data = useClassesData();
  const { addNotification } = useNotification();
  const { getSectionCode, getSectionLabel, sectionsMap } = useSchoolSections();

  const classes = useClassStore((s) => s.classes);
  const classFilters = useClassStore((s) => s.classFilters);
  const setClassFilters = useClassStore((s) => s.setClassFilters);
  const resetClassFilters = useClassStore((s) => s.resetClassFilters);
  const viewMode = useClassStore((s) => s.viewMode);
  const setViewMode = useClassStore((s) => s.setViewMode);
  const expandedTreeNodes = useClassStore((s) => s.expandedTreeNodes);
  const toggleTreeNode = useClassStore((s) => s.toggleTreeNode);
  const expandAllTreeNodes = useClassStore((s) => s.expandAllTreeNodes);
  const collapseAllTreeNodes = useClassStore((s) => s.collapseAllTreeNodes);
  const currentClassId = useClassStore((s) => s.currentClassId);
  const setCurrentClass = useClassStore((s) => s.setCurrentClass);

  const [createOpen, setCreateOpen] = useState(false);
  const [editOpen, setEditOpen] = useState(false);
  const [detailsOpen, setDetailsOpen] = useState(false);
  const [deleteOpen, setDeleteOpen] = useState(false);
  const [batchOpen, setBatchOpen] = useState(false);
  const [selected, setSelected] = useState<SchoolClass | null>(null);
  const [statsOpen, setStatsOpen] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const [allExisting, setAllExisting] = useState<ExistingClass[]>([]);

  const shown = useMemo(
    () => classes.filter((c) => classPassesFilters(c, classFilters)),
    [classes, classFilters],
  );
  const localStats = useMemo(() => computeClassStats(classes), [classes]);
  const tree = useMemo(() => buildSchoolTree(classes), [classes]);
  const loadedExisting = useMemo(() => toExistingClasses(classes), [classes]);
  const existingClasses = useMemo(() => {
    const ids = new Set(allExisting.map((c) => c.id));
    return [...allExisting, ...loadedExisting.filter((c) => !ids.has(c.id))];
  }, [allExisting, loadedExisting]);

  // The creation dialogs mark existing divisions among all the school's classes, not only the loaded pages.
  const activeClasses = data.activeClasses;
  useEffect(() => {
    if (!createOpen && !batchOpen) return;
    let live = true;
    activeClasses().then((all) => live && setAllExisting(all));
    return () => {
      live = false;
    };
  }, [createOpen, batchOpen, activeClasses]);

  const sections = useMemo<SectionLookup>(
    () => ({
      shortCode: (id) => getSectionCode(id) ?? sectionsMap[id]?.shortName ?? id.slice(0, 3),
      label: getSectionLabel,
    }),
    [getSectionCode, getSectionLabel, sectionsMap],
  );

  const loadFullClass = data.loadFullClass;
  const openDetails = useStableCallback(async (c: SchoolClass) => {
    setCurrentClass(c.id);
    const full = await loadFullClass(c, true);
    setSelected(full);
    setDetailsOpen(true);
  });
  // The edit form opens over the stored class only: until it is read, a loading state; a failed
  // read shows why, with "Réessayer", and the form is never offered over the list's partial row.
  const readStoredClass = data.readStoredClass;
  const [editLoad, setEditLoad] = useState<{ known: SchoolClass; reason: string | null } | null>(null);
  const loadForEdit = useStableCallback(async (c: SchoolClass) => {
    setEditLoad({ known: c, reason: null });
    const answer = await readStoredClass(c);
    if ('record' in answer) {
      setEditLoad(null);
      setSelected(answer.record);
      setEditOpen(true);
    } else setEditLoad({ known: c, reason: answer.reason });
  });
  const openEdit = useStableCallback((c: SchoolClass) => {
    setSelected(null);
    void loadForEdit(c);
  });
  const openDelete = useStableCallback((c: SchoolClass) => {
    setSelected(c);
    setDeleteOpen(true);
  });
  const openFromTree = useStableCallback((node: SchoolTreeNode) => {
    // The loaded record when there is one: the class query does not say whether the class is active.
    const known = useClassStore.getState().getClassById(node.id);
    void openDetails(known ?? ({ id: node.id, name: node.name } as SchoolClass));
  });

  const loadMore = data.loadMore;
  const onNearEnd = useStableCallback(() => void loadMore());

  // The tree covers the whole school, and "nothing matches" is said only once every page is read:
  // both read the remaining pages. A failed page stops that until the filters or the view change.
  const [autoLoadFailed, setAutoLoadFailed] = useState(false);
  const filtersKey = JSON.stringify(classFilters);
  const [autoLoadFor, setAutoLoadFor] = useState({ filtersKey, viewMode });
  if (autoLoadFor.filtersKey !== filtersKey || autoLoadFor.viewMode !== viewMode) {
    setAutoLoadFor({ filtersKey, viewMode });
    setAutoLoadFailed(false);
  }
  const pageHasMore = data.pagination.hasMore;
  const pageLoadingMore = data.pagination.loadingMore;
  const needsEveryPage =
    !data.searchPending && (viewMode === 'tree' || (shown.length === 0 && classes.length > 0));
  useEffect(() => {
    if (!needsEveryPage || !pageHasMore || pageLoadingMore || autoLoadFailed) return;
    void loadMore().then((ok) => {
      if (!ok) setAutoLoadFailed(true);
    });
  }, [needsEveryPage, pageHasMore, pageLoadingMore, autoLoadFailed, loadMore, classes.length]);

  const onRefresh = async () => {
    setRefreshing(true);
    const failure = await data.refresh();
    setRefreshing(false);
    if (failure === null) addNotification({ type: 'success', message: 'Données actualisées' });
    else addNotification({ type: 'error', message: `Erreur lors de l'actualisation : ${failure}` });
  };

  const deps = data.deps;
  const onCreate = async (d: ClassFormData) => {
    if ((await createOneClass(deps, d)) === 'close') setCreateOpen(false);
  };
  const onCreateMultiple = async (m: MultiDivisionRequest) => {
    if ((await createSeveralDivisions(deps, m)) === 'close') setCreateOpen(false);
  };
  const onBatch = async (b: BatchCreationRequest) => {
    if ((await createBatch(deps, b)) === 'close') setBatchOpen(false);
  };
  const onSaveEdit = async (d: ClassFormData) => {
    if (!selected) return;
    if ((await saveEditedClass(deps, selected, d)) === 'close') {
      setEditOpen(false);
      setSelected(null);
    }
  };
  const onConfirmDelete = async () => {
    if (!selected) return;
    if ((await deleteOneClass(deps, selected.id)) === 'close') {
      setDeleteOpen(false);
      setSelected(null);
    }
  };

  const offline = data.list.isOffline;
  const stats = data.serviceStats ?? localStats;
  const statCards: { key: string; label: string; value: number }[] = [
    { key: 'total', label: 'Classes', value: stats.total },
    ...Object.entries(stats.byCycle)
      .filter(([key]) => key !== '__typename')
      .map(([key, value]) => ({ key, label: STAT_LABELS[key] ?? key, value: Number(value) })),
    { key: 'avg', label: 'Moy./classe', value: stats.avgStudentsPerClass },
  ];

  const n = classes.length;
  const k = shown.length;
  const virtual = k > VIRTUALIZE_ABOVE;
  const { total, hasMore, loadingMore } = data.pagination;
  const firstLoad = data.list.loading && n === 0;

  const virtualProps = {
    classes: shown,
    sections,
    onView: openDetails,
    onEdit: openEdit,
    onDelete: openDelete,
    onNearEnd,
  };

  const renderViews = () => {
    if (viewMode === 'tree') {
      return (
        <div className="rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-900">
          <div className="mb-4 flex items-center justify-between">
            <h2 className="flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
              <FolderTree className="h-5 w-5" aria-hidden="true" />
              Structure de l'école
            </h2>
            <div className="flex gap-2">
              <button
                type="button"
                onClick={expandAllTreeNodes}
                className="inline-flex items-center gap-1 rounded-lg px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
              >
                <Maximize2 className="h-4 w-4" aria-hidden="true" />
                Tout déplier
              </button>
              <button
                type="button"
                onClick={collapseAllTreeNodes}
                className="inline-flex items-center gap-1 rounded-lg px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
              >
                <Minimize2 className="h-4 w-4" aria-hidden="true" />
                Tout replier
              </button>
            </div>
          </div>
          <SchoolTreeView
            nodes={tree}
            expanded={expandedTreeNodes}
            currentClassId={currentClassId}
            onToggle={toggleTreeNode}
            onOpenClass={openFromTree}
          />
        </div>
      );
    }
    if (viewMode === 'list') {
      if (virtual) return <VirtualizedClassList {...virtualProps} />;
      return (
        <div className="divide-y divide-gray-100 overflow-hidden rounded-xl border border-gray-200 bg-white dark:divide-gray-700 dark:border-gray-700 dark:bg-gray-900">
          {shown.map((c) => (
            <div
              key={c.id}
              data-testid="class-row"
              onClick={() => void openDetails(c)}
              className="flex cursor-pointer items-center justify-between px-4 py-3 hover:bg-gray-50 dark:hover:bg-gray-800"
            >
              <div>
                <div className="font-medium text-gray-900 dark:text-white">{c.name}</div>
                <div className="text-sm text-gray-500">
                  {CYCLE_LABELS[c.cycle] ?? c.cycle} • {studentCount(c)} élèves
                </div>
              </div>
              <button
                type="button"
                aria-label="Modifier"
                onClick={(event) => {
                  event.stopPropagation();
                  void openEdit(c);
                }}
                className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
              >
                <Pencil className="h-4 w-4" aria-hidden="true" />
              </button>
            </div>
          ))}
        </div>
      );
    }
    if (virtual) return <VirtualizedClassGrid {...virtualProps} />;
    return (
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 2xl:grid-cols-4">
        {shown.map((c, index) => (
          <ClassCard
            key={c.id}
            classData={c}
            index={index}
            sections={sections}
            onView={openDetails}
            onEdit={openEdit}
            onDelete={openDelete}
          />
        ))}
      </div>
    );
  };

  const renderBody = () => {
    if (k === 0 && n > 0 && (loadingMore || (hasMore && !autoLoadFailed))) {
      // Nothing of the loaded pages matches: the rest of the school is read before saying so.
      return (
        <div className="flex items-center justify-center gap-2 py-16 text-gray-500">
          <LoaderCircle className="h-5 w-5 animate-spin" aria-hidden="true" />
          Chargement...
        </div>
      );
    }
    if (k === 0) {
      return (
        <div className="rounded-xl border border-dashed border-gray-300 bg-white py-16 text-center dark:border-gray-700 dark:bg-gray-900">
          <GraduationCap className="mx-auto mb-4 h-12 w-12 text-gray-400" aria-hidden="true" />
          <h3 className="mb-1 text-lg font-semibold text-gray-900 dark:text-white">Aucune classe trouvée</h3>
          {n > 0 ? (
            <>
              <p className="text-gray-500">Aucune classe ne correspond à vos critères de recherche</p>
              {hasMore && <LoadMoreSentinel key={n} onVisible={onNearEnd} />}
            </>
          ) : (
            <>
              <p className="mb-4 text-gray-500">Commencez par créer vos premières classes</p>
              <button
                type="button"
                onClick={() => setCreateOpen(true)}
                className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-white hover:bg-blue-700"
              >
                <Plus className="h-4 w-4" aria-hidden="true" />
                Créer une classe
              </button>
            </>
          )}
        </div>
      );
    }
    return (
      <>
        {renderViews()}
        {viewMode !== 'tree' && !virtual && hasMore && <LoadMoreSentinel key={n} onVisible={onNearEnd} />}
        {viewMode !== 'tree' && virtual && hasMore && !loadingMore && (
          <div className="mt-4 text-center">
            <button
              type="button"
              onClick={onNearEnd}
              className="rounded-lg border border-gray-300 bg-white px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:bg-gray-800 dark:text-gray-200"
            >
              Charger plus ({k} / {total})
            </button>
          </div>
        )}
        {loadingMore && (
          <div className="mt-4 flex items-center justify-center gap-2 text-gray-500">
            <LoaderCircle className="h-5 w-5 animate-spin" aria-hidden="true" />
            Chargement...
          </div>
        )}
      </>
    );
  };

  return (
    <MainLayout>
      <div className="page-container">
        <section className="page-hero page-hero-fullbleed bg-gradient-to-br from-blue-600 via-indigo-600 to-purple-700 text-white">
          <div className="page-hero-inner">
            <div className="flex flex-wrap items-start justify-between gap-4">
              <div>
                <h1 className="text-3xl font-bold">Classes &amp; Matières</h1>
                <p className="mt-1 text-blue-100">Gérez la structure académique de votre établissement</p>
              </div>
              <div className="flex flex-wrap gap-2">
                <button
                  type="button"
                  onClick={() => setStatsOpen((open) => !open)}
                  aria-pressed={statsOpen}
                  className="inline-flex items-center gap-2 rounded-lg bg-white/15 px-4 py-2 text-sm font-medium hover:bg-white/25"
                >
                  <BarChart3 className="h-4 w-4" aria-hidden="true" />
                  Statistiques
                </button>
                <button
                  type="button"
                  onClick={() => void onRefresh()}
                  disabled={refreshing}
                  className="inline-flex items-center gap-2 rounded-lg bg-white/15 px-4 py-2 text-sm font-medium hover:bg-white/25 disabled:opacity-60"
                >
                  <RefreshCw className={`h-4 w-4 ${refreshing ? 'animate-spin' : ''}`} aria-hidden="true" />
                  {refreshing ? 'Actualisation...' : 'Actualiser'}
                </button>
                <button
                  type="button"
                  onClick={() => setBatchOpen(true)}
                  disabled={offline}
                  title={offline ? OFFLINE_HINT : 'Créer plusieurs classes de différents niveaux'}
                  className="inline-flex items-center gap-2 rounded-lg bg-white/15 px-4 py-2 text-sm font-medium hover:bg-white/25 disabled:cursor-not-allowed disabled:opacity-50"
                >
                  <Layers className="h-4 w-4" aria-hidden="true" />
                  Création par lot
                </button>
                <button
                  type="button"
                  onClick={() => setCreateOpen(true)}
                  disabled={offline}
                  title={offline ? OFFLINE_HINT : undefined}
                  className="inline-flex items-center gap-2 rounded-lg bg-white px-4 py-2 text-sm font-semibold text-blue-700 hover:bg-blue-50 disabled:cursor-not-allowed disabled:opacity-50"
                >
                  <Plus className="h-4 w-4" aria-hidden="true" />
                  Nouvelle classe
                </button>
              </div>
            </div>
            {statsOpen && (
              <div
                className="stats-container mt-6 grid grid-cols-2 gap-3 md:grid-cols-6"
                data-testid="class-stats"
              >
                {statCards.map((card) => (
                  <div key={card.key} className="rounded-xl bg-white/10 p-3 backdrop-blur-sm">
                    <div className="text-2xl font-bold">{card.value}</div>
                    <div className="text-sm text-blue-100">{card.label}</div>
                  </div>
                ))}
              </div>
            )}
          </div>
        </section>

        <div className="page-content space-y-4">
          <ClassFilterBar
            filters={classFilters}
            onChange={setClassFilters}
            onReset={resetClassFilters}
            viewMode={viewMode}
            onViewMode={setViewMode}
          />
          <div className="text-sm text-gray-600 dark:text-gray-400" data-testid="class-count">
            {k !== n ? (
              <>
                <strong>{k}</strong> sur {n} {plural(n)}
              </>
            ) : (
              <>
                {n} {plural(n)}
              </>
            )}
            {isFilterActive(classFilters) && (
              <span className="ml-2 text-blue-600 dark:text-blue-400">Filtres actifs</span>
            )}
          </div>

          {firstLoad ? (
            <div className="flex flex-col items-center justify-center gap-3 py-24 text-gray-500">
              <LoaderCircle className="h-8 w-8 animate-spin" aria-hidden="true" />
              Chargement des classes...
            </div>
          ) : (
            <ErrorBoundary fallback={<ViewsFallback />}>{renderBody()}</ErrorBoundary>
          )}
        </div>
      </div>

      {createOpen && (
        <Suspense fallback={<ModalSkeleton />}>
          <ClassFormModal
            isOpen
            onClose={() => setCreateOpen(false)}
            onSubmit={onCreate}
            onSubmitMultiple={onCreateMultiple}
            teachers={data.teachers}
            availableSubjects={data.subjectOptions}
            availableSections={data.sectionChoices}
            loading={data.pending.creating}
            existingClasses={existingClasses}
          />
        </Suspense>
      )}
      {editLoad && (
        <Modal isOpen onClose={() => setEditLoad(null)} title="Modifier la classe" size="xl">
          <RecordGuard
            loading={editLoad.reason === null}
            error={editLoad.reason ?? undefined}
            loaded={false}
            onRetry={() => void loadForEdit(editLoad.known)}
            loadingText="Chargement de la classe..."
          >
            {null}
          </RecordGuard>
        </Modal>
      )}
      {editOpen && selected && (
        <Suspense fallback={<ModalSkeleton />}>
          <ClassFormModal
            isOpen
            onClose={() => {
              setEditOpen(false);
              setSelected(null);
            }}
            onSubmit={onSaveEdit}
            classData={selected}
            teachers={data.teachers}
            availableSubjects={data.subjectOptions}
            availableSections={data.sectionChoices}
            loading={data.pending.updating}
          />
        </Suspense>
      )}
      {batchOpen && (
        <Suspense fallback={<ModalSkeleton />}>
          <BatchClassCreator
            isOpen
            onClose={() => setBatchOpen(false)}
            onSubmit={onBatch}
            availableSubjects={data.batchSubjectOptions}
            teachers={data.teachers}
            loading={data.pending.creatingMany}
            existingClasses={existingClasses}
          />
        </Suspense>
      )}
      {detailsOpen && selected && (
        <Suspense fallback={<ModalSkeleton />}>
          <ClassDetailsModal
            isOpen
            classData={selected}
            onClose={() => {
              setDetailsOpen(false);
              setSelected(null);
              setCurrentClass(null);
            }}
            onEdit={(c) => {
              setDetailsOpen(false);
              void openEdit(c);
            }}
            onDelete={(c) => {
              setDetailsOpen(false);
              openDelete(c);
            }}
          />
        </Suspense>
      )}
      {deleteOpen && selected && (
        <DeleteClassDialog
          classData={selected}
          deleting={data.pending.deleting}
          onCancel={() => {
            setDeleteOpen(false);
            setSelected(null);
          }}
          onConfirm={() => void onConfirmDelete()}
        />
      )}
    </MainLayout>
  );
}
