import {
  Suspense,
  lazy,
  useCallback,
  useEffect,
  useRef,
  useState,
  type ComponentType,
  type ReactNode,
} from 'react';
import type { SessionWarningModalProps } from './SessionWarningModal';
import { useAuth } from './AuthContext';

// Loaded once a session opens: the sign-in screen paints without the dialog and its animations.
// A module that cannot be fetched loses the warning, never the page: the sign-out still comes at its time.
type WarningModule = { default: ComponentType<SessionWarningModalProps> };
const SessionWarningModal = lazy((): Promise<WarningModule> =>
  import('./SessionWarningModal').then(
    (m) => ({ default: m.SessionWarningModal }),
    (error: unknown) => {
      console.error('[Session] Avertissement indisponible:', error);
      return { default: () => null };
    },
  ),
);

export const SESSION_TIMEOUT_MS = 1_200_000;
export const SESSION_WARNING_BEFORE_MS = 180_000;
/** Continuous activity restarts the timers at most once per this time. */
export const ACTIVITY_RESTART_SPACING_MS = 5000;

// Pointer movement alone is not activity.
const ACTIVITY_EVENTS = ['mousedown', 'keydown', 'scroll', 'touchstart', 'click'] as const;

export interface SessionTimeoutProviderProps {
  children: ReactNode;
  timeout?: number;
  warningBefore?: number;
  disabled?: boolean;
}

/** Ends an open session after `timeout` without activity, warning `warningBefore` ahead. */
export function SessionTimeoutProvider({
  children,
  timeout = SESSION_TIMEOUT_MS,
  warningBefore = SESSION_WARNING_BEFORE_MS,
  disabled = false,
}: SessionTimeoutProviderProps) {
  const { isAuthenticated, logout } = useAuth();
  const [warning, setWarning] = useState(false);
  const warningRef = useRef(false);
  const lastRestartAt = useRef(0);
  const warningTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const logoutTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const armedRef = useRef(false);
  const logoutRef = useRef(logout);
  useEffect(() => {
    logoutRef.current = logout;
  }, [logout]);

  // Kept once mounted, so a warning closed by the sign-out still fades out.
  const [warningMounted, setWarningMounted] = useState(false);
  if (isAuthenticated && !warningMounted) setWarningMounted(true);

  const countdownSeconds = Math.floor(warningBefore / 1000);
  const armed = isAuthenticated && !disabled;

  const stopTimers = useCallback(() => {
    if (warningTimer.current !== null) clearTimeout(warningTimer.current);
    if (logoutTimer.current !== null) clearTimeout(logoutTimer.current);
    warningTimer.current = null;
    logoutTimer.current = null;
  }, []);

  const endWarning = useCallback(() => {
    warningRef.current = false;
    setWarning(false);
  }, []);

  /** Timers stopped and `logout` run once, whichever of the two deadlines comes first. */
  const endSession = useCallback(() => {
    if (!armedRef.current) return false;
    armedRef.current = false;
    stopTimers();
    endWarning();
    logoutRef.current();
    return true;
  }, [stopTimers, endWarning]);

  const restartTimers = useCallback(() => {
    stopTimers();
    lastRestartAt.current = Date.now();
    warningTimer.current = setTimeout(() => {
      warningTimer.current = null;
      warningRef.current = true;
      setWarning(true);
      console.info('[Session] Avertissement: déconnexion imminente');
    }, timeout - warningBefore);
    logoutTimer.current = setTimeout(() => {
      logoutTimer.current = null;
      if (endSession()) console.info('[Session] Déconnexion automatique pour inactivité');
    }, timeout);
  }, [stopTimers, endSession, timeout, warningBefore]);

  useEffect(() => {
    if (!armed) return;
    armedRef.current = true;
    restartTimers();
    const onActivity = () => {
      // While the warning shows, only the dialog's own actions count.
      if (warningRef.current) return;
      if (Date.now() - lastRestartAt.current < ACTIVITY_RESTART_SPACING_MS) return;
      restartTimers();
    };
    for (const name of ACTIVITY_EVENTS) window.addEventListener(name, onActivity, { passive: true });
    return () => {
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, onActivity);
      armedRef.current = false;
      stopTimers();
      endWarning();
    };
  }, [armed, restartTimers, stopTimers, endWarning]);

  const stayConnected = useCallback(() => {
    if (!armedRef.current) return;
    endWarning();
    restartTimers();
    console.info('[Session] Session prolongée');
  }, [endWarning, restartTimers]);

  const signOut = useCallback(() => {
    endSession();
  }, [endSession]);

  return (
    <>
      {children}
      {warningMounted && (
        <Suspense fallback={null}>
          <SessionWarningModal
            isOpen={warning && isAuthenticated}
            remainingSeconds={countdownSeconds}
            onStayConnected={stayConnected}
            onLogout={signOut}
          />
        </Suspense>
      )}
    </>
  );
}
