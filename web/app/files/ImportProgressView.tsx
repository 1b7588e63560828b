import { LoaderCircle } from 'lucide-react';
import type { ImportProgress } from './spreadsheetImport';

export interface ImportProgressViewProps {
  progress: ImportProgress;
  /** Asked for: the line being sent finishes, then nothing more goes. */
  stopping: boolean;
  onStop: () => void;
}

/** An import being sent: how far it is, the lines refused so far, and a way to stop it. */
export function ImportProgressView({ progress, stopping, onStop }: ImportProgressViewProps) {
  const percent = progress.total > 0 ? Math.round((progress.sent / progress.total) * 100) : 0;
  return (
    <div className="flex min-h-[400px] flex-col items-center justify-center gap-4" data-testid="import-progress">
      <LoaderCircle className="h-12 w-12 animate-spin text-blue-600" aria-hidden="true" />
      <p className="text-lg font-semibold text-gray-900 dark:text-white">Import en cours...</p>
      <p role="status" aria-live="polite" className="text-sm text-gray-700 dark:text-gray-300">
        {progress.sent} / {progress.total} envoyés
      </p>
      <div
        className="h-2 w-full max-w-md overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700"
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={progress.total}
        aria-valuenow={progress.sent}
        aria-label="Lignes envoyées"
      >
        <div className="h-full bg-blue-600" style={{ width: `${percent}%` }} />
      </div>
      {progress.refused.length > 0 && (
        <div
          data-testid="import-refused-lines"
          className="max-h-40 w-full max-w-md overflow-y-auto rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-800 dark:bg-red-900/20 dark:text-red-300"
        >
          <p className="mb-1 font-medium">{progress.refused.length} ligne(s) refusée(s)</p>
          {progress.refused.map((line) => (
            <p key={line.row}>
              Ligne {line.row}: {line.message}
            </p>
          ))}
        </div>
      )}
      <button
        type="button"
        onClick={onStop}
        disabled={stopping}
        className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:opacity-60 dark:text-gray-200"
      >
        {stopping ? 'Arrêt après la ligne en cours…' : 'Arrêter'}
      </button>
    </div>
  );
}
