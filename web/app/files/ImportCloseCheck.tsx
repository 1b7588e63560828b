export interface ImportCloseCheckProps {
  onCloseAnyway: () => void;
  onStay: () => void;
}

/** Asked before an import's result closes while its logins were neither printed nor copied. */
export function ImportCloseCheck({ onCloseAnyway, onStay }: ImportCloseCheckProps) {
  return (
    <div
      role="alertdialog"
      aria-label="Identifiants non conservés"
      data-testid="import-close-check"
      className="w-full rounded-lg border border-red-300 bg-red-50 p-4 text-sm text-red-800 dark:border-red-800 dark:bg-red-900/20 dark:text-red-200"
    >
      <p className="mb-3 font-medium">
        Les identifiants émis n'ont été ni imprimés ni copiés : après fermeture, ils ne pourront plus être
        affichés. Fermer quand même ?
      </p>
      <div className="flex justify-end gap-2">
        <button
          type="button"
          onClick={onStay}
          className="rounded-lg border border-gray-300 bg-white px-3 py-1.5 text-gray-700 hover:bg-gray-50"
        >
          Revenir
        </button>
        <button
          type="button"
          onClick={onCloseAnyway}
          className="rounded-lg bg-red-600 px-3 py-1.5 font-medium text-white hover:bg-red-700"
        >
          Fermer sans les conserver
        </button>
      </div>
    </div>
  );
}
