import { AnimatePresence, motion } from 'framer-motion';
import { AlertTriangle, Wifi, WifiOff } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { useIsSlowConnection, useNetworkStatus } from '../network/useNetworkStatus';

export const RECONNECTED_BANNER_MS = 3000;

export function ConnectionBanner() {
  const { isOnline, rtt } = useNetworkStatus();
  const slow = useIsSlowConnection();
  const [wasOffline, setWasOffline] = useState(false);
  const [reconnected, setReconnected] = useState(false);

  // The banner follows the browser's events, with a timer of its own.
  /* eslint-disable react-hooks/set-state-in-effect */
  useEffect(() => {
    if (!isOnline) {
      setWasOffline(true);
      return;
    }
    if (!wasOffline) return;
    setReconnected(true);
    const timer = setTimeout(() => {
      setWasOffline(false);
      setReconnected(false);
    }, RECONNECTED_BANNER_MS);
    return () => clearTimeout(timer);
  }, [isOnline, wasOffline]);
  /* eslint-enable react-hooks/set-state-in-effect */

  let banner: { key: string; className: string; content: ReactNode } | null = null;
  if (!isOnline) {
    banner = {
      key: 'offline',
      className: 'bg-orange-500',
      content: (
        <>
          <WifiOff className="h-5 w-5 animate-pulse" aria-hidden="true" />
          <div>
            <p className="font-semibold">Vous êtes hors ligne.</p>
            <p className="text-sm opacity-90">Les données en cache restent accessibles</p>
          </div>
        </>
      ),
    };
  } else if (reconnected) {
    banner = {
      key: 'reconnected',
      className: 'bg-green-500',
      content: (
        <>
          <Wifi className="h-5 w-5" aria-hidden="true" />
          <p className="font-semibold">Connexion rétablie !</p>
        </>
      ),
    };
  } else if (slow) {
    banner = {
      key: 'slow',
      className: 'bg-yellow-500',
      content: (
        <>
          <AlertTriangle className="h-5 w-5" aria-hidden="true" />
          <div>
            <p className="font-semibold">Connexion lente détectée</p>
            <p className="text-sm opacity-90">
              {rtt ? `Latence: ${rtt}ms` : 'Le chargement peut être plus lent'}
            </p>
          </div>
        </>
      ),
    };
  }

  return (
    <AnimatePresence>
      {banner && (
        <motion.div
          key={banner.key}
          role="status"
          initial={{ height: 0 }}
          animate={{ height: 'auto' }}
          exit={{ height: 0 }}
          transition={{ type: 'spring', stiffness: 300, damping: 30 }}
          className={`shrink-0 overflow-hidden text-white shadow-md ${banner.className}`}
        >
          <div className="flex items-center justify-center gap-3 px-4 py-2 text-center">{banner.content}</div>
        </motion.div>
      )}
    </AnimatePresence>
  );
}
