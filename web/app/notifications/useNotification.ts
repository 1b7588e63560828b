import { useUIStore } from '../stores/useUIStore';

export const DEFAULT_NOTIFICATION_DURATION = 5000;

export function useNotification() {
  const notifications = useUIStore((state) => state.notifications);
  const addNotification = useUIStore((state) => state.addNotification);
  const removeNotification = useUIStore((state) => state.removeNotification);
  const clearNotifications = useUIStore((state) => state.clearNotifications);
  return { notifications, addNotification, removeNotification, clearNotifications };
}
