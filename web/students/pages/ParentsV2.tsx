import { useMutation } from '@apollo/client';
import { reasonOfFailure } from '../../app/requests/outcome';
import { useOutcomeRunner } from '../../app/requests/useOutcomeRunner';
import {
  AlertTriangle,
  CheckCircle,
  ChevronDown,
  ChevronUp,
  LayoutGrid,
  List,
  RefreshCw,
  Table,
  Users,
} from 'lucide-react';
import { useCallback, useLayoutEffect, useMemo, useState } from 'react';
import { Skeleton } from '../../app/components/Skeleton';
import { MainLayout } from '../../app/layout/MainLayout';
import { useNotification } from '../../app/notifications/useNotification';
import { useAuth } from '../../app/session/AuthContext';
import { StudentProfileModal } from '../components/StudentProfileModal';
import { UPDATE_PARENT, type UpdateParentInput } from '../parents/api/parentOperations';
import { ParentCard } from '../parents/components/ParentCard';
import { ParentFiltersPanel } from '../parents/components/ParentFiltersPanel';
import { ParentList, ParentTable } from '../parents/components/ParentListViews';
import { ParentPager } from '../parents/components/ParentPager';
import { ParentFormModal } from '../parents/components/ParentFormModal';
import { ParentProfileModal } from '../parents/components/ParentProfileModal';
import { useParents } from '../parents/hooks/useParents';
import { useParentStore } from '../parents/stores/parentStore';
import type { Parent, ParentViewMode } from '../parents/types/parents';
import type { ParentFormValues } from '../parents/utils/parentForm';
import { childClassOptions, computeParentStats, filterParents, pageOf } from '../parents/utils/parentRecords';
import type { NotifyType, StudentClassRecord } from '../types/students';

const VIEW_MODES: { id: ParentViewMode; label: string; icon: typeof LayoutGrid }[] = [
  { id: 'grid', label: 'Grille', icon: LayoutGrid },
  { id: 'list', label: 'Liste', icon: List },
  { id: 'table', label: 'Tableau', icon: Table },
];

/** An answer without the parent's record: nothing says the change was stored. */
export const PARENT_NOT_SAVED = "Erreur: Le service n'a pas enregistré la modification du parent.";

interface ChildProfile {
  id: string;
  studentCode: string;
  firstName: string;
  lastName: string;
  status: string;
  children: never[];
}

function ParentsSkeleton() {
  return (
    <div className="page-container" data-testid="parents-skeleton">
      <section className="page-hero page-hero-fullbleed bg-gradient-to-br from-indigo-600 via-blue-600 to-purple-700">
        <div className="page-hero-inner space-y-4">
          <Skeleton width={260} height={32} />
          <Skeleton width={120} height={16} />
          <div className="grid max-w-md grid-cols-2 gap-4">
            <Skeleton height={72} variant="rectangular" />
            <Skeleton height={72} variant="rectangular" />
          </div>
        </div>
      </section>
      <div className="page-content space-y-4">
        <Skeleton height={56} variant="rectangular" />
        <Skeleton width={120} height={36} variant="rectangular" />
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
          {Array.from({ length: 8 }, (_, i) => (
            <Skeleton key={i} height={200} variant="rectangular" />
          ))}
        </div>
      </div>
    </div>
  );
}

