import type { ReactNode } from 'react';
import { Modal } from '../../app/components/Modal';

export interface DialogFrameProps {
  labelledBy: string;
  width?: 'md' | 'lg';
  /** Escape and a click outside ask to close through here. */
  onClose: () => void;
  /** A request of the dialog is running: nothing closes it. */
  busy?: boolean;
  children: ReactNode;
}

/** A card centred over the whole window on a dimmed backdrop. */
export function DialogFrame({ labelledBy, width = 'md', onClose, busy = false, children }: DialogFrameProps) {
  return (
    <Modal
      isOpen
      onClose={onClose}
      busy={busy}
      labelledBy={labelledBy}
      showCloseButton={false}
      noPadding
      panelClassName={`premium-scrollbar flex max-h-[90vh] w-[calc(100%-2rem)] flex-col overflow-y-auto rounded-xl bg-white text-gray-900 shadow-xl dark:bg-gray-900 dark:text-gray-100 ${
        width === 'lg' ? 'max-w-3xl' : 'max-w-2xl'
      }`}
    >
      {children}
    </Modal>
  );
}
