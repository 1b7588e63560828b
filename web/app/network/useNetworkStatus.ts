import { useEffect, useRef, useState } from 'react';

export type EffectiveType = '4g' | '3g' | '2g' | 'slow-2g' | 'unknown';

export interface NetworkStatus {
  isOnline: boolean;
  status: 'online' | 'slow' | 'offline';
  connectionType: EffectiveType;
  effectiveType: EffectiveType;
  downlink: number | null;
  rtt: number | null;
  saveData: boolean;
  since: number;
}

interface ConnectionInfo extends EventTarget {
  effectiveType?: string;
  downlink?: number;
  rtt?: number;
  saveData?: boolean;
}

type NavigatorWithConnection = Navigator & {
  connection?: ConnectionInfo;
  mozConnection?: ConnectionInfo;
  webkitConnection?: ConnectionInfo;
};

const KNOWN_TYPES: readonly string[] = ['4g', '3g', '2g', 'slow-2g'];
const SLOW_RTT_MS = 500;

/** The network-information object, when the web view offers one (WebKit does not). */
export function getConnection(): ConnectionInfo | undefined {
  if (typeof navigator === 'undefined') return undefined;
  const nav = navigator as NavigatorWithConnection;
  return nav.connection ?? nav.mozConnection ?? nav.webkitConnection;
}

function readOnline(): boolean {
  if (typeof navigator === 'undefined' || typeof navigator.onLine !== 'boolean') return true;
  return navigator.onLine;
}

export function computeNetworkStatus(
  connection: ConnectionInfo | undefined,
  isOnline: boolean,
  since: number,
): NetworkStatus {
  const raw = connection?.effectiveType;
  const effectiveType = (raw !== undefined && KNOWN_TYPES.includes(raw) ? raw : 'unknown') as EffectiveType;
  const rtt = typeof connection?.rtt === 'number' ? connection.rtt : null;
  const downlink = typeof connection?.downlink === 'number' ? connection.downlink : null;
  const slow = effectiveType === '2g' || effectiveType === 'slow-2g' || (rtt !== null && rtt > SLOW_RTT_MS);
  return {
    isOnline,
    status: !isOnline ? 'offline' : slow ? 'slow' : 'online',
    connectionType: effectiveType,
    effectiveType,
    downlink,
    rtt,
    saveData: connection?.saveData === true,
    since,
  };
}

export function useNetworkStatus(): NetworkStatus {
  const [status, setStatus] = useState<NetworkStatus>(() =>
    computeNetworkStatus(getConnection(), readOnline(), Date.now()),
  );

  useEffect(() => {
    const connection = getConnection();
    const update = () => {
      setStatus((previous) => {
        const online = readOnline();
        const since = online !== previous.isOnline ? Date.now() : previous.since;
        return computeNetworkStatus(connection, online, since);
      });
    };
    window.addEventListener('online', update);
    window.addEventListener('offline', update);
    connection?.addEventListener('change', update);
    return () => {
      window.removeEventListener('online', update);
      window.removeEventListener('offline', update);
      connection?.removeEventListener('change', update);
    };
  }, []);

  return status;
}

export function useIsOnline(): boolean {
  return useNetworkStatus().isOnline;
}

export function useIsSlowConnection(): boolean {
  return useNetworkStatus().status === 'slow';
}

/** Calls the callback once each time the browser comes back after being offline. */
export function useOnReconnect(callback: () => void): void {
  const isOnline = useIsOnline();
  const wasOffline = useRef(false);
  const latest = useRef(callback);
  useEffect(() => {
    latest.current = callback;
  });
  useEffect(() => {
    if (!isOnline) {
      wasOffline.current = true;
    } else if (wasOffline.current) {
      wasOffline.current = false;
      latest.current();
    }
  }, [isOnline]);
}
