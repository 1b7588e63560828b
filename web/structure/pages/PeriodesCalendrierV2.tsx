import { useApolloClient, useQuery } from '@apollo/client';
import { AnimatePresence, motion } from 'framer-motion';
import {
  BookOpen,
  Calendar,
  ChevronDown,
  FileText,
  MousePointerClick,
  Plus,
  RefreshCw,
  TreePalm,
} from 'lucide-react';
import { lazy, Suspense, useCallback, useMemo, useState, type ReactNode } from 'react';
import toast from 'react-hot-toast';
import { CacheKeys } from '../../app/cache/CacheKeys';
import { CacheStatusBadge } from '../../app/cache/CacheStatusBadge';
import { CacheTags } from '../../app/cache/CacheTags';
import { CacheTTL } from '../../app/cache/CacheTTL';
import { useCacheInvalidation } from '../../app/cache/useCacheInvalidation';
import { useCachedQuery } from '../../app/cache/useCachedQuery';
import { ConfirmationModal } from '../../app/components/ConfirmationModal';
import { GET_ACADEMIC_YEARS, GET_MY_CURRENT_ACADEMIC_YEAR } from '../../app/graphql/operations/calendar';
import { MainLayout } from '../../app/layout/MainLayout';
import { useAuth } from '../../app/session/AuthContext';
import {
  GET_ACADEMIC_YEAR_STATS,
  type GetAcademicYearsData,
  type GetAcademicYearStatsData,
  type GetMyCurrentAcademicYearData,
} from '../calendar/api/calendarOperations';
import { AcademicTimeline } from '../calendar/components/AcademicTimeline';
import { AcademicYearCard } from '../calendar/components/AcademicYearCard';
import { CalendarPageSkeleton, DialogSkeleton } from '../calendar/components/CalendarSkeletons';
import { ExamPeriodCard } from '../calendar/components/ExamPeriodCard';
import { HolidayRow } from '../calendar/components/HolidayRow';
import { PeriodCard } from '../calendar/components/PeriodCard';
import { CalendarRefusal, useCalendarMutations } from '../calendar/hooks/useCalendarMutations';
import type {
  AcademicYear,
  AcademicYearPayload,
  ExamPeriod,
  ExamPeriodPayload,
  Holiday,
  HolidayPayload,
  ItemToDelete,
  Period,
  PeriodKind,
  PeriodPayload,
  SubPeriod,
} from '../calendar/types/calendar';
import {
  findCurrentYear,
  findShownYear,
  ITEM_DELETED_TOAST,
  itemDeletionMessage,
  newYearButton,
  periodButtons,
  sortYear,
} from '../calendar/utils/calendarSelection';
import { examInput } from '../calendar/utils/holidayExamForm';

const AcademicYearFormModal = lazy(() =>
  import('../calendar/components/AcademicYearFormModal').then((m) => ({ default: m.AcademicYearFormModal })),
);
const DeleteAcademicYearModal = lazy(() =>
  import('../calendar/components/DeleteAcademicYearModal').then((m) => ({
    default: m.DeleteAcademicYearModal,
  })),
);
const PeriodFormModal = lazy(() =>
  import('../calendar/components/PeriodFormModal').then((m) => ({ default: m.PeriodFormModal })),
);
const SubPeriodFormModal = lazy(() =>
  import('../calendar/components/SubPeriodFormModal').then((m) => ({ default: m.SubPeriodFormModal })),
);
const HolidayFormModal = lazy(() =>
  import('../calendar/components/HolidayFormModal').then((m) => ({ default: m.HolidayFormModal })),
);
const ExamPeriodFormModal = lazy(() =>
  import('../calendar/components/ExamPeriodFormModal').then((m) => ({ default: m.ExamPeriodFormModal })),
);

const OFFLINE_TEXT = 'Action impossible : le serveur est injoignable. Vérifiez votre connexion.';

type Section = 'years' | 'periods' | 'holidays' | 'exams';

interface DialogState<T> {
  open: boolean;
  record: T | null;
}
const closed = { open: false, record: null };

interface SubPeriodDialog {
  subPeriod: SubPeriod;
  parent: { name: string; startDate: string; endDate: string; subPeriods: SubPeriod[] };
}