export function ParentsV2() {
  const { school } = useAuth();
  const schoolId = school?.id ?? '';
  const { addNotification } = useNotification();
  const { parents: loaded, loading, error, refetch } = useParents({ schoolId });

  const parents = useParentStore((s) => s.parents);
  const setParents = useParentStore((s) => s.setParents);
  const updateParent = useParentStore((s) => s.updateParent);
  const viewMode = useParentStore((s) => s.viewMode);
  const setViewMode = useParentStore((s) => s.setViewMode);
  const filters = useParentStore((s) => s.filters);
  const sort = useParentStore((s) => s.sort);
  const setFilters = useParentStore((s) => s.setFilters);
  const resetFilters = useParentStore((s) => s.resetFilters);
  const pagination = useParentStore((s) => s.pagination);
  const setPage = useParentStore((s) => s.setPage);
  const setPageSize = useParentStore((s) => s.setPageSize);
  const selected = useParentStore((s) => s.selectedParentIds);
  const toggleSelection = useParentStore((s) => s.toggleSelection);
  const selectParent = useParentStore((s) => s.selectParent);
  const deselectAll = useParentStore((s) => s.deselectAll);

  const [showStats, setShowStats] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const [chosen, setChosen] = useState<Parent | null>(null);
  const [profileOpen, setProfileOpen] = useState(false);
  const [formOpen, setFormOpen] = useState(false);
  const [child, setChild] = useState<ChildProfile | null>(null);
  const [saveParent] = useMutation(UPDATE_PARENT);
  const {
    busy: saving,
    reason: refusal,
    setReason: setRefusal,
    clear: clearRefusal,
    run,
  } = useOutcomeRunner();

  // An earlier list stays on screen while a new answer is awaited. Before paint: the
  // page must not draw one frame of "0 parent" between the answer and the store.
  useLayoutEffect(() => {
    if (loaded.length > 0 || !loading) setParents(loaded);
  }, [loaded, loading, setParents]);

  const filtered = useMemo(() => filterParents(parents, filters, sort), [parents, filters, sort]);
  const stats = useMemo(() => computeParentStats(parents), [parents]);
  // Refused with nothing to stand in: no count, tile or list reads as a school without parents.
  const refusedEmpty = Boolean(error) && parents.length === 0;
  const options = useMemo(() => childClassOptions(parents), [parents]);
  const profileClasses = useMemo<StudentClassRecord[]>(
    () => options.classes.map((c) => ({ ...c, cycle: '' })),
    [options.classes],
  );
  const pageWindow = pageOf(filtered, pagination.page, pagination.pageSize);

  const refresh = useCallback(async () => {
    setRefreshing(true);
    try {
      await refetch();
    } catch {
      // The query's error shows in the banner.
    } finally {
      setRefreshing(false);
    }
  }, [refetch]);

  const openProfile = useCallback((parent: Parent) => {
    setChosen(parent);
    setProfileOpen(true);
  }, []);
  const openEdit = useCallback(
    (parent: Parent) => {
      clearRefusal();
      setChosen(parent);
      setFormOpen(true);
    },
    [clearRefusal],
  );

  const viewChild = useCallback(
    (studentId: string) => {
      const link = chosen?.children.find((c) => c.student.id === studentId);
      if (!link) return;
      setChild({
        id: link.student.id,
        studentCode: link.student.matricule ?? '',
        firstName: link.student.firstName,
        lastName: link.student.lastName,
        status: link.student.status,
        children: [],
      });
    },
    [chosen],
  );

  const notify = useCallback(
    (type: NotifyType, message: string) => addNotification({ type, message }),
    [addNotification],
  );

  const save = useCallback(
    async (values: ParentFormValues) => {
      if (!chosen) return;
      const input: UpdateParentInput = values;
      const outcome = await run(() => saveParent({ variables: { id: chosen.id, input } }));
      // A refusal stays in the dialog, named, with what was typed (the runner holds its reason).
      if (!outcome?.ok) return;
      if (!outcome.data?.updateParent) {
        setRefusal(PARENT_NOT_SAVED);
        return;
      }
      updateParent(chosen.id, values);
      notify('success', 'Parent modifié avec succès');
      setFormOpen(false);
      void refetch().catch(() => {});
    },
    [chosen, run, saveParent, setRefusal, notify, updateParent, refetch],
  );

  const toggleAllShown = useCallback(() => {
    const allChecked = pageWindow.rows.length > 0 && selected.size === pageWindow.rows.length;
    if (allChecked) deselectAll();
    else pageWindow.rows.forEach((p) => selectParent(p.id));
  }, [pageWindow.rows, selected.size, deselectAll, selectParent]);

  const busy = loading || refreshing;
  const searching = filters.search !== '';

  if (loading && parents.length === 0) {
    return (
      <MainLayout>
        <ParentsSkeleton />
      </MainLayout>
    );
  }

  return (
    <MainLayout>
      <div className="page-container">
        <section className="page-hero page-hero-fullbleed bg-gradient-to-br from-indigo-600 via-blue-600 to-purple-700 text-white">
          <div className="page-hero-inner">
            <div className="flex flex-wrap items-start justify-between gap-4">
              <div className="flex items-center gap-3">
                <div className="rounded-xl bg-white/15 p-3">
                  <Users className="h-7 w-7" />
                </div>
                <div>
                  <h1 className="text-3xl font-bold">Gestion des Parents</h1>
                  {!refusedEmpty && (
                    <p className="mt-1 text-blue-100">
                      {stats.total} parent{stats.total > 1 ? 's' : ''}
                    </p>
                  )}
                </div>
              </div>
              <button
                type="button"
                onClick={() => void refresh()}
                disabled={busy}
                aria-label="Actualiser"
                className="inline-flex items-center gap-2 rounded-lg bg-white/15 px-4 py-2 text-sm font-medium hover:bg-white/25 disabled:opacity-60"
              >
                <RefreshCw className={`h-4 w-4 ${busy ? 'animate-spin' : ''}`} />
                <span className="hidden sm:inline">Actualiser</span>
              </button>
            </div>
            <button
              type="button"
              onClick={() => setShowStats((v) => !v)}
              className="mt-4 inline-flex items-center gap-1 text-sm text-blue-100 hover:text-white"
            >
              {showStats ? 'Masquer les statistiques' : 'Afficher les statistiques'}
              {showStats ? <ChevronUp className="h-4 w-4" /> : <ChevronDown className="h-4 w-4" />}
            </button>
            {/* Nothing loaded and refused: no zero stands for the school's parents. */}
            {showStats && !refusedEmpty && (
              <div className="mt-3 grid max-w-md grid-cols-2 gap-4">
                <div className="rounded-xl bg-white/15 p-4" data-testid="stat-total">
                  <p className="flex items-center gap-2 text-sm text-blue-100">
                    <Users className="h-4 w-4" /> Total parents
                  </p>
                  <p className="mt-1 text-2xl font-bold">{stats.total}</p>
                </div>
                <div className="rounded-xl bg-white/15 p-4" data-testid="stat-active">
                  <p className="flex items-center gap-2 text-sm text-blue-100">
                    <CheckCircle className="h-4 w-4" /> Enfants actifs
                  </p>
                  <p className="mt-1 text-2xl font-bold">{stats.withActiveChildren}</p>
                </div>
              </div>
            )}
          </div>
        </section>

        <div className="page-content space-y-4">
          <ParentFiltersPanel
            filters={filters}
            onChange={setFilters}
            onReset={resetFilters}
            classes={options.classes}
            niveaux={options.niveaux}
            filteredCount={filtered.length}
          />

          {error && (
            <div
              role="alert"
              className="flex items-center gap-3 rounded-xl border border-red-200 bg-red-50 p-4 text-sm text-red-700 dark:border-red-800 dark:bg-red-900/30 dark:text-red-300"
            >
              <AlertTriangle className="h-5 w-5 shrink-0" />
              <span className="flex-1">
                Erreur lors du chargement des parents. Vérifiez votre connexion et réessayez.
                <span className="block">{reasonOfFailure(error)}</span>
              </span>
              <button type="button" onClick={() => void refresh()} className="font-medium underline">
                Réessayer
              </button>
            </div>
          )}

          <div className="flex flex-wrap items-center gap-3">
            <div className="flex rounded-lg border border-gray-200 bg-white p-1 dark:border-gray-700 dark:bg-gray-800">
              {VIEW_MODES.map(({ id, label, icon: Icon }) => (
                <button
                  key={id}
                  type="button"
                  aria-label={label}
                  aria-pressed={viewMode === id}
                  onClick={() => setViewMode(id)}
                  className={`rounded-md p-2 ${
                    viewMode === id
                      ? 'bg-blue-600 text-white'
                      : 'text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-700'
                  }`}
                >
                  <Icon className="h-4 w-4" />
                </button>
              ))}
            </div>
            {selected.size > 0 && (
              <div className="flex items-center gap-3 text-sm">
                <span className="text-gray-700 dark:text-gray-300">{selected.size} sélectionné(s)</span>
                <button
                  type="button"
                  onClick={deselectAll}
                  className="rounded-lg px-3 py-1.5 font-medium text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
                >
                  Désélectionner
                </button>
              </div>
            )}
          </div>

          {refusedEmpty ? null : filtered.length === 0 ? (
            <div className="flex flex-col items-center gap-2 rounded-xl border border-dashed border-gray-300 py-16 text-center text-gray-500 dark:border-gray-700 dark:text-gray-400">
              <Users className="h-12 w-12" />
              <p className="text-lg font-medium text-gray-700 dark:text-gray-200">Aucun parent trouvé</p>
              <p className="text-sm">
                {searching
                  ? 'Aucun résultat pour votre recherche'
                  : "Les parents sont ajoutés via le wizard d'inscription des élèves"}
              </p>
            </div>
          ) : (
            <>
              {viewMode === 'grid' && (
                <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
                  {pageWindow.rows.map((parent) => (
                    <ParentCard key={parent.id} parent={parent} onView={openProfile} onEdit={openEdit} />
                  ))}
                </div>
              )}
              {viewMode === 'list' && (
                <ParentList
                  rows={pageWindow.rows}
                  selected={selected}
                  onToggle={toggleSelection}
                  onView={openProfile}
                />
              )}
              {viewMode === 'table' && (
                <ParentTable
                  rows={pageWindow.rows}
                  selected={selected}
                  onToggle={toggleSelection}
                  onView={openProfile}
                  onToggleAll={toggleAllShown}
                />
              )}
            </>
          )}

          {pageWindow.pageCount > 1 && (
            <ParentPager
              window={pageWindow}
              count={filtered.length}
              onPage={setPage}
              onPageSize={setPageSize}
            />
          )}
        </div>
      </div>

      <ParentProfileModal
        isOpen={profileOpen}
        parent={chosen}
        onClose={() => setProfileOpen(false)}
        onEdit={(parent) => {
          setProfileOpen(false);
          openEdit(parent);
        }}
        onViewChild={viewChild}
      />
      {child && (
        <StudentProfileModal
          student={child}
          isOpen
          onClose={() => setChild(null)}
          classes={profileClasses}
          onNotify={notify}
        />
      )}
      <ParentFormModal
        isOpen={formOpen}
        parent={chosen}
        onClose={() => setFormOpen(false)}
        onSubmit={(values) => void save(values)}
        isLoading={saving}
        refusal={refusal}
      />
    </MainLayout>
  );
}
