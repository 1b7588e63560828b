import type { ReactNode } from 'react';
import { Modal } from '../../../app/components/Modal';

/**
 * A centred card on a dimmed, blurred backdrop; Escape and a press on the
 * backdrop call `onBackdrop` (none given: neither closes it), never while `busy`.
 */
export function DialogFrame({
  label,
  onBackdrop,
  busy = false,
  widthClass = 'max-w-2xl',
  children,
}: {
  label: string;
  onBackdrop?: () => void;
  busy?: boolean;
  widthClass?: string;
  children: ReactNode;
}) {
  return (
    <Modal
      isOpen
      onClose={onBackdrop ?? (() => {})}
      closeOnOverlayClick={onBackdrop !== undefined}
      busy={busy}
      ariaLabel={label}
      showCloseButton={false}
      noPadding
      panelClassName={`flex max-h-[90vh] w-[calc(100%-2rem)] ${widthClass} flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900`}
    >
      {children}
    </Modal>
  );
}
