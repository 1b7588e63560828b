import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';

export interface DialogFrameProps {
  labelledBy: string;
  width?: 'md' | 'lg';
  children: ReactNode;
}

/** A card centred over the whole window on a dimmed backdrop. */
export function DialogFrame({ labelledBy, width = 'md', children }: DialogFrameProps) {
  // Drawn on the document body so that no transformed ancestor can clip it.
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        className={`premium-scrollbar flex max-h-[90vh] w-full flex-col overflow-y-auto rounded-xl bg-white text-gray-900 shadow-xl dark:bg-gray-900 dark:text-gray-100 ${
          width === 'lg' ? 'max-w-3xl' : 'max-w-2xl'
        }`}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
