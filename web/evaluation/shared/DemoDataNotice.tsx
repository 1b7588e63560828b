import { Info } from 'lucide-react';

export const DEMO_DATA_NOTICE = "Données de démonstration — rien n'est enregistré";

/** Says that the figures around it are samples, not the school's, and that nothing done here is kept. */
export function DemoDataNotice({ className = '' }: { className?: string }) {
  return (
    <p
      role="note"
      className={`flex items-center gap-2 rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-sm font-medium text-amber-900 dark:border-amber-700 dark:bg-amber-900/30 dark:text-amber-100 ${className}`}
    >
      <Info className="h-4 w-4 shrink-0" aria-hidden="true" />
      {DEMO_DATA_NOTICE}
    </p>
  );
}
