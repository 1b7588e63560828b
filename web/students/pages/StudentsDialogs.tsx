import { Button } from '../../app/components/Button';
import { Modal } from '../../app/components/Modal';
import { FormAlert } from '../../app/pages/FormAlert';
import { EnrollmentValidationDialog } from '../components/EnrollmentValidationDialog';
import { StudentImportModal } from '../components/import/StudentImportModal';
import { StudentProfileModal } from '../components/StudentProfileModal';
import { StudentEnrollmentWizard } from '../enrollment/StudentEnrollmentWizard';
import type { StudentListRecord } from '../types/students';
import type { StudentsPageState } from './useStudentsPage';

function StudentDeleteDialog({
  isOpen,
  student,
  deleting,
  refusal,
  onClose,
  onConfirm,
}: {
  isOpen: boolean;
  student: StudentListRecord | null;
  deleting: boolean;
  refusal: string | null;
  onClose: () => void;
  onConfirm: () => void;
}) {
  return (
    <Modal isOpen={isOpen} onClose={onClose} busy={deleting} title="Confirmer la suppression" size="md">
      <div className="space-y-3">
        <p className="text-gray-700 dark:text-gray-200">
          Êtes-vous sûr de vouloir supprimer l'élève{' '}
          {student ? `${student.firstName} ${student.lastName}` : ''} ?
        </p>
        <p className="text-sm text-red-600 dark:text-red-400">Cette action est irréversible.</p>
        {refusal && <FormAlert text={refusal} />}
        <div className="flex justify-end gap-3 pt-2">
          <Button variant="outline" disabled={deleting} onClick={onClose}>
            Annuler
          </Button>
          <Button variant="danger" loading={deleting} onClick={onConfirm}>
            Supprimer définitivement
          </Button>
        </div>
      </div>
    </Modal>
  );
}

/** Every dialog the students page opens: profile, deletion, import, enrolment and its validation. */
export function StudentsDialogs({ page }: { page: StudentsPageState }) {
  const { chosen, classes, profile, deletion, validation, importing, wizard, refreshStudents } = page;
  return (
    <>
      {chosen && profile.open && (
        <StudentProfileModal
          key={chosen.id}
          student={chosen}
          isOpen={profile.open}
          onClose={profile.close}
          onValidate={profile.onValidate}
          onSaved={refreshStudents}
          classes={classes}
          onNotify={page.notify}
        />
      )}

      <StudentDeleteDialog
        isOpen={deletion.open}
        student={chosen}
        deleting={deletion.busy}
        refusal={deletion.refusal}
        onClose={deletion.close}
        onConfirm={() => void deletion.confirm()}
      />

      <StudentImportModal
        isOpen={importing.open}
        onClose={() => importing.setOpen(false)}
        onImport={importing.run}
        classes={classes}
        existingStudents={page.existingStudents}
        alreadyImported={importing.sent}
        schoolName={page.school?.name ?? ''}
      />

      <StudentEnrollmentWizard
        isOpen={wizard.open}
        onClose={() => wizard.setOpen(false)}
        onSuccess={() => {
          refreshStudents();
          wizard.setOpen(false);
        }}
        classes={classes}
        mode="enroll"
      />

      <EnrollmentValidationDialog
        isOpen={validation.open}
        onClose={validation.close}
        student={chosen}
        payment={validation.payment}
        onPaymentChange={validation.setPayment}
        onConfirm={() => void validation.confirm()}
        loading={validation.busy}
        refusal={validation.refusal}
      />
    </>
  );
}
