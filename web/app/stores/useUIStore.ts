import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';
import { registerSessionEndCleanup } from '../session/sessionEnd';

export type Theme = 'dark' | 'light';
export type NotificationType = 'success' | 'error' | 'warning' | 'info';

export interface Notification {
  id: number;
  timestamp: Date;
  type?: NotificationType;
  title?: string;
  message: string;
  /** Milliseconds on screen; 5000 when absent, 0 keeps it until closed. */
  duration?: number;
}

export type NewNotification = Omit<Notification, 'id' | 'timestamp'>;

export interface UIState {
  theme: Theme;
  toggleTheme: () => void;
  sidebarCollapsed: boolean;
  toggleSidebar: () => void;
  notifications: Notification[];
  addNotification: (notification: NewNotification) => void;
  removeNotification: (id: number) => void;
  clearNotifications: () => void;
}

export const UI_STORE_NAME = 'belvaren-school-storage';

export function applyThemeClass(theme: Theme | string): void {
  document.documentElement.classList.toggle('dark', theme === 'dark');
}

let lastNotificationId = 0;

/** The creation time in milliseconds, moved on by one when that id is already taken. */
function nextNotificationId(): number {
  const id = Math.max(Date.now(), lastNotificationId + 1);
  lastNotificationId = id;
  return id;
}

export const useUIStore = create<UIState>()(
  persist(
    (set, get) => ({
      theme: 'dark',
      toggleTheme: () => {
        const theme: Theme = get().theme === 'light' ? 'dark' : 'light';
        applyThemeClass(theme);
        set({ theme });
      },
      sidebarCollapsed: false,
      toggleSidebar: () => set((state) => ({ sidebarCollapsed: !state.sidebarCollapsed })),
      notifications: [],
      addNotification: (notification) =>
        set((state) => ({
          notifications: [
            ...state.notifications,
            { ...notification, id: nextNotificationId(), timestamp: new Date() },
          ],
        })),
      removeNotification: (id) =>
        set((state) => ({ notifications: state.notifications.filter((n) => n.id !== id) })),
      clearNotifications: () => set({ notifications: [] }),
    }),
    {
      name: UI_STORE_NAME,
      version: 0,
      storage: createJSONStorage(() => window.localStorage),
      partialize: (state) => ({ theme: state.theme, sidebarCollapsed: state.sidebarCollapsed }),
      // A stored theme that is neither counts as none: else the look would be light
      // while the toggle, reading it as not light, would do nothing at its first press.
      merge: (persisted, current) => {
        const stored = (persisted ?? {}) as Partial<UIState>;
        const theme = stored.theme === 'light' || stored.theme === 'dark' ? stored.theme : current.theme;
        return { ...current, ...stored, theme };
      },
    },
  ),
);

// The theme and sidebar stay for the next user; the messages of this session do not.
registerSessionEndCleanup(() => useUIStore.getState().clearNotifications());
