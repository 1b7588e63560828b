import { AnimatePresence, motion } from 'framer-motion';
import { CircleAlert, CircleCheck, Info, TriangleAlert, X, type LucideIcon } from 'lucide-react';
import { memo, useEffect } from 'react';
import { createPortal } from 'react-dom';
import toast from 'react-hot-toast';
import { registerSessionEndCleanup } from '../session/sessionEnd';
import { useUIStore, type Notification, type NotificationType } from '../stores/useUIStore';
import { DEFAULT_NOTIFICATION_DURATION } from './useNotification';

// The layout's short messages end with the session that raised them.
registerSessionEndCleanup(() => toast.remove());

const LOOK: Record<NotificationType, { icon: LucideIcon; card: string }> = {
  success: {
    icon: CircleCheck,
    card: 'border-green-500 bg-green-50 text-green-800 dark:bg-green-950/80 dark:text-green-200',
  },
  error: {
    icon: CircleAlert,
    card: 'border-red-500 bg-red-50 text-red-800 dark:bg-red-950/80 dark:text-red-200',
  },
  warning: {
    icon: TriangleAlert,
    card: 'border-yellow-500 bg-yellow-50 text-yellow-800 dark:bg-yellow-950/80 dark:text-yellow-200',
  },
  info: {
    icon: Info,
    card: 'border-blue-500 bg-blue-50 text-blue-800 dark:bg-blue-950/80 dark:text-blue-200',
  },
};

const NotificationCard = memo(function NotificationCard({
  notification,
  onClose,
}: {
  notification: Notification;
  onClose: (id: number) => void;
}) {
  const duration = notification.duration ?? DEFAULT_NOTIFICATION_DURATION;
  const { id } = notification;
  useEffect(() => {
    if (duration <= 0) return;
    const timer = setTimeout(() => onClose(id), duration);
    return () => clearTimeout(timer);
  }, [id, duration, onClose]);

  const look = LOOK[notification.type ?? 'info'] ?? LOOK.info;
  const Icon = look.icon;
  return (
    <motion.div
      layout
      initial={{ opacity: 0, y: -20, scale: 0.95 }}
      animate={{ opacity: 1, y: 0, scale: 1 }}
      exit={{ opacity: 0, x: 100, scale: 0.95 }}
      role="status"
      data-type={notification.type ?? 'info'}
      className={`pointer-events-auto flex w-full max-w-md items-start gap-3 rounded-lg border-l-4 p-4 shadow-lg ${look.card}`}
    >
      <Icon className="mt-0.5 h-5 w-5 shrink-0" aria-hidden="true" />
      <div className="min-w-0 flex-1">
        {notification.title && <p className="font-bold">{notification.title}</p>}
        <p className="text-sm">{notification.message}</p>
      </div>
      <button
        type="button"
        aria-label="Close notification"
        onClick={() => onClose(id)}
        className="shrink-0 rounded p-0.5 opacity-70 hover:opacity-100"
      >
        <X className="h-4 w-4" aria-hidden="true" />
      </button>
    </motion.div>
  );
});

export function NotificationContainer() {
  const notifications = useUIStore((state) => state.notifications);
  const removeNotification = useUIStore((state) => state.removeNotification);
  return createPortal(
    <div
      className="pointer-events-none fixed top-4 right-4 z-[10100] flex flex-col items-end gap-2"
      aria-live="polite"
    >
      <AnimatePresence initial={false}>
        {notifications.map((n) => (
          <NotificationCard key={n.id} notification={n} onClose={removeNotification} />
        ))}
      </AnimatePresence>
    </div>,
    document.body,
  );
}
