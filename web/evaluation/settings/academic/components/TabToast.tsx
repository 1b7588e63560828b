import { CheckCircle2, XCircle } from 'lucide-react';
import { createPortal } from 'react-dom';
import type { TimedMessage } from '../lib/useTimedMessage';

/** The academic tab's toast, at the top right of the window above the page. */
export function TabToast({ message }: { message: TimedMessage | null }) {
  if (!message) return null;
  const success = message.kind === 'success';
  return createPortal(
    <div
      role={success ? 'status' : 'alert'}
      className={`fixed right-4 top-4 z-[1000] flex max-w-md items-start gap-2 rounded-lg px-4 py-3 text-sm font-medium text-white shadow-lg ${
        success ? 'bg-green-600' : 'bg-red-600'
      }`}
    >
      {success ? (
        <CheckCircle2 className="h-5 w-5 shrink-0" aria-hidden="true" />
      ) : (
        <XCircle className="h-5 w-5 shrink-0" aria-hidden="true" />
      )}
      <span>{message.text}</span>
    </div>,
    document.body,
  );
}
