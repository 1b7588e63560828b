import { CircleCheck, Lock, RefreshCw, RotateCcw, Save, TriangleAlert, type LucideIcon } from 'lucide-react';

/** What the sheet has not saved yet, why the last request failed, and its actions. */
export function RollCallFooter({
  unsaved,
  modified,
  absent,
  failure,
  readOnly,
  saving,
  canSave,
  canClose,
  onReset,
  onSave,
  onFinish,
  onLock,
}: {
  unsaved: boolean;
  modified: number;
  absent: number;
  failure: string | null;
  readOnly: boolean;
  saving: boolean;
  canSave: boolean;
  canClose: boolean;
  onReset: () => void;
  onSave: () => void;
  onFinish?: () => void;
  onLock?: () => void;
}) {
  return (
    <>
      <footer className="flex flex-wrap items-center justify-between gap-3 border-t border-gray-200 px-5 py-3 dark:border-gray-700">
        <div className="flex flex-col gap-1 text-sm text-orange-600 dark:text-orange-400">
          {unsaved && (
            <span className="inline-flex items-center gap-1.5">
              <TriangleAlert className="h-4 w-4" aria-hidden="true" />
              {modified} modification(s) non sauvegardée(s)
            </span>
          )}
          {failure && (
            <span role="alert" className="text-red-600 dark:text-red-400">
              {failure}
            </span>
          )}
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <FooterButton onClick={onReset} disabled={!unsaved || readOnly} icon={RotateCcw}>
            Réinitialiser
          </FooterButton>
          <FooterButton
            onClick={onSave}
            disabled={!canSave}
            icon={saving ? RefreshCw : Save}
            spin={saving}
            tone="primary"
          >
            Sauvegarder
          </FooterButton>
          {onFinish && (
            <FooterButton onClick={onFinish} disabled={!canClose} icon={CircleCheck} tone="success">
              Terminer l'appel
            </FooterButton>
          )}
          {onLock && (
            <FooterButton
              onClick={onLock}
              disabled={!canClose}
              icon={Lock}
              title="Verrouiller (empêche les modifications)"
            >
              Verrouiller
            </FooterButton>
          )}
        </div>
      </footer>

      {absent > 0 && !readOnly && (
        <div
          role="status"
          className="flex flex-wrap items-center gap-3 border-t border-red-200 bg-red-50 px-5 py-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-900/20 dark:text-red-300"
        >
          <TriangleAlert className="h-4 w-4" aria-hidden="true" />
          <span className="font-semibold">{absent} élève(s) absent(s)</span>
          <span>Les parents seront notifiés via Nolka après sauvegarde</span>
          <button
            type="button"
            className="ml-auto rounded-lg border border-red-300 px-3 py-1 text-xs font-medium hover:bg-red-100 dark:border-red-800 dark:hover:bg-red-900/40"
          >
            Notifier maintenant
          </button>
        </div>
      )}
    </>
  );
}

const FOOTER_TONE = {
  neutral:
    'border border-gray-300 text-gray-700 hover:bg-gray-100 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-700',
  primary: 'bg-orange-600 text-white hover:bg-orange-700',
  success: 'bg-green-600 text-white hover:bg-green-700',
};

function FooterButton({
  children,
  onClick,
  disabled,
  icon: Icon,
  spin = false,
  tone = 'neutral',
  title,
}: {
  children: string;
  onClick: () => void;
  disabled: boolean;
  icon: LucideIcon;
  spin?: boolean;
  tone?: keyof typeof FOOTER_TONE;
  title?: string;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      title={title}
      className={`inline-flex items-center gap-1.5 rounded-lg px-3 py-2 text-sm font-medium transition-colors disabled:cursor-not-allowed disabled:opacity-50 ${FOOTER_TONE[tone]}`}
    >
      <Icon
        className={`h-4 w-4 ${spin ? 'animate-spin' : ''}`}
        aria-hidden="true"
        data-testid={spin ? 'saving-icon' : undefined}
      />
      {children}
    </button>
  );
}
