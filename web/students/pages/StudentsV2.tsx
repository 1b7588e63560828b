import { useMutation, useQuery } from '@apollo/client';
import { SERVICE_UNREACHABLE } from '../../app/requests/outcome';
import { useOutcomeRunner } from '../../app/requests/useOutcomeRunner';
import { BarChart3, Clock, RefreshCw, Upload, UserCheck, UserPlus, Users, UserX } from 'lucide-react';
import {
  memo,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type ReactNode,
  type SetStateAction,
} from 'react';
import { CacheKeys } from '../../app/cache/CacheKeys';
import { CacheStatusBadge } from '../../app/cache/CacheStatusBadge';
import { CacheTags } from '../../app/cache/CacheTags';
import { CacheTTL } from '../../app/cache/CacheTTL';
import { useCacheInvalidation } from '../../app/cache/useCacheInvalidation';
import { useCachedQuery } from '../../app/cache/useCachedQuery';
import { Button } from '../../app/components/Button';
import { Modal } from '../../app/components/Modal';
import { ListPageSkeleton, Skeleton } from '../../app/components/Skeleton';
import {
  GET_CURRENT_ACADEMIC_YEAR,
  type GetCurrentAcademicYearData,
} from '../../app/graphql/operations/calendar';
import {
  GET_CLASSES,
  type GetClassesData,
  type GetClassesVariables,
} from '../../app/graphql/operations/classes';
import {
  GET_STUDENTS,
  type GetStudentsData,
  type GetStudentsVariables,
} from '../../app/graphql/operations/people';
import { MainLayout } from '../../app/layout/MainLayout';
import { useIsOnline } from '../../app/network/useNetworkStatus';
import { useNotification } from '../../app/notifications/useNotification';
import { useAuth } from '../../app/session/AuthContext';
import {
  DELETE_STUDENT,
  UPDATE_STUDENT,
  VALIDATE_ENROLLMENT,
  type DeleteStudentData,
  type DeleteStudentVariables,
  type UpdateStudentData,
  type UpdateStudentVariables,
  type ValidateEnrollmentData,
  type ValidateEnrollmentVariables,
} from '../api/studentOperations';
import {
  EnrollmentValidationDialog,
  findPendingEnrollment,
  INITIAL_PAYMENT_FORM,
} from '../components/EnrollmentValidationDialog';
import { StudentImportModal, type StudentImportRunOptions } from '../components/import/StudentImportModal';
import {
  changeClassFailureMessage,
  changeStudentsClass,
  StudentBulkActionBar,
  type BulkActionId,
  type BulkActionInput,
} from '../components/list/StudentBulkActionBar';
import { StudentFilters } from '../components/list/StudentFilters';
import { StudentList } from '../components/list/StudentList';
import { RESTING_SHADOW } from '../components/restingShadow';
import { StudentProfileModal } from '../components/StudentProfileModal';
import { buildStudentsPrintList, exportStudentsCsv, exportStudentsXlsx } from '../components/studentExport';
import { openCredentialsSheet } from '../credentials/credentialsSheet';
import { useStudentImport } from '../components/useStudentImport';
import { StudentEnrollmentWizard } from '../enrollment/StudentEnrollmentWizard';
import {
  computeStudentStats,
  filterStudents,
  headerCheckState,
  liveSelection,
  mapClassRow,
  mapStudentRow,
  nextSelection,
  toggleAllSelection,
  useStudentStore,
  withClassRecords,
} from '../stores/studentStore';
import { slicePage } from '../../app/stores/listPageState';
import type {
  NotifyType,
  PaymentFormState,
  StudentClassRecord,
  StudentImportData,
  StudentListRecord,
} from '../types/students';
import { plural } from '../../app/lib/text';

const OFFLINE_HINT = 'Action non disponible hors ligne';

/** A callback whose identity never changes but which always runs the latest code. */
function useStableCallback<A extends unknown[], R>(fn: (...args: A) => R): (...args: A) => R {
  const ref = useRef(fn);
  useEffect(() => {
    ref.current = fn;
  });
  return useCallback((...args: A) => ref.current(...args), []);
}

