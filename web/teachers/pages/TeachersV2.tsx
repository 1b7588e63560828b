import { useMutation, type ApolloCache } from '@apollo/client';
import {
  ChevronDown,
  Download,
  Grid3X3,
  List,
  LoaderCircle,
  Plus,
  RefreshCw,
  Table,
  Upload,
  Users,
} from 'lucide-react';
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { CacheKeys } from '../../app/cache/CacheKeys';
import { CacheStatusBadge } from '../../app/cache/CacheStatusBadge';
import { CacheTags } from '../../app/cache/CacheTags';
import { CacheTTL } from '../../app/cache/CacheTTL';
import { useCacheInvalidation } from '../../app/cache/useCacheInvalidation';
import { useCachedQuery } from '../../app/cache/useCachedQuery';
import { ConfirmationModal } from '../../app/components/ConfirmationModal';
import { ListPageSkeleton, StatsBarSkeleton } from '../../app/components/Skeleton';
import {
  GET_TEACHERS_PAGE_DATA,
  type GetTeachersPageDataData,
  type TeacherFilterVariables,
} from '../../app/graphql/operations/people';
import { GET_SCHOOL_STATS } from '../../app/graphql/operations/school';
import type { TeacherFilterInput } from '../../app/graphql/operations/sharedTypes';
import { useDebounce } from '../../app/hooks/useDebounce';
import { MainLayout } from '../../app/layout/MainLayout';
import { useIsOnline } from '../../app/network/useNetworkStatus';
import { useAuth } from '../../app/session/AuthContext';
import { useClassStore } from '../../structure/stores/useClassStore';
import {
  ADD_TEACHER_DOCUMENTS,
  ARCHIVE_TEACHER,
  CREATE_TEACHER_WITH_CREDENTIALS,
  DELETE_TEACHER,
  UPDATE_TEACHER,
} from '../api/teacherOperations';
import { TeacherCard } from '../components/TeacherCard';
import { TeacherFiltersPanel } from '../components/TeacherFiltersPanel';
import { TeacherListView, TeacherTableView } from '../components/TeacherListViews';
import { preloadVirtualGrid, TeacherVirtualGrid } from '../components/lazyVirtualGrid';
import {
  bulkDeleteMessage,
  bulkDeleteTeachers,
  deleteTeacherWithArchive,
  forgetTeacherDocuments,
  importTeacherLines,
  submitTeacherForm,
  type IssuedCredentials,
  type MutationAnswer,
  type TeacherMutations,
} from '../components/page/teacherPageActions';
import { VIRTUALIZE_ABOVE } from '../components/virtualGridLayout';
import { useTeacherSchedule } from '../dialogs/schedule/useTeacherSchedule';
import {
  computeTeacherStats,
  applicableTeacherFilters,
  filterTeachers,
  getTeacherFullName,
  isTeacherOverloaded,
  toTeacherRecord,
  type TeacherRecord,
} from '../model/teacher';
import type { TeacherFormData } from '../model/teacherForm';
import type { RefusedDocument } from '../components/TeacherFormModal';
import { useNotification } from '../../app/notifications/useNotification';
import { Modal } from '../../app/components/Modal';
import type { TeacherImportData } from '../model/teacherImport';
import { useTeacherStore } from '../stores/teacherStore';

const TeacherFormModal = lazy(() =>
  import('../components/TeacherFormModal').then((m) => ({ default: m.TeacherFormModal })),
);
const TeacherImportModal = lazy(() =>
  import('../components/TeacherImportModal').then((m) => ({ default: m.TeacherImportModal })),
);
const TeacherProfileModal = lazy(() =>
  import('../dialogs/TeacherProfileModal').then((m) => ({ default: m.TeacherProfileModal })),
);
const TeacherScheduleView = lazy(() =>
  import('../dialogs/TeacherScheduleView').then((m) => ({ default: m.TeacherScheduleView })),
);
const TeacherCredentialsModal = lazy(() =>
  import('../dialogs/TeacherCredentialsModal').then((m) => ({ default: m.TeacherCredentialsModal })),
);
type Subject = ReturnType<typeof useClassStore.getState>['subjects'][number];

