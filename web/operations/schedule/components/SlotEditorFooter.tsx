import { Trash2 } from 'lucide-react';

/** The editor's actions: the delete asked twice (a slot being edited only), cancel, and the save. */
export function SlotEditorFooter({
  editing,
  confirmingDelete,
  setConfirmingDelete,
  deleting,
  onConfirmDelete,
  saving,
  onClose,
  onSubmit,
}: {
  editing: boolean;
  confirmingDelete: boolean;
  setConfirmingDelete: (confirming: boolean) => void;
  deleting: boolean;
  onConfirmDelete: () => void;
  saving: boolean;
  onClose: () => void;
  onSubmit: () => void;
}) {
  return (
    <div className="flex items-center justify-between gap-3 border-t border-gray-100 px-6 py-4 dark:border-gray-800">
      <div className="flex items-center gap-2">
        {editing &&
          (confirmingDelete ? (
            <>
              <span className="text-sm text-gray-600 dark:text-gray-300">Confirmer ?</span>
              <button
                type="button"
                disabled={deleting}
                onClick={onConfirmDelete}
                className="rounded-lg bg-red-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-red-700 disabled:opacity-60"
              >
                {deleting ? 'Suppression…' : 'Oui, supprimer'}
              </button>
              <button
                type="button"
                onClick={() => setConfirmingDelete(false)}
                className="rounded-lg px-3 py-1.5 text-sm text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800"
              >
                Annuler
              </button>
            </>
          ) : (
            <button
              type="button"
              onClick={() => setConfirmingDelete(true)}
              className="flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-medium text-red-600 hover:bg-red-50 dark:hover:bg-red-900/20"
            >
              <Trash2 className="h-4 w-4" aria-hidden="true" />
              Supprimer
            </button>
          ))}
      </div>
      <div className="flex items-center gap-2">
        <button
          type="button"
          onClick={onClose}
          className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
        >
          Annuler
        </button>
        <button
          type="button"
          disabled={saving}
          onClick={onSubmit}
          className="rounded-lg bg-indigo-600 px-4 py-2 text-sm font-semibold text-white hover:bg-indigo-700 disabled:opacity-60"
        >
          {saving ? 'Enregistrement…' : editing ? 'Enregistrer' : 'Créer'}
        </button>
      </div>
    </div>
  );
}
