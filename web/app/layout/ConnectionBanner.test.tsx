import { act, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConnectionBanner } from './ConnectionBanner';

let online = true;

function goOnline(value: boolean) {
  online = value;
  act(() => {
    window.dispatchEvent(new Event(value ? 'online' : 'offline'));
  });
}

// The banner slides out on the animation clock before it leaves the document.
async function expectGone(text: string) {
  vi.useRealTimers();
  await waitFor(() => expect(screen.queryByText(text)).toBeNull());
}

function setConnection(connection: object | undefined) {
  Object.defineProperty(navigator, 'connection', { configurable: true, value: connection });
}

describe('ConnectionBanner', () => {
  beforeEach(() => {
    online = true;
    vi.spyOn(navigator, 'onLine', 'get').mockImplementation(() => online);
    // Only the banner's own timer is faked; the animation clock stays real.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    setConnection(undefined);
  });

  it('shows the offline banner, then "Connexion rétablie !" for 3 s, then nothing', async () => {
    render(<ConnectionBanner />);
    expect(screen.queryByRole('status')).toBeNull();
    goOnline(false);
    expect(screen.getByText('Vous êtes hors ligne.')).toBeInTheDocument();
    expect(screen.getByText('Les données en cache restent accessibles')).toBeInTheDocument();
    goOnline(true);
    expect(screen.getByText('Connexion rétablie !')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(2999));
    expect(screen.getByText('Connexion rétablie !')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    await expectGone('Connexion rétablie !');
  });

  it('starts again from a full 3 s when the connection drops and returns within them', async () => {
    render(<ConnectionBanner />);
    goOnline(false);
    goOnline(true);
    act(() => vi.advanceTimersByTime(2000));
    goOnline(false);
    expect(screen.getByText('Vous êtes hors ligne.')).toBeInTheDocument();
    goOnline(true);
    act(() => vi.advanceTimersByTime(2000));
    expect(screen.getByText('Connexion rétablie !')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1000));
    await expectGone('Connexion rétablie !');
  });

  it('shows a frame drawn while offline as offline', () => {
    online = false;
    render(<ConnectionBanner />);
    expect(screen.getByText('Vous êtes hors ligne.')).toBeInTheDocument();
  });

  it.each<[string, object, string]>([
    ['a known round-trip time', { effectiveType: '4g', rtt: 800 }, 'Latence: 800ms'],
    ['no round-trip time', { effectiveType: '2g' }, 'Le chargement peut être plus lent'],
    ['a round-trip time of 0', { effectiveType: 'slow-2g', rtt: 0 }, 'Le chargement peut être plus lent'],
  ])('on a slow connection with %s says so', (_case, connection, line) => {
    setConnection(Object.assign(new EventTarget(), connection));
    render(<ConnectionBanner />);
    expect(screen.getByText('Connexion lente détectée')).toBeInTheDocument();
    expect(screen.getByText(line)).toBeInTheDocument();
  });
});
