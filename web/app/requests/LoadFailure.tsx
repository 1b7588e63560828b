import { AlertCircle, RefreshCw } from 'lucide-react';

interface LoadFailureProps {
  /** What could not be loaded. */
  title?: string;
  /** The failure's reason, ready to show ("Erreur: …" or the unreachable text). */
  reason: string;
  onRetry: () => void;
}

/** A load that failed: its reason and a way to ask again, in place of what could not be shown. */
export function LoadFailure({ title, reason, onRetry }: LoadFailureProps) {
  return (
    <div
      role="alert"
      className="flex flex-col items-center gap-3 rounded-xl border border-red-200 bg-red-50 p-6 text-center text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200"
    >
      <AlertCircle aria-hidden="true" className="h-8 w-8" />
      {title ? <p className="font-semibold">{title}</p> : null}
      {reason ? <p className="text-sm">{reason}</p> : null}
      <button
        type="button"
        onClick={onRetry}
        className="inline-flex items-center gap-2 rounded-lg bg-red-600 px-4 py-2 text-sm font-medium text-white hover:bg-red-700"
      >
        <RefreshCw aria-hidden="true" className="h-4 w-4" />
        Réessayer
      </button>
    </div>
  );
}
