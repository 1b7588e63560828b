import { motion } from 'framer-motion';
import { CheckCircle2, XCircle } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';

export const MESSAGE_DURATION_MS = 4000;

export interface TabMessageValue {
  kind: 'success' | 'error';
  text: string;
  /** Tells two equal messages apart, so that each gets its own 4 seconds. */
  serial: number;
}

/** One message at a time; each goes away 4 seconds after it was shown. */
export function useTabMessage() {
  const [message, setMessage] = useState<TabMessageValue | null>(null);
  const serial = useRef(0);

  const showMessage = useCallback((kind: TabMessageValue['kind'], text: string) => {
    serial.current += 1;
    setMessage({ kind, text, serial: serial.current });
  }, []);

  useEffect(() => {
    if (!message) return;
    const timer = setTimeout(() => setMessage(null), MESSAGE_DURATION_MS);
    return () => clearTimeout(timer);
  }, [message]);

  return { message, showMessage };
}

export function TabMessage({ message }: { message: TabMessageValue | null }) {
  return message ? (
    <motion.div
      key={message.serial}
      role={message.kind === 'error' ? 'alert' : 'status'}
      initial={{ opacity: 0, y: -20 }}
      animate={{ opacity: 1, y: 0 }}
      className={`mb-6 flex items-center gap-2 rounded-lg border px-4 py-3 text-sm font-medium ${
        message.kind === 'success'
          ? 'border-green-200 bg-green-50 text-green-800 dark:border-green-800 dark:bg-green-900/30 dark:text-green-200'
          : 'border-red-200 bg-red-50 text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200'
      }`}
    >
      {message.kind === 'success' ? (
        <CheckCircle2 aria-hidden="true" className="h-5 w-5 shrink-0" />
      ) : (
        <XCircle aria-hidden="true" className="h-5 w-5 shrink-0" />
      )}
      {message.text}
    </motion.div>
  ) : null;
}