function StatTile({
  icon,
  label,
  value,
  tone,
}: {
  icon: ReactNode;
  label: string;
  value: number;
  tone: string;
}) {
  return (
    <div className={`flex items-center gap-3 rounded-xl bg-white/70 p-4 ${RESTING_SHADOW} dark:bg-white/5`}>
      <span className={`rounded-lg p-2 ${tone}`}>{icon}</span>
      <div>
        <p className="text-2xl font-bold text-gray-900 dark:text-white">{value}</p>
        <p className="text-xs text-gray-600 dark:text-gray-400">{label}</p>
      </div>
    </div>
  );
}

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
const StudentsListSection = memo(function StudentsListSection({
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
  const { school } = useAuth();
  const schoolId = school?.id ?? '';
  const { addNotification } = useNotification();
  const { invalidateTag } = useCacheInvalidation();
  const isOnline = useIsOnline();

  const studentsQuery = useCachedQuery<GetStudentsData, GetStudentsVariables>(GET_STUDENTS, {
    cacheKey: CacheKeys.students(schoolId),
    cacheTags: [CacheTags.students(schoolId)],
    ttl: CacheTTL.veryLong,
    queryOptions: { variables: { schoolId }, skip: !schoolId },
    // 2,400 pupils on a large school; the page asks again after each change it makes.
    normalised: false,
  });
  const classesQuery = useCachedQuery<GetClassesData, GetClassesVariables>(GET_CLASSES, {
    cacheKey: CacheKeys.classes(schoolId),
    cacheTags: [CacheTags.classes(schoolId)],
    ttl: CacheTTL.session,
    queryOptions: { variables: { schoolId }, skip: !schoolId },
  });

  const studentRows = studentsQuery.data?.students;
  const classRows = classesQuery.data?.classes;
  const classes = useMemo(() => (classRows ?? []).map(mapClassRow), [classRows]);
  const records = useMemo(
    () => withClassRecords((studentRows ?? []).map(mapStudentRow), classes),
    [studentRows, classes],
  );
  const yearQuery = useQuery<GetCurrentAcademicYearData>(GET_CURRENT_ACADEMIC_YEAR, {
    variables: { schoolId },
    skip: !schoolId,
    errorPolicy: 'all',
  });
  const currentAcademicYear = yearQuery.data?.currentAcademicYear?.name ?? undefined;
  const stats = useMemo(() => computeStudentStats(records), [records]);
  const existingStudents = useMemo(
    () => records.map((r) => ({ firstName: r.firstName, lastName: r.lastName, birthDate: r.birthDate })),
    [records],
  );

  const [chosenIds, setSelected] = useState<Set<string>>(() => new Set());
  // A student gone from the list (deleted) leaves the selection.
  const selected = useMemo(() => liveSelection(chosenIds, records), [chosenIds, records]);
  const [chosen, setChosen] = useState<StudentListRecord | null>(null);
  const [profileOpen, setProfileOpen] = useState(false);
  const [deleteOpen, setDeleteOpen] = useState(false);
  const [importOpen, setImportOpen] = useState(false);
  const [wizardOpen, setWizardOpen] = useState(false);
  const [validationOpen, setValidationOpen] = useState(false);
  const [showStats, setShowStats] = useState(true);
  const [payment, setPayment] = useState<PaymentFormState>(INITIAL_PAYMENT_FORM);

  const [deleteStudent] = useMutation<DeleteStudentData, DeleteStudentVariables>(DELETE_STUDENT);
  const [validateEnrollment] = useMutation<ValidateEnrollmentData, ValidateEnrollmentVariables>(
    VALIDATE_ENROLLMENT,
  );
  const deletion = useOutcomeRunner();
  const validation = useOutcomeRunner();
  const deleting = deletion.busy;
  const validating = validation.busy;
  const [updateStudent] = useMutation<UpdateStudentData, UpdateStudentVariables>(UPDATE_STUDENT, {
    errorPolicy: 'all',
  });

  const notify = useStableCallback((type: NotifyType, message: string) => addNotification({ type, message }));
  const refetchStudents = studentsQuery.refetch;
  const refreshStudents = useStableCallback(() => {
    // The refetch does not wait for the invalidation; its answer is stored anew.
    void invalidateTag(CacheTags.students(schoolId));
    void refetchStudents();
  });

  const openProfile = useStableCallback((student: StudentListRecord) => {
    setChosen(student);
    setProfileOpen(true);
  });
  const askDelete = useStableCallback((student: StudentListRecord) => {
    setChosen(student);
    setDeleteOpen(true);
  });
  const clearSelection = useStableCallback(() => setSelected(new Set()));

  const closeProfile = useCallback(() => {
    setProfileOpen(false);
    setChosen(null);
  }, []);
  const onValidate = useCallback((student: StudentListRecord) => {
    setChosen(student);
    setPayment(INITIAL_PAYMENT_FORM);
    setValidationOpen(true);
  }, []);
  const closeValidation = () => {
    setValidationOpen(false);
    setChosen(null);
  };

  const confirmDelete = async () => {
    if (!chosen) return;
    const outcome = await deletion.run(() => deleteStudent({ variables: { id: chosen.id } }));
    if (!outcome) return;
    if (!outcome.ok) {
      notify('error', outcome.reason ?? SERVICE_UNREACHABLE);
      return;
    }
    notify('success', 'Élève supprimé avec succès');
    setDeleteOpen(false);
    setChosen(null);
    refreshStudents();
  };

  const confirmValidation = async () => {
    const pending = findPendingEnrollment(chosen);
    if (!pending) {
      notify('error', 'Aucune inscription en attente trouvée');
      return;
    }
    const outcome = await validation.run(() =>
      validateEnrollment({
        variables: {
          input: {
            enrollmentId: pending.id,
            approve: true,
            enrollmentFee: payment.enrollmentFee,
            paymentMode: payment.paymentMode,
            ...(payment.paymentReference ? { paymentReference: payment.paymentReference } : {}),
          },
        },
      }),
    );
    if (!outcome) return;
    const result = outcome.data?.validateEnrollment;
    if (outcome.ok && result?.success) {
      notify('success', 'Inscription validée avec succès');
      setValidationOpen(false);
      setChosen(null);
      setPayment(INITIAL_PAYMENT_FORM);
      refreshStudents();
      return;
    }
    // The service's own words; the dialog stays open with the amount typed.
    notify(
      'error',
      result && result.success === false
        ? result.message || 'Erreur'
        : (outcome.message ?? outcome.reason ?? 'Erreur'),
    );
  };

  const studentImport = useStudentImport(schoolId, classes);
  const onImport = useStableCallback(async (rows: StudentImportData[], options?: StudentImportRunOptions) => {
    const result = await studentImport.run(rows, options);
    if (result.createdStudents > 0) refreshStudents();
    return result;
  });

  const onBulkAction = useStableCallback(async (id: BulkActionId, ids: string[], input: BulkActionInput) => {
    if (id === 'CHANGE_CLASS') {
      const outcome = await changeStudentsClass(ids, input.classId ?? '', (studentId, classId) =>
        updateStudent({ variables: { id: studentId, input: { classId } } }),
      );
      // Moved or not, the list shows what the service now holds.
      refreshStudents();
      if (outcome.failed.length > 0) {
        const names = new Map(records.map((r) => [r.id, `${r.firstName} ${r.lastName}`]));
        throw new Error(changeClassFailureMessage(outcome, names));
      }
      return;
    }
    if (id === 'EXPORT_LIST') {
      const chosen = records.filter((r) => ids.includes(r.id));
      if (input.format === 'csv') exportStudentsCsv(chosen);
      else if (input.format === 'pdf') {
        if (!openCredentialsSheet(buildStudentsPrintList(chosen, school?.name ?? '')))
          throw new Error("La fenêtre d'impression a été bloquée");
      } else await exportStudentsXlsx(chosen);
      return;
    }
    throw new Error("Cette action n'est pas encore disponible");
  });

  const offline = !isOnline;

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
        <header className="page-hero page-hero-fullbleed bg-gradient-to-br from-blue-50 to-indigo-100 dark:from-gray-900 dark:to-gray-800">
          <div className="page-hero-inner space-y-4">
            <div className="flex flex-wrap items-start justify-between gap-4">
              <div>
                <div className="flex items-center gap-3">
                  <h1 className="text-2xl font-bold text-gray-900 dark:text-white">Gestion des Élèves</h1>
                  <CacheStatusBadge
                    fromCache={studentsQuery.fromCache}
                    cacheAge={studentsQuery.cacheAge}
                    isOffline={studentsQuery.isOffline}
                    revalidating={studentsQuery.revalidating}
                  />
                </div>
                <p className="text-sm text-gray-600 dark:text-gray-400">
                  {school?.name || 'Votre établissement'}
                </p>
              </div>
              <div className="flex flex-wrap items-center gap-2">
                <span title={offline ? OFFLINE_HINT : undefined}>
                  <Button
                    variant="outline"
                    disabled={offline}
                    onClick={() => setImportOpen(true)}
                    leftIcon={<Upload className="h-4 w-4" aria-hidden="true" />}
                  >
                    Importer
                  </Button>
                </span>
                <Button
                  variant="outline"
                  aria-label="Actualiser la liste"
                  title="Actualiser la liste"
                  onClick={() => void refetchStudents()}
                >
                  <RefreshCw className="h-4 w-4" aria-hidden="true" />
                </Button>
                <span title={offline ? OFFLINE_HINT : undefined}>
                  <Button
                    disabled={offline}
                    onClick={() => setWizardOpen(true)}
                    leftIcon={<UserPlus className="h-4 w-4" aria-hidden="true" />}
                  >
                    Inscrire un élève
                  </Button>
                </span>
              </div>
            </div>
            <button
              type="button"
              onClick={() => setShowStats((s) => !s)}
              className="flex items-center gap-1.5 text-sm text-blue-700 hover:underline dark:text-blue-300"
            >
              <BarChart3 className="h-4 w-4" aria-hidden="true" />
              {showStats ? 'Masquer les statistiques' : 'Afficher les statistiques'}
            </button>
            {showStats && (
              <div data-testid="student-stats" className="grid grid-cols-2 gap-3 md:grid-cols-5">
                <StatTile
                  icon={<Users className="h-5 w-5" />}
                  label="Total Élèves"
                  value={stats.total}
                  tone="bg-blue-100 text-blue-600"
                />
                <StatTile
                  icon={<UserCheck className="h-5 w-5" />}
                  label="Avec Classe"
                  value={stats.withClass}
                  tone="bg-green-100 text-green-600"
                />
                <StatTile
                  icon={<UserX className="h-5 w-5" />}
                  label="Sans Classe"
                  value={stats.withoutClass}
                  tone="bg-orange-100 text-orange-600"
                />
                <StatTile
                  icon={<Users className="h-5 w-5" />}
                  label="Avec Parents"
                  value={stats.withParents}
                  tone="bg-purple-100 text-purple-600"
                />
                <StatTile
                  icon={<Clock className="h-5 w-5" />}
                  label="En attente"
                  value={stats.pending}
                  tone="bg-amber-100 text-amber-600"
                />
              </div>
            )}
          </div>
        </header>

        <div className="page-content space-y-4 pt-6 pb-24">
          <StudentsListSection
            records={records}
            classes={classes}
            currentAcademicYear={currentAcademicYear}
            selected={selected}
            setSelected={setSelected}
            onView={openProfile}
            onDelete={askDelete}
          />
        </div>
      </div>

      <StudentBulkActionBar
        selectedIds={selected}
        students={records}
        classes={classes}
        onClear={clearSelection}
        onAction={onBulkAction}
      />

      {chosen && profileOpen && (
        <StudentProfileModal
          key={chosen.id}
          student={chosen}
          isOpen={profileOpen}
          onClose={closeProfile}
          onValidate={onValidate}
          onSaved={refreshStudents}
          classes={classes}
          onNotify={notify}
        />
      )}

      <Modal
        isOpen={deleteOpen}
        onClose={() => {
          if (deleting) return;
          setDeleteOpen(false);
          setChosen(null);
        }}
        title="Confirmer la suppression"
        size="md"
      >
        <div className="space-y-3">
          <p className="text-gray-700 dark:text-gray-200">
            Êtes-vous sûr de vouloir supprimer l'élève{' '}
            {chosen ? `${chosen.firstName} ${chosen.lastName}` : ''} ?
          </p>
          <p className="text-sm text-red-600 dark:text-red-400">Cette action est irréversible.</p>
          <div className="flex justify-end gap-3 pt-2">
            <Button
              variant="outline"
              disabled={deleting}
              onClick={() => {
                setDeleteOpen(false);
                setChosen(null);
              }}
            >
              Annuler
            </Button>
            <Button variant="danger" loading={deleting} onClick={() => void confirmDelete()}>
              Supprimer définitivement
            </Button>
          </div>
        </div>
      </Modal>

      <StudentImportModal
        isOpen={importOpen}
        onClose={() => setImportOpen(false)}
        onImport={onImport}
        classes={classes}
        existingStudents={existingStudents}
        alreadyImported={studentImport.sent}
        schoolName={school?.name ?? ''}
      />

      <StudentEnrollmentWizard
        isOpen={wizardOpen}
        onClose={() => setWizardOpen(false)}
        onSuccess={() => {
          refreshStudents();
          setWizardOpen(false);
        }}
        classes={classes}
        mode="enroll"
      />

      <EnrollmentValidationDialog
        isOpen={validationOpen}
        onClose={closeValidation}
        student={chosen}
        payment={payment}
        onPaymentChange={setPayment}
        onConfirm={() => void confirmValidation()}
        loading={validating}
      />
    </>
  );
}
