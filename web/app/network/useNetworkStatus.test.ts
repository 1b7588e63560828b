import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { computeNetworkStatus, useNetworkStatus, useOnReconnect } from './useNetworkStatus';

type Conn = Parameters<typeof computeNetworkStatus>[0];
const conn = (fields: Record<string, unknown>) => Object.assign(new EventTarget(), fields) as Conn;

function setOnline(online: boolean) {
  vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(online);
  window.dispatchEvent(new Event(online ? 'online' : 'offline'));
}

describe('computeNetworkStatus', () => {
  it.each<[string, Conn, boolean, string, string]>([
    ['3g with 600 ms', conn({ effectiveType: '3g', rtt: 600 }), true, 'slow', '3g'],
    ['3g with 400 ms', conn({ effectiveType: '3g', rtt: 400 }), true, 'online', '3g'],
    ['3g with exactly 500 ms', conn({ effectiveType: '3g', rtt: 500 }), true, 'online', '3g'],
    ['3g without rtt', conn({ effectiveType: '3g' }), true, 'online', '3g'],
    ['2g', conn({ effectiveType: '2g' }), true, 'slow', '2g'],
    ['slow-2g', conn({ effectiveType: 'slow-2g', rtt: 10 }), true, 'slow', 'slow-2g'],
    ['5g is unknown', conn({ effectiveType: '5g', rtt: 50 }), true, 'online', 'unknown'],
    ['unknown text with high rtt', conn({ effectiveType: 'wifi', rtt: 900 }), true, 'slow', 'unknown'],
    ['no connection object (WebKit)', undefined, true, 'online', 'unknown'],
    ['offline whatever the connection says', conn({ effectiveType: '4g', rtt: 20 }), false, 'offline', '4g'],
  ])('%s', (_name, connection, online, status, effectiveType) => {
    const s = computeNetworkStatus(connection, online, 123);
    expect(s.status).toBe(status);
    expect(s.effectiveType).toBe(effectiveType);
    expect(s.connectionType).toBe(effectiveType);
    expect(s.since).toBe(123);
  });

  it('fills the figures or nulls', () => {
    expect(computeNetworkStatus(conn({ downlink: 1.5, rtt: 80, saveData: true }), true, 0)).toMatchObject({
      downlink: 1.5,
      rtt: 80,
      saveData: true,
    });
    expect(computeNetworkStatus(undefined, true, 0)).toMatchObject({
      downlink: null,
      rtt: null,
      saveData: false,
    });
  });
});

describe('network status hooks', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('follows online and offline events and moves `since` only when the flag changes', () => {
    vi.useFakeTimers({ now: 1_000 });
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(true);
    const { result } = renderHook(() => useNetworkStatus());
    expect(result.current).toMatchObject({ isOnline: true, status: 'online', since: 1_000 });

    vi.setSystemTime(2_000);
    act(() => window.dispatchEvent(new Event('online')));
    expect(result.current.since).toBe(1_000);

    vi.setSystemTime(3_000);
    act(() => setOnline(false));
    expect(result.current).toMatchObject({ isOnline: false, status: 'offline', since: 3_000 });
  });

  it('calls the reconnect callback once per offline period, never on an online mount', () => {
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(true);
    const callback = vi.fn();
    renderHook(() => useOnReconnect(callback));
    expect(callback).not.toHaveBeenCalled();
    act(() => setOnline(false));
    act(() => setOnline(true));
    act(() => setOnline(true));
    expect(callback).toHaveBeenCalledTimes(1);
    act(() => setOnline(false));
    act(() => setOnline(true));
    expect(callback).toHaveBeenCalledTimes(2);
  });
});