export function PeriodesCalendrierV2() {
  const { school, user } = useAuth();
  const schoolId = school?.id ?? user?.schoolId ?? '';
  const client = useApolloClient();
  const { invalidateTag } = useCacheInvalidation();
  const { run } = useCalendarMutations();

  const tags = useMemo(() => [CacheTags.dashboard(schoolId)], [schoolId]);
  const listVariables = useMemo(() => ({ schoolId }), [schoolId]);
  const list = useCachedQuery<GetAcademicYearsData>(GET_ACADEMIC_YEARS, {
    cacheKey: CacheKeys.academicYears(schoolId),
    cacheTags: tags,
    ttl: CacheTTL.reference,
    queryOptions: { variables: listVariables, skip: !schoolId },
  });
  const currentQuery = useCachedQuery<GetMyCurrentAcademicYearData>(GET_MY_CURRENT_ACADEMIC_YEAR, {
    cacheKey: `${CacheKeys.academicYears(schoolId)}:current`,
    cacheTags: tags,
    ttl: CacheTTL.reference,
    queryOptions: { skip: !schoolId },
  });

  const years = useMemo(() => list.data?.academicYears ?? [], [list.data]);
  const myCurrent = currentQuery.data?.myCurrentAcademicYear ?? null;
  // A current-year answer that names a year the list no longer has is stale.
  const trustedCurrent =
    myCurrent && (!list.data || years.some((y) => y.id === myCurrent.id)) ? myCurrent : null;
  const currentYear = findCurrentYear(years, trustedCurrent);

  const [selectedId, setSelectedId] = useState<string | null>(null);
  // A selected year that the list no longer has (deleted) counts as no selection;
  // while nothing is selected, the current year is.
  const selectionGone =
    selectedId !== null && list.data !== undefined && !years.some((y) => y.id === selectedId);
  if (selectionGone) setSelectedId(null);
  else if (selectedId === null && currentYear) setSelectedId(currentYear.id);
  const shownYear = findShownYear(years, selectedId, currentYear);

  const statsId = selectedId ?? trustedCurrent?.id ?? null;
  const stats = useQuery<GetAcademicYearStatsData>(GET_ACADEMIC_YEAR_STATS, {
    variables: { academicYearId: statsId ?? '' },
    skip: !statsId,
    fetchPolicy: 'cache-first',
  });

  const [open, setOpen] = useState<Record<Section, boolean>>({
    years: true,
    periods: true,
    holidays: true,
    exams: true,
  });
  const [yearDialog, setYearDialog] = useState<DialogState<AcademicYear>>(closed);
  const [periodDialog, setPeriodDialog] = useState<DialogState<Period> & { kind: PeriodKind }>({
    ...closed,
    kind: 'term',
  });
  const [holidayDialog, setHolidayDialog] = useState<DialogState<Holiday>>(closed);
  const [examDialog, setExamDialog] = useState<DialogState<ExamPeriod>>(closed);
  const [subPeriodDialog, setSubPeriodDialog] = useState<SubPeriodDialog | null>(null);
  const [yearToDelete, setYearToDelete] = useState<AcademicYear | null>(null);
  const [itemToDelete, setItemToDelete] = useState<ItemToDelete | null>(null);
  const [deletingItem, setDeletingItem] = useState(false);
  const [refreshing, setRefreshing] = useState(false);

  const sorted = useMemo(() => sortYear(shownYear), [shownYear]);
  const yearDates = useMemo(
    () => (shownYear ? { startDate: shownYear.startDate, endDate: shownYear.endDate } : undefined),
    [shownYear],
  );

  // ---- refreshes ---------------------------------------------------------------
  const refetchList = list.refetch;
  const refetchCurrent = currentQuery.refetch;
  const refetchStats = stats.refetch;
  const refreshStats = useCallback(async () => {
    if (!statsId) return;
    try {
      await refetchStats({ academicYearId: statsId });
    } catch (error) {
      console.error('[Calendar] Statistics refresh failed:', error);
    }
  }, [refetchStats, statsId]);
  const refreshList = useCallback(() => void refetchList(), [refetchList]);
  const refreshListAndStats = useCallback(() => {
    void refetchList();
    void refreshStats();
  }, [refetchList, refreshStats]);
  /** The year changes also move the current year, which the service decides. */
  const refreshYears = useCallback(
    async (dropTag: boolean) => {
      // The tag goes first, so that it cannot remove the answers stored next.
      if (dropTag) await invalidateTag(CacheTags.dashboard(schoolId));
      void refetchList();
      void refetchCurrent();
    },
    [invalidateTag, refetchCurrent, refetchList, schoolId],
  );

  // ---- handlers -------------------------------------------------------------------
  const submitYear = useCallback(
    async (payload: AcademicYearPayload) => {
      const editing = yearDialog.record;
      if (editing) {
        const { name, startDate, endDate, isCurrent } = payload;
        await run('UpdateAcademicYear', {
          variables: { id: editing.id, input: { name, startDate, endDate, isCurrent } },
          success: 'Année scolaire mise à jour',
          after: () => refreshYears(true),
        });
      } else {
        await run('CreateAcademicYear', {
          variables: { input: payload },
          success: 'Année scolaire créée avec succès',
          after: () => refreshYears(true),
        });
      }
    },
    [run, refreshYears, yearDialog.record],
  );

  const confirmYearDeletion = useCallback(async () => {
    if (!yearToDelete) return;
    await run('DeleteAcademicYear', {
      variables: { id: yearToDelete.id },
      success: 'Année scolaire supprimée',
      after: () => {
        setSelectedId(null);
        return refreshYears(true);
      },
    });
  }, [run, refreshYears, yearToDelete, setSelectedId]);

  const setCurrent = useCallback(
    async (year: AcademicYear) => {
      try {
        await run('SetCurrentAcademicYear', {
          variables: { id: year.id },
          success: 'Année scolaire courante mise à jour',
          after: () => refreshYears(false),
        });
      } catch (error) {
        if (!(error instanceof CalendarRefusal)) toast.error(OFFLINE_TEXT);
      }
    },
    [run, refreshYears],
  );

  const submitPeriod = useCallback(
    async (payload: PeriodPayload) => {
      const { kind, record } = periodDialog;
      const word = kind === 'term' ? 'Trimestre' : 'Semestre';
      if (record) {
        const { name, startDate, endDate } = payload;
        await run(kind === 'term' ? 'UpdateTerm' : 'UpdateSemester', {
          variables: { id: record.id, input: { name, startDate, endDate } },
          success: `${word} mis à jour`,
          after: refreshList,
        });
      } else {
        await run(kind === 'term' ? 'CreateTerm' : 'CreateSemester', {
          variables: { input: payload },
          success: `${word} créé avec succès`,
          after: refreshList,
        });
      }
    },
    [run, refreshList, periodDialog],
  );

  const submitSubPeriod = useCallback(
    async (id: string, dates: { startDate: string; endDate: string }) => {
      await run('UpdateSubPeriod', {
        variables: { id, input: dates },
        success: 'Dates de la période mises à jour',
        after: refreshListAndStats,
      });
    },
    [run, refreshListAndStats],
  );

  const submitHoliday = useCallback(
    async (payload: HolidayPayload) => {
      const record = holidayDialog.record;
      if (record) {
        const { name, startDate, endDate, type, isRecurrent, description } = payload;
        await run('UpdateHoliday', {
          variables: { id: record.id, input: { name, startDate, endDate, type, isRecurrent, description } },
          success: 'Congé mis à jour',
          after: refreshListAndStats,
        });
      } else {
        await run('CreateHoliday', {
          variables: { input: payload },
          success: 'Congé créé avec succès',
          after: refreshListAndStats,
        });
      }
    },
    [run, refreshListAndStats, holidayDialog.record],
  );

  const submitExam = useCallback(
    async (payload: ExamPeriodPayload) => {
      const record = examDialog.record;
      const input = examInput(payload);
      if (record) {
        delete input.academicYearId;
        await run('UpdateExamPeriod', {
          variables: { id: record.id, input },
          success: "Période d'examen mise à jour",
          after: refreshListAndStats,
        });
      } else {
        await run('CreateExamPeriod', {
          variables: { input },
          success: "Période d'examen créée avec succès",
          after: refreshListAndStats,
        });
      }
    },
    [run, refreshListAndStats, examDialog.record],
  );

  const confirmItemDeletion = useCallback(async () => {
    if (!itemToDelete) return;
    const name = {
      term: 'DeleteTerm',
      semester: 'DeleteSemester',
      holiday: 'DeleteHoliday',
      examPeriod: 'DeleteExamPeriod',
    } as const;
    setDeletingItem(true);
    try {
      await run(name[itemToDelete.type], {
        variables: { id: itemToDelete.id },
        success: ITEM_DELETED_TOAST[itemToDelete.type],
        after:
          itemToDelete.type === 'term' || itemToDelete.type === 'semester'
            ? refreshList
            : refreshListAndStats,
      });
      setItemToDelete(null);
    } catch (error) {
      // A refusal was shown by toast; the confirmation stays open to try again or cancel.
      if (!(error instanceof CalendarRefusal)) toast.error(OFFLINE_TEXT);
    } finally {
      setDeletingItem(false);
    }
  }, [run, refreshList, refreshListAndStats, itemToDelete]);

  const refreshAll = async () => {
    setRefreshing(true);
    try {
      await client.query({
        query: GET_ACADEMIC_YEARS,
        variables: listVariables,
        fetchPolicy: 'network-only',
        errorPolicy: 'all',
      });
      if (statsId) await refetchStats({ academicYearId: statsId });
    } catch (error) {
      console.error('[Calendar] Refresh failed:', error);
      toast.error("Impossible d'actualiser les données : le serveur est injoignable.");
    } finally {
      setRefreshing(false);
    }
  };

  // ---- bound card callbacks ---------------------------------------------------------
  const openNewYear = () => setYearDialog({ open: true, record: null });
  const openPeriod = (kind: PeriodKind, record: Period | null) =>
    setPeriodDialog({ open: true, record, kind });
  const closeYearDialog = useCallback(() => setYearDialog(closed), []);
  const closePeriodDialog = useCallback(
    () => setPeriodDialog((d) => ({ ...d, open: false, record: null })),
    [],
  );
  const closeHolidayDialog = useCallback(() => setHolidayDialog(closed), []);
  const closeExamDialog = useCallback(() => setExamDialog(closed), []);
  const closeSubPeriodDialog = useCallback(() => setSubPeriodDialog(null), []);
  const closeYearDeletion = useCallback(() => setYearToDelete(null), []);

  const loadingPage = list.loading && !list.data;
  const createButton = newYearButton(years.length, list.isOffline);
  const buttons = shownYear ? periodButtons(shownYear) : { term: false, semester: false };
  const periodCount = sorted.terms.length + sorted.semesters.length;

  if (loadingPage) {
    return (
      <MainLayout>
        <CalendarPageSkeleton />
      </MainLayout>
    );
  }

  return (
    <MainLayout>
      <div className="mx-auto max-w-7xl space-y-6">
        <header className="flex flex-wrap items-start justify-between gap-4">
          <div>
            <div className="flex flex-wrap items-center gap-3">
              <Calendar className="h-7 w-7 text-blue-600 dark:text-blue-400" aria-hidden="true" />
              <h1 className="text-2xl font-bold text-gray-900 dark:text-white">Périodes & Calendrier</h1>
              <CacheStatusBadge
                fromCache={list.fromCache}
                cacheAge={list.cacheAge}
                isOffline={list.isOffline}
                revalidating={list.revalidating}
              />
            </div>
            <p className="mt-1 text-sm text-gray-500 dark:text-gray-400">
              Gérez les années scolaires, trimestres et congés
            </p>
          </div>
          <div className="flex items-center gap-2">
            <button
              type="button"
              title="Actualiser"
              aria-label="Actualiser les données"
              disabled={refreshing}
              onClick={() => void refreshAll()}
              className="rounded-lg border border-gray-300 p-2 text-gray-600 transition-colors hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-60 dark:border-gray-600 dark:text-gray-300 dark:hover:bg-gray-800"
            >
              <RefreshCw className={`h-5 w-5 ${refreshing ? 'animate-spin' : ''}`} aria-hidden="true" />
            </button>
            <button
              type="button"
              title={createButton.title}
              disabled={!createButton.enabled}
              onClick={openNewYear}
              className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50"
            >
              <Plus className="h-4 w-4" aria-hidden="true" />
              Nouvelle année
            </button>
          </div>
        </header>

        {shownYear && (
          <AcademicTimeline
            academicYear={shownYear}
            stats={stats.data?.academicYearStats}
            statsLoading={stats.loading}
          />
        )}

        <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
          <div className="space-y-4">
            <SectionHeader
              title="Années scolaires"
              count={years.length}
              open={open.years}
              onToggle={() => setOpen((o) => ({ ...o, years: !o.years }))}
              toggleLabel="Afficher ou masquer les années scolaires"
            />
            <Collapsible open={open.years}>
              {years.length === 0 ? (
                <CalendarEmptyState
                  icon={<Calendar className="h-10 w-10" />}
                  title="Aucune année scolaire"
                  text="Créez votre première année scolaire pour commencer"
                  action="Créer une année scolaire"
                  onAction={openNewYear}
                />
              ) : (
                <div className="space-y-3">
                  {years.map((year) => (
                    <AcademicYearCard
                      key={year.id}
                      academicYear={year}
                      isSelected={year.id === selectedId}
                      onSelect={() => setSelectedId(year.id)}
                      onEdit={() => setYearDialog({ open: true, record: year })}
                      onDelete={() => setYearToDelete(year)}
                      onSetCurrent={() => void setCurrent(year)}
                    />
                  ))}
                </div>
              )}
            </Collapsible>
          </div>

          <div className="space-y-6 lg:col-span-2">
            {!shownYear ? (
              <CalendarEmptyState
                icon={<MousePointerClick className="h-10 w-10" />}
                title="Sélectionnez une année scolaire"
                text="Choisissez une année dans la liste pour voir ses détails"
              />
            ) : (
              <>
                <section className="space-y-3">
                  <SectionHeader
                    title="Périodes"
                    count={periodCount}
                    open={open.periods}
                    onToggle={() => setOpen((o) => ({ ...o, periods: !o.periods }))}
                    toggleLabel="Afficher ou masquer les périodes"
                    actions={
                      <>
                        {buttons.term && (
                          <AddButton label="Ajouter un trimestre" onClick={() => openPeriod('term', null)}>
                            + Trimestre
                          </AddButton>
                        )}
                        {buttons.semester && (
                          <AddButton label="Ajouter un semestre" onClick={() => openPeriod('semester', null)}>
                            + Semestre
                          </AddButton>
                        )}
                      </>
                    }
                  />
                  <Collapsible open={open.periods}>
                    {periodCount === 0 ? (
                      <CalendarEmptyState
                        icon={<BookOpen className="h-10 w-10" />}
                        title="Aucune période définie"
                        text="Ajoutez des trimestres ou semestres pour structurer l'année"
                        action="Ajouter une période"
                        onAction={() => openPeriod('term', null)}
                      />
                    ) : (
                      <div className="grid grid-cols-1 gap-4 xl:grid-cols-2">
                        {(
                          [
                            ...sorted.terms.map((p) => ['term', p] as const),
                            ...sorted.semesters.map((p) => ['semester', p] as const),
                          ] as const
                        ).map(([kind, period]) => (
                          <PeriodCard
                            key={period.id}
                            period={period}
                            type={kind}
                            onEdit={() => openPeriod(kind, period)}
                            onDelete={() => setItemToDelete({ type: kind, id: period.id, name: period.name })}
                            onEditSubPeriod={(subPeriod) =>
                              setSubPeriodDialog({
                                subPeriod,
                                parent: {
                                  name: period.name,
                                  startDate: period.startDate,
                                  endDate: period.endDate,
                                  subPeriods: period.subPeriods,
                                },
                              })
                            }
                          />
                        ))}
                      </div>
                    )}
                  </Collapsible>
                </section>

                <section className="space-y-3">
                  <SectionHeader
                    title="Congés & Jours fériés"
                    count={sorted.holidays.length}
                    open={open.holidays}
                    onToggle={() => setOpen((o) => ({ ...o, holidays: !o.holidays }))}
                    toggleLabel="Afficher ou masquer les congés"
                    actions={
                      <AddButton
                        label="Ajouter un congé"
                        onClick={() => setHolidayDialog({ open: true, record: null })}
                      >
                        + Congé
                      </AddButton>
                    }
                  />
                  <Collapsible open={open.holidays}>
                    {sorted.holidays.length === 0 ? (
                      <CalendarEmptyState
                        icon={<TreePalm className="h-10 w-10" />}
                        title="Aucun congé défini"
                        text="Ajoutez les vacances et jours fériés de l'année"
                        action="Ajouter un congé"
                        onAction={() => setHolidayDialog({ open: true, record: null })}
                      />
                    ) : (
                      <div className="space-y-2">
                        {sorted.holidays.map((holiday) => (
                          <HolidayRow
                            key={holiday.id}
                            holiday={holiday}
                            onEdit={() => setHolidayDialog({ open: true, record: holiday })}
                            onDelete={() =>
                              setItemToDelete({ type: 'holiday', id: holiday.id, name: holiday.name })
                            }
                          />
                        ))}
                      </div>
                    )}
                  </Collapsible>
                </section>

                <section className="space-y-3">
                  <SectionHeader
                    title="Périodes d'examens"
                    count={sorted.examPeriods.length}
                    open={open.exams}
                    onToggle={() => setOpen((o) => ({ ...o, exams: !o.exams }))}
                    toggleLabel="Afficher ou masquer les périodes d'examens"
                    actions={
                      <AddButton
                        label="Ajouter une période d'examen"
                        onClick={() => setExamDialog({ open: true, record: null })}
                      >
                        + Examen
                      </AddButton>
                    }
                  />
                  <Collapsible open={open.exams}>
                    {sorted.examPeriods.length === 0 ? (
                      <CalendarEmptyState
                        icon={<FileText className="h-10 w-10" />}
                        title="Aucune période d'examen"
                        text="Ajoutez les périodes d'examens pour l'année scolaire"
                        action="Ajouter une période d'examen"
                        onAction={() => setExamDialog({ open: true, record: null })}
                      />
                    ) : (
                      <div className="grid grid-cols-1 gap-4 xl:grid-cols-2">
                        {sorted.examPeriods.map((exam) => (
                          <ExamPeriodCard
                            key={exam.id}
                            examPeriod={exam}
                            onEdit={() => setExamDialog({ open: true, record: exam })}
                            onDelete={() =>
                              setItemToDelete({ type: 'examPeriod', id: exam.id, name: exam.name })
                            }
                          />
                        ))}
                      </div>
                    )}
                  </Collapsible>
                </section>
              </>
            )}
          </div>
        </div>
      </div>

      {yearDialog.open && (
        <Suspense fallback={<DialogSkeleton />}>
          <AcademicYearFormModal
            isOpen
            onClose={closeYearDialog}
            onSubmit={submitYear}
            academicYear={yearDialog.record}
            schoolId={schoolId}
          />
        </Suspense>
      )}
      {periodDialog.open && (
        <Suspense fallback={<DialogSkeleton />}>
          <PeriodFormModal
            isOpen
            onClose={closePeriodDialog}
            onSubmit={submitPeriod}
            period={periodDialog.record}
            type={periodDialog.kind}
            academicYearId={shownYear?.id ?? ''}
            academicYearDates={yearDates}
            existingPeriods={periodDialog.kind === 'term' ? sorted.terms : sorted.semesters}
          />
        </Suspense>
      )}
      {subPeriodDialog && (
        <Suspense fallback={<DialogSkeleton />}>
          <SubPeriodFormModal
            isOpen
            onClose={closeSubPeriodDialog}
            onSubmit={submitSubPeriod}
            subPeriod={subPeriodDialog.subPeriod}
            parentName={subPeriodDialog.parent.name}
            parentDates={subPeriodDialog.parent}
            siblingSubPeriods={subPeriodDialog.parent.subPeriods}
          />
        </Suspense>
      )}
      {holidayDialog.open && (
        <Suspense fallback={<DialogSkeleton />}>
          <HolidayFormModal
            isOpen
            onClose={closeHolidayDialog}
            onSubmit={submitHoliday}
            holiday={holidayDialog.record}
            academicYearId={shownYear?.id ?? ''}
            academicYearDates={yearDates}
          />
        </Suspense>
      )}
      {examDialog.open && (
        <Suspense fallback={<DialogSkeleton />}>
          <ExamPeriodFormModal
            isOpen
            onClose={closeExamDialog}
            onSubmit={submitExam}
            examPeriod={examDialog.record}
            academicYearId={shownYear?.id ?? ''}
            academicYearDates={yearDates}
            terms={sorted.terms}
            semesters={sorted.semesters}
          />
        </Suspense>
      )}
      {yearToDelete && (
        <Suspense fallback={null}>
          <DeleteAcademicYearModal
            isOpen
            onClose={closeYearDeletion}
            onConfirm={confirmYearDeletion}
            academicYear={yearToDelete}
          />
        </Suspense>
      )}
      {itemToDelete && (
        <ConfirmationModal
          isOpen
          onClose={() => {
            if (!deletingItem) setItemToDelete(null);
          }}
          onConfirm={() => void confirmItemDeletion()}
          title="Confirmer la suppression"
          message={itemDeletionMessage(itemToDelete.name)}
          confirmText="Supprimer"
          variant="danger"
          isLoading={deletingItem}
        />
      )}
    </MainLayout>
  );
}

