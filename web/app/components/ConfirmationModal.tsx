import {
  CircleAlert,
  CircleCheckBig,
  LoaderCircle,
  Trash2,
  TriangleAlert,
  X,
  type LucideIcon,
} from 'lucide-react';
import { useId, type ReactNode } from 'react';
import { Modal } from './Modal';

export type ConfirmationVariant = 'danger' | 'warning' | 'info' | 'success';

export interface ConfirmationModalProps {
  isOpen: boolean;
  onClose: () => void;
  onConfirm: () => void;
  title: string;
  message: ReactNode;
  confirmText?: string;
  cancelText?: string;
  variant?: ConfirmationVariant;
  isLoading?: boolean;
  /** The confirm button's text while `isLoading`. */
  loadingText?: string;
}

const VARIANTS: Record<ConfirmationVariant, { icon: LucideIcon; disc: string; button: string }> = {
  danger: {
    icon: Trash2,
    disc: 'bg-red-100 text-red-600 dark:bg-red-900/30 dark:text-red-400',
    button: 'bg-red-600 hover:bg-red-700 focus-visible:ring-red-500',
  },
  warning: {
    icon: TriangleAlert,
    disc: 'bg-orange-100 text-orange-600 dark:bg-orange-900/30 dark:text-orange-400',
    button: 'bg-orange-600 hover:bg-orange-700 focus-visible:ring-orange-500',
  },
  info: {
    icon: CircleAlert,
    disc: 'bg-blue-100 text-blue-600 dark:bg-blue-900/30 dark:text-blue-400',
    button: 'bg-blue-600 hover:bg-blue-700 focus-visible:ring-blue-500',
  },
  success: {
    icon: CircleCheckBig,
    disc: 'bg-green-100 text-green-600 dark:bg-green-900/30 dark:text-green-400',
    button: 'bg-green-600 hover:bg-green-700 focus-visible:ring-green-500',
  },
};

export function ConfirmationModal({
  isOpen,
  onClose,
  onConfirm,
  title,
  message,
  confirmText = 'Confirmer',
  cancelText = 'Annuler',
  variant = 'danger',
  isLoading = false,
  loadingText = 'Traitement...',
}: ConfirmationModalProps) {
  const titleId = useId();
  const look = VARIANTS[variant] ?? VARIANTS.danger;
  const Icon = look.icon;

  // Drawn above every other dialog; while its action runs, nothing closes it.
  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      busy={isLoading}
      labelledBy={titleId}
      showCloseButton={false}
      noPadding
      layerClassName="z-[100] p-4"
      panelClassName="w-full max-w-md rounded-xl bg-white p-6 text-center shadow-2xl dark:bg-gray-900"
    >
      <button
        type="button"
        onClick={onClose}
        disabled={isLoading}
        aria-label="Fermer"
        className="absolute top-3 right-3 rounded-lg p-1.5 text-gray-500 transition-colors hover:bg-gray-100 hover:text-gray-700 disabled:cursor-not-allowed disabled:opacity-50 dark:text-gray-400 dark:hover:bg-gray-800"
      >
        <X className="h-5 w-5" aria-hidden="true" />
      </button>
      <div className={`mx-auto mb-4 flex h-14 w-14 items-center justify-center rounded-full ${look.disc}`}>
        <Icon className="h-7 w-7" aria-hidden="true" data-testid={`confirmation-icon-${variant}`} />
      </div>
      <h2 id={titleId} className="mb-2 text-lg font-semibold text-gray-900 dark:text-white">
        {title}
      </h2>
      <div className="mb-6 text-sm text-gray-600 dark:text-gray-300">{message}</div>
      <div className="flex gap-3">
        <button
          type="button"
          onClick={onClose}
          disabled={isLoading}
          className="flex-1 rounded-lg border border-gray-300 px-4 py-2 font-medium text-gray-700 transition-colors hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
        >
          {cancelText}
        </button>
        <button
          type="button"
          onClick={() => {
            if (!isLoading) onConfirm();
          }}
          disabled={isLoading}
          className={`flex flex-1 items-center justify-center gap-2 rounded-lg px-4 py-2 font-medium text-white transition-colors focus-visible:ring-2 focus-visible:outline-none disabled:cursor-not-allowed disabled:opacity-70 ${look.button}`}
        >
          {isLoading ? (
            <>
              <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
              {loadingText}
            </>
          ) : (
            confirmText
          )}
        </button>
      </div>
    </Modal>
  );
}
