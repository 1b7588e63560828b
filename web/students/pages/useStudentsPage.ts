import { useMutation, useQuery } from '@apollo/client';
import { useCallback, useMemo, useState } from 'react';
import { CacheKeys } from '../../app/cache/CacheKeys';
import { CacheTags } from '../../app/cache/CacheTags';
import { CacheTTL } from '../../app/cache/CacheTTL';
import { useCacheInvalidation } from '../../app/cache/useCacheInvalidation';
import { useCachedQuery } from '../../app/cache/useCachedQuery';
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
import { useIsOnline } from '../../app/network/useNetworkStatus';
import { useNotification } from '../../app/notifications/useNotification';
import { notRefreshed } from '../../app/requests/outcome';
import { useOutcomeRunner } from '../../app/requests/useOutcomeRunner';
import { useAuth } from '../../app/session/AuthContext';
import { sessionScope } from '../../app/session/sessionEnd';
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
import { findPendingEnrollment, INITIAL_PAYMENT_FORM } from '../components/EnrollmentValidationDialog';
import type { StudentImportRunOptions } from '../components/import/StudentImportModal';
import {
  changeClassFailureMessage,
  changeStudentsClass,
  type BulkActionId,
  type BulkActionInput,
} from '../components/list/StudentBulkActionBar';
import { buildStudentsPrintList, exportStudentsCsv, exportStudentsXlsx } from '../components/studentExport';
import { useStudentImport } from '../components/useStudentImport';
import { openCredentialsSheet } from '../credentials/credentialsSheet';
import {
  computeStudentStats,
  liveSelection,
  mapClassRow,
  mapStudentRow,
  withClassRecords,
} from '../stores/studentStore';
import type { NotifyType, PaymentFormState, StudentImportData, StudentListRecord } from '../types/students';
import { useStableCallback } from './useStableCallback';

/** The students page's reads, its dialogs' state and what its buttons do. */
export function useStudentsPage() {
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

  /** "Actualiser": a failure is said, since the list on screen then stays the earlier one. */
  const refreshFromHeader = useStableCallback(() => {
    void refetchStudents().then((failure) => {
      if (failure) notify('error', notRefreshed(failure));
    });
  });

  const openProfile = useStableCallback((student: StudentListRecord) => {
    setChosen(student);
    setProfileOpen(true);
  });
  const askDelete = useStableCallback((student: StudentListRecord) => {
    deletion.clear();
    setChosen(student);
    setDeleteOpen(true);
  });
  const clearSelection = useStableCallback(() => setSelected(new Set()));

  const closeProfile = useCallback(() => {
    setProfileOpen(false);
    setChosen(null);
  }, []);
  const clearValidationRefusal = validation.clear;
  const onValidate = useCallback(
    (student: StudentListRecord) => {
      clearValidationRefusal();
      setChosen(student);
      setPayment(INITIAL_PAYMENT_FORM);
      setValidationOpen(true);
    },
    [clearValidationRefusal],
  );
  const closeValidation = () => {
    setValidationOpen(false);
    setChosen(null);
  };
  const closeDelete = () => {
    setDeleteOpen(false);
    setChosen(null);
  };

  const confirmDelete = async () => {
    if (!chosen) return;
    const outcome = await deletion.run(() => deleteStudent({ variables: { id: chosen.id } }));
    // A refusal stays in the dialog, named (the runner holds its reason).
    if (!outcome?.ok) return;
    notify('success', 'Élève supprimé avec succès');
    setDeleteOpen(false);
    setChosen(null);
    refreshStudents();
  };

  const confirmValidation = async () => {
    const pending = findPendingEnrollment(chosen);
    if (!pending) {
      validation.setReason('Aucune inscription en attente trouvée');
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
    // The service's own words, in the dialog, which stays open with the amount typed.
    validation.setReason(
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
      const inSession = sessionScope();
      const outcome = await changeStudentsClass(
        ids,
        input.classId ?? '',
        (studentId, classId) => updateStudent({ variables: { id: studentId, input: { classId } } }),
        inSession,
      );
      if (!inSession()) return;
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

  return {
    school,
    offline: !isOnline,
    studentsQuery,
    refetchStudents,
    refreshStudents,
    refreshFromHeader,
    records,
    classes,
    currentAcademicYear,
    stats,
    existingStudents,
    selected,
    setSelected,
    clearSelection,
    chosen,
    notify,
    profile: { open: profileOpen, show: openProfile, close: closeProfile, onValidate },
    deletion: {
      open: deleteOpen,
      ask: askDelete,
      close: closeDelete,
      confirm: confirmDelete,
      busy: deleting,
      refusal: deletion.reason,
    },
    validation: {
      open: validationOpen,
      close: closeValidation,
      confirm: confirmValidation,
      busy: validating,
      refusal: validation.reason,
      payment,
      setPayment,
    },
    importing: { open: importOpen, setOpen: setImportOpen, run: onImport, sent: studentImport.sent },
    wizard: { open: wizardOpen, setOpen: setWizardOpen },
    onBulkAction,
  };
}

export type StudentsPageState = ReturnType<typeof useStudentsPage>;
