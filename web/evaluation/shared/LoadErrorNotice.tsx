import { AlertCircle, RefreshCw } from 'lucide-react';

interface LoadErrorNoticeProps {
  title: string;
  /** The failed request's message, when it has one. */
  message?: string | null;
  onRetry: () => void;
}

/** A load that failed: its reason and a way to ask again, in place of what could not be shown. */
export function LoadErrorNotice({ title, message, onRetry }: LoadErrorNoticeProps) {
  return (
    <div
      role="alert"
      className="flex flex-col items-center gap-3 rounded-xl border border-red-200 bg-red-50 p-6 text-center text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200"
    >
      <AlertCircle aria-hidden="true" className="h-8 w-8" />
      <p className="font-semibold">{title}</p>
      {message ? <p className="text-sm">{message}</p> : null}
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