function SectionHeader({
  title,
  count,
  open,
  onToggle,
  toggleLabel,
  actions,
}: {
  title: string;
  count: number;
  open: boolean;
  onToggle: () => void;
  toggleLabel: string;
  actions?: ReactNode;
}) {
  return (
    <div className="flex items-center justify-between gap-2">
      <button
        type="button"
        onClick={onToggle}
        aria-label={toggleLabel}
        aria-expanded={open}
        className="flex items-center gap-2 text-left"
      >
        <ChevronDown
          className={`h-4 w-4 text-gray-500 transition-transform ${open ? '' : '-rotate-90'}`}
          aria-hidden="true"
        />
        <h2 className="text-lg font-semibold text-gray-900 dark:text-white">
          {title} <span className="text-gray-400">({count})</span>
        </h2>
      </button>
      {actions && <div className="flex items-center gap-2">{actions}</div>}
    </div>
  );
}

function AddButton({
  label,
  onClick,
  children,
}: {
  label: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={label}
      onClick={onClick}
      className="rounded-lg bg-blue-50 px-3 py-1.5 text-sm font-medium text-blue-700 transition-colors hover:bg-blue-100 dark:bg-blue-900/30 dark:text-blue-300 dark:hover:bg-blue-900/50"
    >
      {children}
    </button>
  );
}

