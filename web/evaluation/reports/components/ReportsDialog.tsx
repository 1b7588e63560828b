import type { ReactNode } from 'react';
import { Modal } from '../../../app/components/Modal';

interface ReportsDialogProps {
  title: ReactNode;
  subtitle?: ReactNode;
  onClose: () => void;
  children: ReactNode;
  footer?: ReactNode;
  widthClass?: string;
  /** Its request runs: nothing closes it. */
  busy?: boolean;
  /** It holds a chosen form: closing asks first. */
  dirty?: boolean;
}

/** A dialog of the reports page, in the shared dialog. */
export function ReportsDialog({
  title,
  subtitle,
  onClose,
  children,
  footer,
  widthClass = 'max-w-lg',
  busy = false,
  dirty = false,
}: ReportsDialogProps) {
  return (
    <Modal
      isOpen
      onClose={onClose}
      title={title}
      busy={busy}
      dirty={dirty}
      noPadding
      panelClassName={`flex max-h-[90vh] w-[calc(100%-2rem)] ${widthClass} flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900`}
    >
      <div className="premium-scrollbar flex-1 overflow-y-auto px-6 py-5">
        {subtitle && <p className="-mt-2 mb-4 text-sm text-gray-500 dark:text-gray-400">{subtitle}</p>}
        {children}
      </div>
      {footer && (
        <footer className="border-t border-gray-200 px-6 py-4 dark:border-gray-800">{footer}</footer>
      )}
    </Modal>
  );
}
