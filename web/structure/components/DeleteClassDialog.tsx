import { AlertTriangle, LoaderCircle, Trash2 } from 'lucide-react';
import { studentCount } from '../stores/useClassStore';
import type { SchoolClass } from '../types/classes';
import { Modal } from '../../app/components/Modal';

interface DeleteClassDialogProps {
  classData: SchoolClass;
  deleting: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

/** The classes page's own delete confirmation. */
export function DeleteClassDialog({ classData, deleting, onCancel, onConfirm }: DeleteClassDialogProps) {
  const students = studentCount(classData);
  return (
    <Modal
      isOpen
      onClose={onCancel}
      busy={deleting}
      role="alertdialog"
      labelledBy="delete-class-title"
      showCloseButton={false}
      noPadding
      panelClassName="w-[calc(100%-2rem)] max-w-md rounded-xl bg-white p-6 shadow-2xl dark:bg-gray-900"
    >
      <div className="mb-4 flex items-center gap-3">
        <div className="flex h-10 w-10 items-center justify-center rounded-full bg-red-100 dark:bg-red-900/30">
          <Trash2 className="h-5 w-5 text-red-600" aria-hidden="true" />
        </div>
        <h2 id="delete-class-title" className="text-lg font-semibold text-gray-900 dark:text-white">
          Supprimer la classe ?
        </h2>
      </div>
      <p className="text-gray-700 dark:text-gray-300">
        Êtes-vous sûr de vouloir supprimer la classe <strong>{classData.name}</strong> ? Cette action est
        irréversible.
      </p>
      {students > 0 && (
        <p className="mt-3 flex items-center gap-2 rounded-lg bg-amber-50 p-3 text-sm text-amber-800 dark:bg-amber-900/30 dark:text-amber-300">
          <AlertTriangle className="h-4 w-4 shrink-0" aria-hidden="true" />
          Cette classe contient {students} élève(s)
        </p>
      )}
      <div className="mt-6 flex justify-end gap-3">
        <button
          type="button"
          onClick={onCancel}
          disabled={deleting}
          className="rounded-lg border border-gray-300 px-4 py-2 text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
        >
          Annuler
        </button>
        <button
          type="button"
          onClick={onConfirm}
          disabled={deleting}
          className="inline-flex items-center gap-2 rounded-lg bg-red-600 px-4 py-2 font-medium text-white hover:bg-red-700 disabled:opacity-60"
        >
          {deleting && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
          {deleting ? 'Suppression...' : 'Supprimer'}
        </button>
      </div>
    </Modal>
  );
}
