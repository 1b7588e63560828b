import { Loader2 } from 'lucide-react';
import type { ReactNode } from 'react';
import { LoadFailure } from './LoadFailure';
import { reasonOfFailure } from './outcome';

export interface RecordGuardProps {
  /** The stored record is on its way. */
  loading: boolean;
  /** Why the record could not be loaded: a request failure, an answer's error, or a ready text. */
  error?: unknown;
  /** The record is in hand (or the service said it does not exist yet): the form may show. */
  loaded: boolean;
  /** Asks for the record again. */
  onRetry: () => void;
  /** The form over the record, drawn only once it has loaded. */
  children: ReactNode;
  /** What the loading state says. */
  loadingText?: string;
  /** A heading above the failure's reason. */
  errorTitle?: string;
}

/**
 * A form over a stored record exists only once that record is in hand, so it is
 * never edited or saved over values the service did not give. Until then: the
 * loading state, or the failure's reason with "Réessayer".
 */
export function RecordGuard({
  loading,
  error,
  loaded,
  onRetry,
  children,
  loadingText = 'Chargement...',
  errorTitle,
}: RecordGuardProps) {
  if (loaded) return <>{children}</>;
  if (error && !loading) return <LoadFailure title={errorTitle} reason={reasonOfFailure(error)} onRetry={onRetry} />;
  return (
    <div
      role="status"
      aria-live="polite"
      className="flex flex-col items-center justify-center gap-3 py-16 text-gray-500 dark:text-gray-400"
    >
      <Loader2 aria-hidden="true" className="h-8 w-8 animate-spin" />
      <p>{loadingText}</p>
    </div>
  );
}
