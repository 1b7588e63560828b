import { AlertTriangle, Clock, LogOut, RefreshCw } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Modal } from '../components/Modal';
import { formatTimeLeft } from './formatTimeLeft';

export interface SessionWarningModalProps {
  isOpen: boolean;
  /** Length of the countdown in seconds. */
  remainingSeconds: number;
  onStayConnected: () => void;
  onLogout: () => void;
}

const RING_RADIUS = 45;
const RING_LENGTH = 2 * Math.PI * RING_RADIUS;

const TONES = {
  blue: { text: 'text-blue-600 dark:text-blue-400', stroke: 'stroke-blue-500', bar: 'bg-blue-500' },
  amber: { text: 'text-amber-600 dark:text-amber-400', stroke: 'stroke-amber-500', bar: 'bg-amber-500' },
  red: { text: 'text-red-600 dark:text-red-400', stroke: 'stroke-red-500', bar: 'bg-red-500' },
} as const;

function toneFor(secondsLeft: number): keyof typeof TONES {
  if (secondsLeft <= 30) return 'red';
  if (secondsLeft <= 60) return 'amber';
  return 'blue';
}

/** The inactivity warning with its countdown; any key but Escape keeps the session. */
export function SessionWarningModal({
  isOpen,
  remainingSeconds,
  onStayConnected,
  onLogout,
}: SessionWarningModalProps) {
  const [secondsLeft, setSecondsLeft] = useState(remainingSeconds);
  const [openSeen, setOpenSeen] = useState(false);
  // Every opening starts the countdown from the top again.
  if (isOpen !== openSeen) {
    setOpenSeen(isOpen);
    if (isOpen) setSecondsLeft(remainingSeconds);
  }

  const stayRef = useRef(onStayConnected);
  const logoutRef = useRef(onLogout);
  useEffect(() => {
    stayRef.current = onStayConnected;
    logoutRef.current = onLogout;
  }, [onStayConnected, onLogout]);

  useEffect(() => {
    if (!isOpen) return;
    const timer = setInterval(() => setSecondsLeft((s) => Math.max(0, s - 1)), 1000);
    return () => clearInterval(timer);
  }, [isOpen]);

  useEffect(() => {
    if (isOpen && secondsLeft === 0) logoutRef.current();
  }, [isOpen, secondsLeft]);

  const panelRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!isOpen) return;
    // Caught before the page sees it: the key that keeps the session must not
    // also type into, submit or press what has the focus beneath the dialog.
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') return;
      if (!(event.target instanceof Node && panelRef.current?.contains(event.target))) {
        event.preventDefault();
        event.stopPropagation();
      }
      stayRef.current();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [isOpen]);

  const share = remainingSeconds > 0 ? secondsLeft / remainingSeconds : 0;
  const tone = TONES[toneFor(secondsLeft)];
  const urgent = secondsLeft <= 30;

  // Escape does nothing; a click on the backdrop keeps the session.
  return (
    <Modal
      isOpen={isOpen}
      onClose={onStayConnected}
      closeOnEscape={false}
      showCloseButton={false}
      noPadding
      role="alertdialog"
      labelledBy="session-warning-title"
      describedBy="session-warning-text"
      layerClassName="z-[10000] p-4"
      backdropClassName="bg-black/60 backdrop-blur-sm"
      panelClassName="w-full max-w-md overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-800"
    >
      <div ref={panelRef}>
        <div className="flex items-center gap-3 bg-gradient-to-r from-amber-500 to-orange-500 px-6 py-5 text-white">
          <div className="rounded-xl bg-white/20 p-2">
            <AlertTriangle className="h-6 w-6" aria-hidden="true" />
          </div>
          <div>
            <h2 id="session-warning-title" className="text-lg font-bold">
              Session inactive
            </h2>
            <p className="text-sm text-white/90">Déconnexion imminente</p>
          </div>
        </div>

        <div className="space-y-5 px-6 py-6">
          <p id="session-warning-text" className="text-sm text-gray-600 dark:text-gray-300">
            Le système n&apos;a détecté aucune activité durant les dernières minutes. Vous serez
            automatiquement déconnecté dans :
          </p>

          <div className="flex flex-col items-center gap-3">
            <div className="relative h-28 w-28">
              <svg viewBox="0 0 100 100" className="h-full w-full" aria-hidden="true">
                <circle
                  cx="50"
                  cy="50"
                  r={RING_RADIUS}
                  fill="none"
                  strokeWidth="8"
                  className="stroke-gray-200 dark:stroke-gray-700"
                />
                <circle
                  cx="50"
                  cy="50"
                  r={RING_RADIUS}
                  fill="none"
                  strokeWidth="8"
                  strokeLinecap="round"
                  strokeDasharray={RING_LENGTH}
                  strokeDashoffset={RING_LENGTH * (1 - share)}
                  transform="rotate(-90 50 50)"
                  className={`${tone.stroke} transition-[stroke-dashoffset] duration-1000 ease-linear`}
                />
              </svg>
              <div className="absolute inset-0 flex items-center justify-center">
                <div className="rounded-full bg-gray-100 p-3 dark:bg-gray-700">
                  <Clock
                    className={`h-8 w-8 ${tone.text} ${urgent ? 'animate-pulse' : ''}`}
                    aria-hidden="true"
                  />
                </div>
              </div>
            </div>
            <p className={`text-2xl font-bold tabular-nums ${tone.text}`} data-testid="session-time-left">
              {formatTimeLeft(secondsLeft)}
            </p>
          </div>

          <div className="h-2 w-full overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
            <div
              className={`h-full ${tone.bar} transition-[width] duration-1000 ease-linear`}
              style={{ width: `${share * 100}%` }}
              data-testid="session-time-bar"
            />
          </div>

          <p className="text-center text-xs text-gray-500 dark:text-gray-400">
            Cliquez sur le bouton ci-dessous ou appuyez sur n&apos;importe quelle touche pour rester connecté.
          </p>

          <div className="flex flex-col gap-3 sm:flex-row">
            <button
              type="button"
              onClick={onStayConnected}
              className="flex flex-1 items-center justify-center gap-2 whitespace-nowrap rounded-xl bg-gradient-to-r from-blue-600 to-purple-600 px-4 py-3 font-semibold text-white shadow hover:from-blue-700 hover:to-purple-700"
            >
              <RefreshCw className="h-4 w-4" aria-hidden="true" />
              Rester connecté
            </button>
            <button
              type="button"
              onClick={onLogout}
              className="flex flex-1 items-center justify-center gap-2 whitespace-nowrap rounded-xl bg-gray-200 px-4 py-3 font-semibold text-gray-700 hover:bg-gray-300 dark:bg-gray-700 dark:text-gray-200 dark:hover:bg-gray-600"
            >
              <LogOut className="h-4 w-4" aria-hidden="true" />
              Se déconnecter
            </button>
          </div>
        </div>
      </div>
    </Modal>
  );
}
