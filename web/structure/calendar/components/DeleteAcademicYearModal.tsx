import { LoaderCircle, Trash2, TriangleAlert } from 'lucide-react';
import { Button } from '../../../app/components/Button';
import { useCalendarForm } from '../hooks/useDialogSubmission';
import type { AcademicYear } from '../types/calendar';
import { yearDeletionFigures, yearDeletionTiles } from '../utils/yearForm';
import { CalendarDialog } from './CalendarDialog';

export interface DeleteAcademicYearModalProps {
  isOpen: boolean;
  onClose: () => void;
  onConfirm: () => Promise<void>;
  academicYear: AcademicYear;
}

export function DeleteAcademicYearModal({
  isOpen,
  onClose,
  onConfirm,
  academicYear,
}: DeleteAcademicYearModalProps) {
  // Each opening starts with an empty confirmation text and no message.
  const {
    form: typed,
    setForm: setTyped,
    submitting: deleting,
    message,
    submit,
  } = useCalendarForm(isOpen, '', () => '', onClose, 'Une erreur est survenue lors de la suppression');

  if (!isOpen) return null;

  const name = academicYear.name;
  const matches = typed === name;
  const figures = yearDeletionFigures(academicYear);
  const tiles = yearDeletionTiles(figures);
  const close = () => {
    if (!deleting) onClose();
  };
  const confirm = () => {
    if (!matches || deleting) return;
    void submit(() => null, onConfirm);
  };

  return (
    <CalendarDialog
      onClose={close}
      locked={deleting}
      title="Supprimer l'année scolaire"
      icon={<TriangleAlert className="h-5 w-5 text-red-600 dark:text-red-400" aria-hidden="true" />}
      message={message}
      onSubmit={confirm}
      footer={
        <>
          <Button type="button" variant="outline" size="sm" onClick={close} disabled={deleting}>
            Annuler
          </Button>
          <button
            type="submit"
            disabled={!matches || deleting}
            className="inline-flex items-center gap-2 rounded-lg bg-red-600 px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            {deleting ? (
              <>
                <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
                Suppression...
              </>
            ) : (
              <>
                <Trash2 className="h-4 w-4" aria-hidden="true" />
                Supprimer définitivement
              </>
            )}
          </button>
        </>
      }
    >
      <div className="rounded-lg border border-red-200 bg-red-50 p-4 text-sm text-red-800 dark:border-red-800 dark:bg-red-900/20 dark:text-red-300">
        <p className="font-semibold">Cette action est irréversible.</p>
        <p className="mt-1">
          La suppression de l'année scolaire <strong>« {name} »</strong> entraînera la suppression définitive
          de toutes les données associées.
        </p>
      </div>
      {tiles.length > 0 && (
        <div>
          <p className="mb-2 text-sm font-medium text-gray-700 dark:text-gray-300">
            Données qui seront supprimées :
          </p>
          <ul className="grid grid-cols-2 gap-2">
            {tiles.map((tile) => (
              <li
                key={tile}
                className="rounded-lg bg-gray-100 px-3 py-2 text-sm text-gray-800 dark:bg-gray-800 dark:text-gray-200"
              >
                {tile}
              </li>
            ))}
          </ul>
          {figures.periods > 0 && (
            <p className="mt-2 text-xs text-gray-500 dark:text-gray-400">+ toutes les périodes associées</p>
          )}
        </div>
      )}
      <div>
        <label
          htmlFor="delete-year-confirmation"
          className="mb-1 block text-sm text-gray-700 dark:text-gray-300"
        >
          Pour confirmer, tapez <strong className="text-red-600 dark:text-red-400">« {name} »</strong>{' '}
          ci-dessous :
        </label>
        <input
          id="delete-year-confirmation"
          type="text"
          autoComplete="off"
          placeholder={name}
          value={typed}
          disabled={deleting}
          onChange={(e) => setTyped(e.target.value)}
          className={`w-full rounded-lg border bg-white px-3 py-2 text-sm text-gray-900 focus:outline-none disabled:opacity-60 dark:bg-gray-800 dark:text-white ${
            matches ? 'border-red-500 ring-2 ring-red-500/30' : 'border-gray-300 dark:border-gray-600'
          }`}
        />
      </div>
    </CalendarDialog>
  );
}