export const PAGE_SIZE = 20;

// Store actions never change; taken once.
const {
  setTeachers,
  setFilters,
  resetFilters,
  selectAllTeachers,
  deselectAllTeachers,
  toggleTeacherSelection,
  setViewMode,
  toggleFiltersPanel,
  setCurrentTeacher,
  setCurrentTeacherProfile,
} = useTeacherStore.getState();

type OpenDialog = 'form' | 'profile' | 'import' | 'schedule' | 'credentials' | null;

export function DialogLoadingOverlay() {
  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/40"
      data-testid="dialog-loading"
    >
      <div className="flex items-center gap-3 rounded-xl bg-white px-6 py-4 shadow-xl dark:bg-gray-800">
        <LoaderCircle className="h-5 w-5 animate-spin text-blue-600" aria-hidden="true" />
        <span className="text-gray-700 dark:text-gray-200">Chargement...</span>
      </div>
    </div>
  );
}

/** The filter sent to the service: only search, status and category travel. */
export function teacherFilterInput(
  schoolId: string,
  search: string,
  status: string,
  category: string,
): TeacherFilterInput {
  const filter: TeacherFilterInput = { schoolId, skip: 0, take: PAGE_SIZE };
  if (search) filter.search = search;
  if (status !== 'all') filter.status = status as TeacherFilterInput['status'];
  if (category !== 'all') filter.category = category as TeacherFilterInput['category'];
  return filter;
}

/** The subjects of the page data as the classes store holds them. */
export function toStoreSubjects(subjects: GetTeachersPageDataData['subjects']): Subject[] {
  return subjects.map((s) => {
    const raw = s as typeof s & { isEPSTStandard?: boolean | null; updatedAt?: string | null };
    return {
      id: s.id,
      name: s.name,
      code: s.code ?? '',
      schoolId: s.schoolId ?? undefined,
      type: s.type ?? 'OBLIGATOIRE',
      category: s.category ?? 'SCIENCES',
      cycles: s.cycles ?? [],
      niveaux: s.niveaux ?? [],
      filieres: s.filieres ?? [],
      description: s.description ?? '',
      isActive: s.isActive !== false,
      isEPSTStandard: raw.isEPSTStandard === true,
      createdAt: s.createdAt ?? undefined,
      updatedAt: raw.updatedAt ?? undefined,
    };
  });
}

function removeFromPageData(cache: ApolloCache<unknown>, variables: TeacherFilterVariables, id: string) {
  cache.updateQuery<GetTeachersPageDataData, TeacherFilterVariables>(
    { query: GET_TEACHERS_PAGE_DATA, variables },
    (data) => {
      if (!data) return data;
      const kept = data.teachers.teachers.filter((t) => t.id !== id);
      if (kept.length === data.teachers.teachers.length) return data;
      return {
        ...data,
        teachers: { ...data.teachers, teachers: kept, total: Math.max(0, data.teachers.total - 1) },
      };
    },
  );
}

function LoadMoreMarker({
  onVisible,
  active,
  children,
}: {
  onVisible: () => void;
  active: boolean;
  children?: ReactNode;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const callback = useRef(onVisible);
  useEffect(() => {
    callback.current = onVisible;
  }, [onVisible]);
  useEffect(() => {
    const el = ref.current;
    if (!el || !active || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) callback.current();
      },
      { rootMargin: '100px', threshold: 0.1 },
    );
    observer.observe(el);
    return () => observer.disconnect();
  }, [active]);
  return (
    <div ref={ref} className="py-4 text-center text-sm text-gray-500" data-testid="load-more-marker">
      {children}
    </div>
  );
}

