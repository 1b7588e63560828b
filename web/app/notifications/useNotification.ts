import { useCallback, useState } from 'react';
import { sessionScope } from '../session/sessionEnd';
import { useUIStore, type NewNotification } from '../stores/useUIStore';

export const DEFAULT_NOTIFICATION_DURATION = 5000;

export function useNotification() {
  const notifications = useUIStore((state) => state.notifications);
  const add = useUIStore((state) => state.addNotification);
  const removeNotification = useUIStore((state) => state.removeNotification);
  const clearNotifications = useUIStore((state) => state.clearNotifications);
  // A late answer of an ended session reports nothing to the next account.
  const [inSession] = useState(sessionScope);
  const addNotification = useCallback(
    (notification: NewNotification) => {
      if (inSession()) add(notification);
    },
    [add, inSession],
  );
  return { notifications, addNotification, removeNotification, clearNotifications };
}
