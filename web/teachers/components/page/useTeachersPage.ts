import { useCallback, useMemo, useRef, useState } from 'react';
import { useNotification } from '../../../app/notifications/useNotification';
import { useAuth } from '../../../app/session/AuthContext';
import { useTeacherSchedule } from '../../dialogs/schedule/useTeacherSchedule';
import type { TeacherRecord } from '../../model/teacher';
import type { TeacherFormData } from '../../model/teacherForm';
import type { TeacherImportData } from '../../model/teacherImport';
import { useTeacherStore } from '../../stores/teacherStore';
import type { RefusedDocument } from '../form/teacherFormUploads';
import {
  bulkDeleteMessage,
  bulkDeleteTeachers,
  deleteTeacherWithArchive,
  importTeacherLines,
  submitTeacherForm,
  type IssuedCredentials,
} from './teacherPageActions';
import { useTeacherMutations } from './useTeacherMutations';
import { useTeachersList } from './useTeachersList';

export type OpenDialog = 'form' | 'profile' | 'import' | 'schedule' | 'credentials' | null;

const { setCurrentTeacher, setCurrentTeacherProfile } = useTeacherStore.getState();

/** The teachers page's list, its dialogs and what their actions send. */
export function useTeachersPage() {
  const { school } = useAuth();
  const { addNotification } = useNotification();
  const schoolId = school?.id ?? '';
  const list = useTeachersList(schoolId);
  const { refresh, subjects, teachers } = list;
  const mutations = useTeacherMutations(list.variables, schoolId);

  const [dialog, setDialog] = useState<OpenDialog>(null);
  const [editing, setEditing] = useState<TeacherRecord | null>(null);
  const [scheduleTeacher, setScheduleTeacher] = useState<TeacherRecord | null>(null);
  // Read when the timetable view opens; the record's hours until then or without a timetable.
  const teacherSchedule = useTeacherSchedule(dialog === 'schedule' ? scheduleTeacher : null, schoolId);
  const [toDelete, setToDelete] = useState<TeacherRecord | null>(null);
  const [deleting, setDeleting] = useState(false);
  // The state renders late; the ref keeps a second press from sending again.
  const deletingNow = useRef(false);
  // Why the last deletion was refused, shown in its confirmation.
  const [deleteRefusal, setDeleteRefusal] = useState<string | null>(null);
  const [credentials, setCredentials] = useState<
    (IssuedCredentials & { documentsNotSaved: string | null }) | null
  >(null);
  const [bulkConfirmOpen, setBulkConfirmOpen] = useState(false);
  const [bulkDeleting, setBulkDeleting] = useState(false);
  const bulkDeletingNow = useRef(false);
  // Why some of the selection was kept, shown in the confirmation over the teachers kept.
  const [bulkRefusal, setBulkRefusal] = useState<string | null>(null);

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
  const openSchedule = useCallback((t: TeacherRecord) => {
    setScheduleTeacher(t);
    setDialog('schedule');
  }, []);
  const askDelete = useCallback((t: TeacherRecord) => {
    setDeleteRefusal(null);
    setToDelete(t);
  }, []);
  const openImport = useCallback(() => setDialog('import'), []);
  const closeDialog = useCallback((which: OpenDialog) => setDialog((d) => (d === which ? null : d)), []);

  // The form shows a refusal itself and stays open with what was typed.
  const submitForm = async (formData: TeacherFormData, notUploaded: RefusedDocument[]) => {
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
    if (!toDelete || deletingNow.current) return;
    deletingNow.current = true;
    setDeleting(true);
    setDeleteRefusal(null);
    const done = await deleteTeacherWithArchive(toDelete.id, { mutations, alert: setDeleteRefusal, refresh });
    deletingNow.current = false;
    setDeleting(false);
    if (done) setToDelete(null);
  };

  // The selection as held, teachers hidden by the filters included.
  const confirmBulkDelete = async () => {
    const ids = [...useTeacherStore.getState().selectedTeacherIds];
    if (ids.length === 0 || bulkDeletingNow.current) return;
    bulkDeletingNow.current = true;
    setBulkDeleting(true);
    setBulkRefusal(null);
    const { successes, failures, reason, refused } = await bulkDeleteTeachers(ids, mutations);
    // The refused teachers stay selected, for another try or a cancel that knows which.
    useTeacherStore.setState({ selectedTeacherIds: refused });
    if (successes > 0) await refresh();
    bulkDeletingNow.current = false;
    setBulkDeleting(false);
    if (failures > 0) setBulkRefusal(bulkDeleteMessage(successes, failures, reason));
    else setBulkConfirmOpen(false);
  };

  const importLines = async (lines: TeacherImportData[]) => {
    const result = await importTeacherLines(lines, { schoolId, subjects, mutations });
    if (result.success > 0) await refresh();
    return result;
  };

  const existingTeachers = useMemo(
    () => teachers.map((t) => ({ firstName: t.firstName, lastName: t.lastName, email: t.email })),
    [teachers],
  );

  return {
    schoolId,
    list,
    open: { profile: openProfile, form: openForm, schedule: openSchedule, import: openImport },
    askDelete,
    dialogs: {
      dialog,
      closeDialog,
      editing,
      scheduleTeacher,
      teacherSchedule,
      credentials,
      forgetCredentials: () => setCredentials(null),
      existingTeachers,
      submitForm,
      importLines,
    },
    deletion: {
      toDelete,
      deleting,
      refusal: deleteRefusal,
      cancel: () => setToDelete(null),
      confirm: confirmDelete,
    },
    bulk: {
      confirmOpen: bulkConfirmOpen,
      deleting: bulkDeleting,
      refusal: bulkRefusal,
      ask: () => {
        setBulkRefusal(null);
        setBulkConfirmOpen(true);
      },
      cancel: () => {
        if (bulkDeletingNow.current) return;
        setBulkRefusal(null);
        setBulkConfirmOpen(false);
      },
      confirm: confirmBulkDelete,
    },
  };
}

export type TeachersPageState = ReturnType<typeof useTeachersPage>;
