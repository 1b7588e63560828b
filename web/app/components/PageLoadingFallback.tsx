import { Loader2 } from 'lucide-react';

/** Shown while a page's module loads. */
export function PageLoadingFallback() {
  return (
    <div className="flex min-h-screen flex-col items-center justify-center gap-4 bg-gray-50 dark:bg-gray-950">
      <Loader2 size={48} className="animate-spin text-blue-600" aria-hidden="true" />
      <p className="text-gray-600 dark:text-gray-400">Chargement de la page...</p>
    </div>
  );
}