function Collapsible({ open, children }: { open: boolean; children: ReactNode }) {
  return (
    <AnimatePresence initial={false}>
      {open && (
        <motion.div
          initial={{ height: 0, opacity: 0 }}
          animate={{ height: 'auto', opacity: 1 }}
          exit={{ height: 0, opacity: 0 }}
          transition={{ duration: 0.2 }}
          className="overflow-hidden"
        >
          {children}
        </motion.div>
      )}
    </AnimatePresence>
  );
}

function CalendarEmptyState({
  icon,
  title,
  text,
  action,
  onAction,
}: {
  icon: ReactNode;
  title: string;
  text: string;
  action?: string;
  onAction?: () => void;
}) {
  return (
    <div className="flex flex-col items-center rounded-xl border-2 border-dashed border-gray-200 px-6 py-10 text-center dark:border-gray-700">
      <motion.div
        className="mb-3 text-gray-300 dark:text-gray-600"
        animate={{ y: [0, -4, 0] }}
        transition={{ duration: 3, repeat: Infinity }}
        aria-hidden="true"
      >
        {icon}
      </motion.div>
      <p className="font-medium text-gray-700 dark:text-gray-200">{title}</p>
      <p className="mt-1 text-sm text-gray-500 dark:text-gray-400">{text}</p>
      {action && onAction && (
        <button
          type="button"
          onClick={onAction}
          className="mt-4 inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-blue-700"
        >
          <Plus className="h-4 w-4" aria-hidden="true" />
          {action}
        </button>
      )}
    </div>
  );
}
