import { LoaderCircle } from 'lucide-react';
import { lazy, Suspense } from 'react';
import { ConfirmationModal } from '../../../app/components/ConfirmationModal';
import { Modal } from '../../../app/components/Modal';
import { FormAlert } from '../../../app/pages/FormAlert';
import { getTeacherFullName, type TeacherRecord } from '../../model/teacher';
import { useTeacherStore } from '../../stores/teacherStore';
import type { TeachersPageState } from './useTeachersPage';

const TeacherFormModal = lazy(() =>
  import('../TeacherFormModal').then((m) => ({ default: m.TeacherFormModal })),
);
const TeacherImportModal = lazy(() =>
  import('../TeacherImportModal').then((m) => ({ default: m.TeacherImportModal })),
);
const TeacherProfileModal = lazy(() =>
  import('../../dialogs/TeacherProfileModal').then((m) => ({ default: m.TeacherProfileModal })),
);
const TeacherScheduleView = lazy(() =>
  import('../../dialogs/TeacherScheduleView').then((m) => ({ default: m.TeacherScheduleView })),
);
const TeacherCredentialsModal = lazy(() =>
  import('../../dialogs/TeacherCredentialsModal').then((m) => ({ default: m.TeacherCredentialsModal })),
);

const { setCurrentTeacher } = useTeacherStore.getState();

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

/** The two deletion confirmations. */
export function TeacherDeleteConfirmations({
  deletion,
  bulk,
  selectedCount,
}: Pick<TeachersPageState, 'deletion' | 'bulk'> & { selectedCount: number }) {
  const { toDelete } = deletion;
  return (
    <>
      <ConfirmationModal
        isOpen={toDelete !== null}
        onClose={deletion.cancel}
        onConfirm={() => void deletion.confirm()}
        title="Supprimer l'enseignant"
        message={
          <>
            {toDelete
              ? `Êtes-vous sûr de vouloir supprimer ${getTeacherFullName(toDelete)} ? Cette action est irréversible.`
              : 'Êtes-vous sûr de vouloir supprimer cet enseignant ?'}
            {deletion.refusal && (
              <div className="mt-3 text-left">
                <FormAlert text={deletion.refusal} />
              </div>
            )}
          </>
        }
        confirmText="Supprimer"
        cancelText="Annuler"
        variant="danger"
        isLoading={deletion.deleting}
      />
      <ConfirmationModal
        isOpen={bulk.confirmOpen}
        onClose={bulk.cancel}
        onConfirm={() => void bulk.confirm()}
        title="Supprimer les enseignants sélectionnés"
        message={
          <>
            {`Êtes-vous sûr de vouloir supprimer ${selectedCount} enseignant(s) ? Cette action est irréversible.`}
            {bulk.refusal && (
              <div className="mt-3 text-left">
                <FormAlert text={bulk.refusal} />
              </div>
            )}
          </>
        }
        confirmText={`Supprimer ${selectedCount} enseignant(s)`}
        cancelText="Annuler"
        variant="danger"
        isLoading={bulk.deleting}
      />
    </>
  );
}

/** The open dialog of the page, loaded on first use. */
export function TeachersPageDialogs({
  dialogs,
  schoolId,
  subjects,
  currentProfile,
  openForm,
}: {
  dialogs: TeachersPageState['dialogs'];
  schoolId: string;
  subjects: TeachersPageState['list']['subjects'];
  currentProfile: TeacherRecord | null;
  openForm: (t: TeacherRecord | null) => void;
}) {
  const { dialog, closeDialog, scheduleTeacher, teacherSchedule, credentials } = dialogs;
  return (
    <Suspense fallback={<DialogLoadingOverlay />}>
      {dialog === 'form' && (
        <TeacherFormModal
          isOpen
          teacher={dialogs.editing}
          subjects={subjects}
          schoolId={schoolId}
          onSubmit={dialogs.submitForm}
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
          existingTeachers={dialogs.existingTeachers}
          onImport={dialogs.importLines}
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
              schedule={teacherSchedule.schedule}
              failure={teacherSchedule.failure}
              onRetry={teacherSchedule.retry}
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
            dialogs.forgetCredentials();
          }}
        />
      )}
    </Suspense>
  );
}
