import { motion } from 'framer-motion';
import { CheckCircle2, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { Button } from '../../../app/components/Button';
import { closeDialog, Modal } from '../../../app/components/Modal';
import { formatStudentFullName } from '../../../app/domain/student.types';
import { FormAlert } from '../../../app/pages/FormAlert';
import type { DetailedStudent, NotifyFn, ProfileStudent, StudentClassRecord } from '../../types/students';
import {
  SectionAddress,
  SectionIdentity,
  SectionMedical,
  SectionNotes,
  SectionSchooling,
} from './editSections';
import { useStudentEdit } from './useStudentEdit';

export interface StudentEditModalProps {
  student: ProfileStudent;
  detailedStudent: DetailedStudent | undefined;
  isOpen: boolean;
  onClose: () => void;
  onSaved: () => void;
  classes: readonly StudentClassRecord[];
  onNotify: NotifyFn;
}

/** How long the saved mark stays before the dialog closes itself. */
export const SAVED_CLOSE_DELAY_MS = 1200;

export function StudentEditModal({
  student,
  detailedStudent,
  isOpen,
  onClose,
  onSaved,
  classes,
  onNotify,
}: StudentEditModalProps) {
  const [saved, setSaved] = useState(false);
  // The service's reason for refusing the last save, shown in the dialog over the typed values.
  const [refusal, setRefusal] = useState<string | null>(null);
  const [wasOpen, setWasOpen] = useState(isOpen);
  if (wasOpen !== isOpen) {
    setWasOpen(isOpen);
    if (isOpen) {
      setSaved(false);
      setRefusal(null);
    }
  }

  const onSuccess = useCallback(() => setSaved(true), []);
  const { formData, errors, dirty, submitting, updateField, handleSubmit, resetForm } = useStudentEdit({
    student,
    detailedStudent,
    onSuccess,
    onError: setRefusal,
  });

  const latest = useRef({ onNotify, onSaved });
  useEffect(() => {
    latest.current = { onNotify, onSaved };
  });
  useEffect(() => {
    if (!saved) return;
    const timer = setTimeout(() => {
      latest.current.onNotify('success', 'Élève modifié avec succès');
      latest.current.onSaved();
    }, SAVED_CLOSE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [saved]);

  // The saved mark closes the dialog itself; nothing else may close it meanwhile.
  const busy = submitting || saved;
  const close = useCallback(() => {
    resetForm();
    onClose();
  }, [onClose, resetForm]);
  const cancel = () => closeDialog(close, { busy, dirty });

  return (
    <Modal
      isOpen={isOpen}
      onClose={close}
      busy={busy}
      dirty={dirty}
      labelledBy="student-edit-title"
      showCloseButton={false}
      noPadding
      panelClassName="flex max-h-[85vh] w-[90vw] max-w-[896px] flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900"
    >
      <div className="flex items-start justify-between border-b border-gray-200 px-6 py-4 dark:border-gray-700">
        <div>
          <h2 id="student-edit-title" className="text-lg font-semibold text-gray-900 dark:text-white">
            Modifier l'élève
          </h2>
          <p className="text-sm text-gray-500 dark:text-gray-400">
            {formatStudentFullName(student)} — {student.studentCode}
          </p>
        </div>
        <button
          type="button"
          onClick={cancel}
          disabled={busy}
          aria-label="Fermer"
          className="rounded-lg p-1.5 text-gray-500 hover:bg-gray-100 disabled:opacity-40 dark:hover:bg-gray-800"
        >
          <X className="h-5 w-5" aria-hidden="true" />
        </button>
      </div>
      <form
        id="student-edit-form"
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          if (submitting) return;
          setRefusal(null);
          void handleSubmit();
        }}
        className="premium-scrollbar min-h-0 flex-1 space-y-5 overflow-y-auto px-6 py-5"
      >
        <SectionIdentity formData={formData} errors={errors} updateField={updateField} />
        <SectionAddress formData={formData} errors={errors} updateField={updateField} />
        <SectionSchooling formData={formData} errors={errors} updateField={updateField} classes={classes} />
        <SectionMedical formData={formData} errors={errors} updateField={updateField} />
        <SectionNotes formData={formData} errors={errors} updateField={updateField} />
      </form>
      {refusal && (
        <div className="border-t border-gray-200 px-6 py-3 dark:border-gray-700">
          <FormAlert text={refusal} />
        </div>
      )}
      <div className="flex justify-end gap-3 border-t border-gray-200 bg-gray-50 px-6 py-4 dark:border-gray-700 dark:bg-gray-800/50">
        <Button variant="outline" onClick={cancel} disabled={busy}>
          Annuler
        </Button>
        <Button type="submit" form="student-edit-form" disabled={!dirty || saved} loading={submitting}>
          Enregistrer
        </Button>
      </div>
      {saved && (
        <div
          data-testid="edit-saved"
          className="absolute inset-0 z-10 flex flex-col items-center justify-center bg-white dark:bg-gray-900"
        >
          <motion.div
            initial={{ scale: 0, opacity: 0 }}
            animate={{ scale: [0, 1.15, 1], opacity: 1 }}
            transition={{ duration: 0.3 }}
          >
            <CheckCircle2 className="h-16 w-16 text-green-500" aria-hidden="true" />
          </motion.div>
          <p className="mt-4 text-lg font-semibold text-gray-900 dark:text-white">
            Modifications enregistrées
          </p>
          <p className="text-sm text-gray-500 dark:text-gray-400">Fermeture automatique...</p>
        </div>
      )}
    </Modal>
  );
}