function StatTile({ label, value, color }: { label: string; value: ReactNode; color: string }) {
  return (
    <div className="rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800">
      <p className={`text-2xl font-bold ${color}`}>{value}</p>
      <p className="text-sm text-gray-500">{label}</p>
    </div>
  );
}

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
  const { school } = useAuth();
  const { addNotification } = useNotification();
  const schoolId = school?.id ?? '';
  const isOnline = useIsOnline();
  const { invalidateTag } = useCacheInvalidation();
  const setSubjects = useClassStore((s) => s.setSubjects);
  const subjects = useClassStore((s) => s.subjects);

  const teachers = useTeacherStore((s) => s.teachers);
  const filters = useTeacherStore((s) => s.filters);
  const selectedIds = useTeacherStore((s) => s.selectedTeacherIds);
  const viewMode = useTeacherStore((s) => s.viewMode);
  const isFiltersOpen = useTeacherStore((s) => s.isFiltersOpen);
  const currentProfile = useTeacherStore((s) => s.currentTeacherProfile);

  const debouncedSearch = useDebounce(filters.search, 300);
  const variables = useMemo<TeacherFilterVariables>(
    () => ({ filter: teacherFilterInput(schoolId, debouncedSearch, filters.status, filters.category) }),
    [schoolId, debouncedSearch, filters.status, filters.category],
  );

  const query = useCachedQuery<GetTeachersPageDataData, TeacherFilterVariables>(GET_TEACHERS_PAGE_DATA, {
    cacheKey: CacheKeys.teachers(schoolId),
    cacheTags: [CacheTags.teachers(schoolId)],
    ttl: CacheTTL.long,
    queryOptions: { variables, skip: !schoolId },
  });
  const { data, fetchMore, refetch } = query;

  const rows = data?.teachers?.teachers;
  useEffect(() => {
    if (rows) setTeachers(rows.map(toTeacherRecord));
  }, [rows]);
  const pageSubjects = data?.subjects;
  useEffect(() => {
    if (pageSubjects) setSubjects(toStoreSubjects(pageSubjects));
  }, [pageSubjects, setSubjects]);

  const total = data?.teachers?.total ?? 0;
  const hasMore = data?.teachers?.hasMore ?? false;
  const [isLoadingMore, setIsLoadingMore] = useState(false);
  const loadingMoreRef = useRef(false);

  const shown = useMemo(
    () => filterTeachers(teachers, applicableTeacherFilters(filters), undefined, subjects),
    [teachers, filters, subjects],
  );
  const storeStats = useMemo(() => computeTeacherStats(teachers), [teachers]);
  const serviceStats = data?.teachers?.stats;

  const [showStats, setShowStats] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const [editing, setEditing] = useState<TeacherRecord | null>(null);
  const [scheduleTeacher, setScheduleTeacher] = useState<TeacherRecord | null>(null);
  // Read when the timetable view opens; the record's hours until then or without a timetable.
  const teacherSchedule = useTeacherSchedule(dialog === 'schedule' ? scheduleTeacher : null, schoolId);
  const [toDelete, setToDelete] = useState<TeacherRecord | null>(null);
  const [deleting, setDeleting] = useState(false);
  const [credentials, setCredentials] = useState<
    (IssuedCredentials & { documentsNotSaved: string | null }) | null
  >(null);
  const [bulkMenuOpen, setBulkMenuOpen] = useState(false);
  const [bulkConfirmOpen, setBulkConfirmOpen] = useState(false);
  const [bulkDeleting, setBulkDeleting] = useState(false);

  const loadMoreTeachers = useCallback(async () => {
    if (!hasMore || loadingMoreRef.current) return;
    loadingMoreRef.current = true;
    setIsLoadingMore(true);
    try {
      await fetchMore({
        variables: {
          filter: { ...variables.filter, skip: useTeacherStore.getState().teachers.length, take: PAGE_SIZE },
        },
        updateQuery: (previous, { fetchMoreResult }) => {
          if (!fetchMoreResult) return previous;
          return {
            ...previous,
            teachers: {
              ...fetchMoreResult.teachers,
              teachers: [...previous.teachers.teachers, ...fetchMoreResult.teachers.teachers],
            },
          };
        },
      });
    } catch (error) {
      console.error('Erreur lors du chargement:', error);
    } finally {
      loadingMoreRef.current = false;
      setIsLoadingMore(false);
    }
  }, [hasMore, fetchMore, variables]);

  // While the page's filters hide every loaded teacher, later pages are read at once: there
  // is no list to scroll down to the marker.
  const noneShown = shown.length === 0 && teachers.length > 0;
  useEffect(() => {
    if (noneShown && hasMore && !isLoadingMore) void loadMoreTeachers();
  }, [noneShown, hasMore, isLoadingMore, loadMoreTeachers]);

  const refresh = useCallback(async () => {
    if (!schoolId) return;
    try {
      await invalidateTag(CacheTags.teachers(schoolId));
      await refetch();
    } catch (error) {
      console.error('Erreur lors du rafraîchissement:', error);
    }
  }, [schoolId, invalidateTag, refetch]);

  const onRefreshClick = async () => {
    if (!schoolId) return;
    setRefreshing(true);
    try {
      await refetch();
    } finally {
      setRefreshing(false);
    }
  };

  const refetchAfterDelete = useMemo(
    () => [
      { query: GET_TEACHERS_PAGE_DATA, variables },
      { query: GET_SCHOOL_STATS, variables: { schoolId } },
    ],
    [variables, schoolId],
  );
  const [createTeacher] = useMutation(CREATE_TEACHER_WITH_CREDENTIALS, {
    errorPolicy: 'all',
    // The answer holds the provisional password: only the credentials dialog keeps it.
    ignoreResults: true,
  });
  const [updateTeacher] = useMutation(UPDATE_TEACHER, { errorPolicy: 'all' });
  const [archiveTeacher] = useMutation(ARCHIVE_TEACHER, { errorPolicy: 'all' });
  const [deleteTeacher] = useMutation(DELETE_TEACHER, { errorPolicy: 'all' });
  const [addDocuments] = useMutation(ADD_TEACHER_DOCUMENTS, { errorPolicy: 'all' });

  const mutations: TeacherMutations = useMemo(() => {
    const answer =
      <T,>(key: string) =>
      (r: {
        data?: Record<string, unknown> | null;
        errors?: ReadonlyArray<{ message: string }>;
      }): MutationAnswer<T> => ({
        data: (r.data?.[key] as T | null | undefined) ?? null,
        errors: r.errors,
      });
    // Only an accepted archive or deletion takes the teacher out of the cached list.
    const dropOnSuccess =
      (id: string) => (cache: ApolloCache<unknown>, result: { errors?: ReadonlyArray<unknown> }) => {
        if (!result.errors?.length) removeFromPageData(cache, variables, id);
      };
    return {
      create: (input) => createTeacher({ variables: { input } }).then(answer('createTeacherWithCredentials')),
      update: (input) => updateTeacher({ variables: { input } }).then(answer('updateTeacher')),
      archive: (id, refetchAfter) =>
        archiveTeacher({
          variables: { id },
          update: dropOnSuccess(id),
          refetchQueries: refetchAfter ? refetchAfterDelete : [],
        }).then(answer('archiveTeacher')),
      remove: (id, refetchAfter) =>
        deleteTeacher({
          variables: { id },
          update: dropOnSuccess(id),
          refetchQueries: refetchAfter ? refetchAfterDelete : [],
        }).then(answer('deleteTeacher')),
      addDocuments: (teacherId, documents) =>
        addDocuments({
          variables: { input: { teacherId, documents } },
          update: (cache) => forgetTeacherDocuments(cache, teacherId),
        }).then(answer('addTeacherDocuments')),
    };
  }, [
    createTeacher,
    updateTeacher,
    archiveTeacher,
    deleteTeacher,
    addDocuments,
    variables,
    refetchAfterDelete,
  ]);

  // Stable, so that the memoised cards are not redrawn by a new callback.
  const openProfile = useCallback((t: TeacherRecord) => {
    setCurrentTeacher(t.id);
    setCurrentTeacherProfile(t);
    setDialog('profile');
  }, []);
  const openForm = useCallback((t: TeacherRecord | null) => {
    setEditing(t);
    setDialog('form');
  }, []);
  const onEditCard = useCallback((t: TeacherRecord) => openForm(t), [openForm]);
  const openSchedule = useCallback((t: TeacherRecord) => {
    setScheduleTeacher(t);
    setDialog('schedule');
  }, []);
  const askDelete = useCallback((t: TeacherRecord) => setToDelete(t), [setToDelete]);
  const closeDialog = (which: OpenDialog) => setDialog((d) => (d === which ? null : d));

  // The form shows a refusal itself and stays open with what was typed.
  const onSubmitForm = async (formData: TeacherFormData, notUploaded: RefusedDocument[]) => {
    const { reason } = await submitTeacherForm(
      formData,
      {
        editing,
        schoolId,
        mutations,
        closeForm: () => closeDialog('form'),
        refresh,
        showCredentials: (c, documentsNotSaved) => {
          setCredentials({ ...c, documentsNotSaved });
          setDialog('credentials');
        },
        warn: (message) => addNotification({ type: 'warning', message }),
      },
      notUploaded,
    );
    return reason;
  };

  const confirmDelete = async () => {
    if (!toDelete) return;
    setDeleting(true);
    const done = await deleteTeacherWithArchive(toDelete.id, {
      mutations,
      alert: (message) => addNotification({ type: 'error', message }),
      refresh,
    });
    setDeleting(false);
    if (done) setToDelete(null);
  };

  const confirmBulkDelete = async () => {
    const ids = [...useTeacherStore.getState().selectedTeacherIds];
    if (ids.length === 0) return;
    setBulkDeleting(true);
    const { successes, failures } = await bulkDeleteTeachers(ids, mutations);
    setBulkDeleting(false);
    setBulkConfirmOpen(false);
    deselectAllTeachers();
    await refresh();
    if (failures > 0) addNotification({ type: 'error', message: bulkDeleteMessage(successes, failures) });
  };

  const onImport = async (lines: TeacherImportData[]) => {
    const result = await importTeacherLines(lines, { schoolId, subjects, mutations });
    if (result.success > 0) await refresh();
    return result;
  };

  const existingTeachers = useMemo(
    () => teachers.map((t) => ({ firstName: t.firstName, lastName: t.lastName, email: t.email })),
    [teachers],
  );
  const nothingLoaded = data === undefined && query.loading;
  const overloaded = teachers.filter(isTeacherOverloaded).length;
  const cardProps = useMemo(
    () => ({
      onSelect: toggleTeacherSelection,
      onView: openProfile,
      onEdit: onEditCard,
      onDelete: askDelete,
      onViewSchedule: openSchedule,
    }),
    [openProfile, onEditCard, askDelete, openSchedule],
  );
  const viewProps = {
    teachers: shown,
    selectedIds,
    onToggle: toggleTeacherSelection,
    onView: openProfile,
    onEdit: onEditCard,
    onSchedule: openSchedule,
    onDelete: askDelete,
  };
  const virtualised = viewMode === 'grid' && shown.length > VIRTUALIZE_ABOVE;
  const virtualisedSoon = viewMode === 'grid' && hasMore && shown.length + PAGE_SIZE > VIRTUALIZE_ABOVE;
  useEffect(() => {
    if (virtualisedSoon) preloadVirtualGrid();
  }, [virtualisedSoon]);
  const offlineTitle = isOnline ? undefined : 'Non disponible hors connexion';

  return (
    <>
      <div className="page-container">
        <div className="page-hero page-hero-fullbleed">
          <div className="page-hero-inner">
            <div className="flex flex-wrap items-start justify-between gap-4">
              <div>
                <div className="flex items-center gap-3">
                  <h1 className="text-2xl font-bold text-gray-900 dark:text-white">
                    Gestion des Enseignants
                  </h1>
                  <CacheStatusBadge
                    fromCache={query.fromCache}
                    cacheAge={query.cacheAge}
                    isOffline={query.isOffline}
                    revalidating={query.revalidating}
                  />
                </div>
                <p className="text-gray-500">Personnel pédagogique et administratif</p>
              </div>
              <div className="flex flex-wrap gap-2">
                <button
                  type="button"
                  onClick={() => setDialog('import')}
                  disabled={!isOnline}
                  title={offlineTitle}
                  className="inline-flex items-center gap-2 rounded-lg border border-gray-300 bg-white px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:opacity-50 dark:bg-gray-800 dark:text-gray-200"
                >
                  <Upload className="h-4 w-4" aria-hidden="true" />
                  Importer
                </button>
                <button
                  type="button"
                  onClick={() => void onRefreshClick()}
                  disabled={refreshing}
                  className="inline-flex items-center gap-2 rounded-lg border border-gray-300 bg-white px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:opacity-50 dark:bg-gray-800 dark:text-gray-200"
                >
                  <RefreshCw className={`h-4 w-4 ${refreshing ? 'animate-spin' : ''}`} aria-hidden="true" />
                  {refreshing ? 'Actualisation...' : 'Actualiser'}
                </button>
                <button
                  type="button"
                  onClick={() => openForm(null)}
                  disabled={!isOnline}
                  title={offlineTitle}
                  className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
                >
                  <Plus className="h-4 w-4" aria-hidden="true" />
                  Nouvel enseignant
                </button>
              </div>
            </div>
            <button
              type="button"
              onClick={() => setShowStats((v) => !v)}
              className="mt-3 text-sm text-blue-600 hover:underline"
            >
              {showStats ? 'Masquer les statistiques' : 'Afficher les statistiques'}
            </button>
            {showStats &&
              (nothingLoaded ? (
                <div className="mt-3">
                  <StatsBarSkeleton />
                </div>
              ) : (
                <div className="mt-3 grid grid-cols-2 gap-3 md:grid-cols-5" data-testid="teacher-stats">
                  <StatTile
                    label="Total enseignants"
                    value={serviceStats?.total ?? storeStats.total}
                    color="text-gray-900 dark:text-white"
                  />
                  <StatTile
                    label="Actifs"
                    value={serviceStats?.actif ?? storeStats.byStatus.ACTIF ?? 0}
                    color="text-green-600"
                  />
                  <StatTile
                    label="Heures assignées"
                    value={`${storeStats.totalHoursAssigned ?? 0}h`}
                    color="text-blue-600"
                  />
                  <StatTile label="Surchargés" value={overloaded} color="text-red-600" />
                  <StatTile
                    label="En congé"
                    value={serviceStats?.enConge ?? storeStats.byStatus.EN_CONGE ?? 0}
                    color="text-yellow-600"
                  />
                </div>
              ))}
          </div>
        </div>

        <div className="page-content">
          <TeacherFiltersPanel
            filters={filters}
            onFiltersChange={setFilters}
            onReset={resetFilters}
            subjects={subjects}
            isOpen={isFiltersOpen}
            onToggle={toggleFiltersPanel}
            resultCount={shown.length}
          />

          <div className="mb-4 flex items-center justify-between">
            <div className="flex items-center gap-2">
              {selectedIds.length === 0 ? (
                <button
                  type="button"
                  // The page's filtering resolves the subject filter by name; the store alone cannot.
                  onClick={() => selectAllTeachers(shown)}
                  className="text-sm text-blue-600 hover:underline"
                >
                  Sélectionner tout
                </button>
              ) : (
                <>
                  <span className="text-sm font-medium text-gray-700 dark:text-gray-200">
                    {selectedIds.length} sélectionné(s)
                  </span>
                  <div className="relative">
                    <button
                      type="button"
                      onClick={() => setBulkMenuOpen((o) => !o)}
                      aria-expanded={bulkMenuOpen}
                      className="inline-flex items-center gap-1 rounded-lg border border-gray-300 px-3 py-1 text-sm"
                    >
                      Actions
                      <ChevronDown className="h-4 w-4" aria-hidden="true" />
                    </button>
                    {bulkMenuOpen && (
                      <div
                        role="menu"
                        className="absolute left-0 z-10 mt-1 w-48 rounded-lg border border-gray-200 bg-white py-1 shadow-lg dark:border-gray-700 dark:bg-gray-800"
                      >
                        <button
                          type="button"
                          role="menuitem"
                          onClick={() => setBulkMenuOpen(false)}
                          className="flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-gray-50"
                        >
                          <Users className="h-4 w-4" aria-hidden="true" />
                          Envoyer un message
                        </button>
                        <button
                          type="button"
                          role="menuitem"
                          onClick={() => setBulkMenuOpen(false)}
                          className="flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-gray-50"
                        >
                          <Download className="h-4 w-4" aria-hidden="true" />
                          Exporter
                        </button>
                        <hr className="my-1 border-gray-100" />
                        <button
                          type="button"
                          role="menuitem"
                          onClick={() => {
                            setBulkMenuOpen(false);
                            setBulkConfirmOpen(true);
                          }}
                          className="block w-full px-3 py-1.5 text-left text-sm text-red-600 hover:bg-red-50"
                        >
                          Supprimer
                        </button>
                      </div>
                    )}
                  </div>
                  <button
                    type="button"
                    onClick={deselectAllTeachers}
                    className="text-sm text-gray-600 hover:underline"
                  >
                    Désélectionner tout
                  </button>
                </>
              )}
            </div>
            <div className="flex gap-1 rounded-lg border border-gray-200 bg-white p-1 dark:border-gray-700 dark:bg-gray-800">
              {(
                [
                  ['grid', 'Vue grille', Grid3X3],
                  ['list', 'Vue liste', List],
                  ['table', 'Vue tableau', Table],
                ] as const
              ).map(([mode, label, Icon]) => (
                <button
                  key={mode}
                  type="button"
                  title={label}
                  aria-label={label}
                  aria-pressed={viewMode === mode}
                  onClick={() => setViewMode(mode)}
                  className={`rounded p-1.5 ${viewMode === mode ? 'bg-blue-100 text-blue-700' : 'text-gray-500 hover:bg-gray-100'}`}
                >
                  <Icon className="h-4 w-4" aria-hidden="true" />
                </button>
              ))}
            </div>
          </div>

          {nothingLoaded ? (
            <ListPageSkeleton viewMode={viewMode} />
          ) : shown.length === 0 && hasMore ? (
            // The filters of the page hide every loaded teacher: later pages may hold matches.
            <LoadMoreMarker onVisible={() => void loadMoreTeachers()} active={!isLoadingMore}>
              <span className="inline-flex items-center gap-2">
                <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
                Chargement...
              </span>
            </LoadMoreMarker>
          ) : shown.length === 0 ? (
            <div className="rounded-xl border border-gray-200 bg-white p-12 text-center dark:border-gray-700 dark:bg-gray-800">
              <p className="text-lg font-medium text-gray-900 dark:text-white">Aucun enseignant trouvé</p>
              <p className="mb-4 text-gray-500">Modifiez vos filtres ou ajoutez un nouvel enseignant</p>
              <button
                type="button"
                onClick={() => openForm(null)}
                className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
              >
                Ajouter un enseignant
              </button>
            </div>
          ) : (
            <>
              {virtualised ? (
                <Suspense fallback={<LoaderCircle className="mx-auto h-6 w-6 animate-spin text-blue-600" />}>
                  <TeacherVirtualGrid
                    teachers={shown}
                    selectedIds={selectedIds}
                    hasMore={hasMore}
                    isLoadingMore={isLoadingMore}
                    onLoadMore={() => void loadMoreTeachers()}
                    cardProps={cardProps}
                  />
                </Suspense>
              ) : viewMode === 'grid' ? (
                <div className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
                  {shown.map((t) => (
                    <TeacherCard
                      key={t.id}
                      teacher={t}
                      isSelected={selectedIds.includes(t.id)}
                      {...cardProps}
                    />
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
                <LoadMoreMarker onVisible={() => void loadMoreTeachers()} active={hasMore && !isLoadingMore}>
                  {isLoadingMore ? (
                    <span className="inline-flex items-center gap-2">
                      <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
                      Chargement...
                    </span>
                  ) : viewMode === 'table' && hasMore ? (
                    `${teachers.length} / ${total} enseignants chargés`
                  ) : null}
                </LoadMoreMarker>
              )}
            </>
          )}
        </div>
      </div>

      <ConfirmationModal
        isOpen={toDelete !== null}
        onClose={() => setToDelete(null)}
        onConfirm={() => void confirmDelete()}
        title="Supprimer l'enseignant"
        message={
          toDelete
            ? `Êtes-vous sûr de vouloir supprimer ${getTeacherFullName(toDelete)} ? Cette action est irréversible.`
            : 'Êtes-vous sûr de vouloir supprimer cet enseignant ?'
        }
        confirmText="Supprimer"
        cancelText="Annuler"
        variant="danger"
        isLoading={deleting}
      />
      <ConfirmationModal
        isOpen={bulkConfirmOpen}
        onClose={() => setBulkConfirmOpen(false)}
        onConfirm={() => void confirmBulkDelete()}
        title="Supprimer les enseignants sélectionnés"
        message={`Êtes-vous sûr de vouloir supprimer ${selectedIds.length} enseignant(s) ? Cette action est irréversible.`}
        confirmText={`Supprimer ${selectedIds.length} enseignant(s)`}
        cancelText="Annuler"
        variant="danger"
        isLoading={bulkDeleting}
      />

      <Suspense fallback={<DialogLoadingOverlay />}>
        {dialog === 'form' && (
          <TeacherFormModal
            isOpen
            teacher={editing}
            subjects={subjects}
            schoolId={schoolId}
            onSubmit={onSubmitForm}
            onClose={() => closeDialog('form')}
          />
        )}
        {dialog === 'profile' && currentProfile && (
          <TeacherProfileModal
            isOpen
            teacher={currentProfile}
            onEdit={(t: TeacherRecord) => {
              setCurrentTeacher(null);
              openForm(t);
            }}
            onClose={() => {
              closeDialog('profile');
              setCurrentTeacher(null);
            }}
          />
        )}
        {dialog === 'import' && (
          <TeacherImportModal
            isOpen
            existingTeachers={existingTeachers}
            onImport={onImport}
            onClose={() => closeDialog('import')}
          />
        )}
        {dialog === 'schedule' && scheduleTeacher && teacherSchedule && (
          <Modal
            isOpen
            onClose={() => closeDialog('schedule')}
            ariaLabel={`Emploi du temps de ${getTeacherFullName(scheduleTeacher)}`}
            showCloseButton={false}
            noPadding
            panelClassName="flex max-h-[90vh] w-[calc(100%-2rem)] max-w-6xl flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900"
          >
            <div className="premium-scrollbar overflow-auto p-4">
              <TeacherScheduleView
                teacher={scheduleTeacher}
                schedule={teacherSchedule}
                onPrint={() => window.print()}
              />
            </div>
            <div className="flex justify-end border-t border-gray-200 p-3 dark:border-gray-700">
              <button
                type="button"
                onClick={() => closeDialog('schedule')}
                className="rounded-lg border border-gray-300 px-4 py-2 text-sm"
              >
                Fermer
              </button>
            </div>
          </Modal>
        )}
        {dialog === 'credentials' && credentials && (
          <TeacherCredentialsModal
            isOpen
            teacher={credentials.teacher}
            loginId={credentials.loginId}
            provisionalPassword={credentials.provisionalPassword}
            passwordExpiresAt={credentials.passwordExpiresAt}
            documentsNotSaved={credentials.documentsNotSaved}
            onClose={() => {
              closeDialog('credentials');
              setCredentials(null);
            }}
          />
        )}
      </Suspense>
    </>
  );
}
