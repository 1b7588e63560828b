import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';

/** A centred card on a dimmed, blurred backdrop; a press on the backdrop calls `onBackdrop`. */
export function DialogFrame({
  label,
  onBackdrop,
  widthClass = 'max-w-2xl',
  children,
}: {
  label: string;
  onBackdrop?: () => void;
  widthClass?: string;
  children: ReactNode;
}) {
  return createPortal(
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4 backdrop-blur-sm"
      data-testid="dialog-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onBackdrop?.();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={label}
        className={`flex max-h-[90vh] w-full ${widthClass} flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900`}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
