import { act, fireEvent, render, screen } from '@testing-library/react';
import { MotionGlobalConfig } from 'framer-motion';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from './AuthContext';
import { formatTimeLeft } from './formatTimeLeft';
import { SessionTimeoutProvider } from './SessionTimeoutProvider';
import { sessionWithoutUser as sessionValue } from '../../test/auth';

const SECOND = 1000;
const MINUTE = 60 * SECOND;

function harness(initiallyOpen = true) {
  const logout = vi.fn();
  const value = (isAuthenticated: boolean) => sessionValue(isAuthenticated, logout);
  // The real logout closes the session, which the provider then sees.
  let open = initiallyOpen;
  const tree = (props: { disabled?: boolean } = {}) => (
    <AuthContext.Provider value={value(open)}>
      <SessionTimeoutProvider {...props}>
        <p>page</p>
      </SessionTimeoutProvider>
    </AuthContext.Provider>
  );
  const utils = render(tree());
  logout.mockImplementation(() => {
    open = false;
    utils.rerender(tree());
  });
  return {
    logout,
    setOpen(next: boolean, props: { disabled?: boolean } = {}) {
      open = next;
      act(() => utils.rerender(tree(props)));
    },
  };
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

const dialog = () => screen.queryByRole('alertdialog');
const timeLeft = () => screen.getByTestId('session-time-left').textContent;

function press(key: string) {
  act(() => {
    fireEvent.keyDown(window, { key });
  });
}

beforeAll(async () => {
  MotionGlobalConfig.skipAnimations = true;
  // The dialog's module loads once a session opens; have it ready as a signed-in window would.
  await import('./SessionWarningModal');
});
afterAll(() => {
  MotionGlobalConfig.skipAnimations = false;
});

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2025-03-10T08:00:00Z') });
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
});

describe('formatTimeLeft', () => {
  it.each([
    [180, '3 minutes et 0 seconde'],
    [121, '2 minutes et 1 seconde'],
    [62, '1 minute et 2 secondes'],
    [61, '1 minute et 1 seconde'],
    [60, '1 minute et 0 seconde'],
    [59, '59 secondes'],
    [2, '2 secondes'],
    [1, '1 seconde'],
    [0, '0 seconde'],
  ])('%i seconds read "%s"', (seconds, words) => {
    expect(formatTimeLeft(seconds)).toBe(words);
  });
});

describe('SessionTimeoutProvider', () => {
  it('warns after 17 minutes without activity, counts down, and signs out at 20', async () => {
    const h = harness();
    await advance(17 * MINUTE - 1);
    expect(dialog()).toBeNull();
    await advance(1);
    expect(dialog()).toBeInTheDocument();
    expect(screen.getByText('Session inactive')).toBeInTheDocument();
    expect(timeLeft()).toBe('3 minutes et 0 seconde');
    expect(console.info).toHaveBeenCalledWith('[Session] Avertissement: déconnexion imminente');

    await advance(SECOND);
    expect(timeLeft()).toBe('2 minutes et 59 secondes');
    await advance(2 * MINUTE);
    expect(timeLeft()).toBe('59 secondes');

    await advance(59 * SECOND);
    expect(h.logout).toHaveBeenCalledTimes(1);
    expect(dialog()).toBeNull();
    // Both deadlines fell due; the session ended once.
    await advance(MINUTE);
    expect(h.logout).toHaveBeenCalledTimes(1);
  });

  it('"Rester connecté" gives a full new 20 minutes, and the next warning starts again from 3 minutes', async () => {
    const h = harness();
    await advance(17 * MINUTE);
    await advance(100 * SECOND);
    expect(timeLeft()).toBe('1 minute et 20 secondes');

    fireEvent.click(screen.getByRole('button', { name: /Rester connecté/ }));
    await advance(0);
    expect(dialog()).toBeNull();
    expect(console.info).toHaveBeenCalledWith('[Session] Session prolongée');

    await advance(17 * MINUTE - 1);
    expect(dialog()).toBeNull();
    expect(h.logout).not.toHaveBeenCalled();
    await advance(1);
    expect(timeLeft()).toBe('3 minutes et 0 seconde');
    await advance(3 * MINUTE);
    expect(h.logout).toHaveBeenCalledTimes(1);
  });

  it('signs out at once with "Se déconnecter"', async () => {
    const h = harness();
    await advance(17 * MINUTE);
    fireEvent.click(screen.getByRole('button', { name: /Se déconnecter/ }));
    expect(h.logout).toHaveBeenCalledTimes(1);
    await advance(0);
    expect(dialog()).toBeNull();
    expect(console.info).not.toHaveBeenCalledWith('[Session] Déconnexion automatique pour inactivité');
  });

  it('during the warning, ignores pointer, scroll and clicks inside the dialog; keeps the session on a key or a backdrop click', async () => {
    const h = harness();
    await advance(17 * MINUTE);
    act(() => {
      window.dispatchEvent(new Event('mousedown'));
      window.dispatchEvent(new Event('scroll'));
      window.dispatchEvent(new Event('touchstart'));
    });
    fireEvent.click(screen.getByText('Session inactive'));
    press('Escape');
    await advance(SECOND);
    expect(dialog()).toBeInTheDocument();

    press('a');
    await advance(0);
    expect(dialog()).toBeNull();

    await advance(17 * MINUTE);
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    await advance(0);
    expect(dialog()).toBeNull();
    await advance(17 * MINUTE - 1);
    expect(h.logout).not.toHaveBeenCalled();
  });

  it('a key that keeps the session does not also act on the page beneath the dialog', async () => {
    const typedOnPage = vi.fn();
    const value: AuthContextValue = {
      user: null,
      school: null,
      token: null,
      loading: false,
      error: null,
      login: async () => undefined,
      logout: vi.fn(),
      isAuthenticated: true,
      hasPageAccess: () => false,
    };
    render(
      <AuthContext.Provider value={value}>
        <SessionTimeoutProvider>
          <input aria-label="Montant" onKeyDown={typedOnPage} />
        </SessionTimeoutProvider>
      </AuthContext.Provider>,
    );
    await advance(17 * MINUTE);
    const field = screen.getByLabelText('Montant');
    field.focus();
    let reachedPage = true;
    act(() => {
      reachedPage = fireEvent.keyDown(field, { key: 'Enter' });
    });
    await advance(0);
    expect(dialog()).toBeNull();
    expect(reachedPage).toBe(false);
    expect(typedOnPage).not.toHaveBeenCalled();

    // The dialog's own buttons still answer the keyboard.
    await advance(17 * MINUTE);
    let reachedButton = false;
    act(() => {
      reachedButton = fireEvent.keyDown(screen.getByRole('button', { name: /Se déconnecter/ }), {
        key: 'Enter',
      });
    });
    expect(reachedButton).toBe(true);

    // Without the dialog, keys reach the page as usual.
    act(() => {
      fireEvent.keyDown(field, { key: 'a' });
    });
    expect(typedOnPage).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['keydown', true],
    ['mousedown', true],
    ['click', true],
    ['scroll', true],
    ['touchstart', true],
    ['mousemove', false],
  ])('counts %s as activity: %s', async (type, counts) => {
    const h = harness();
    await advance(10 * MINUTE);
    act(() => {
      window.dispatchEvent(new Event(type));
    });
    await advance(10 * MINUTE);
    expect(h.logout).toHaveBeenCalledTimes(counts ? 0 : 1);
  });

  it('restarts on activity only 5 seconds after the last restart', async () => {
    const h = harness();
    await advance(4 * SECOND);
    press('a'); // too soon: the timers keep running from the start
    await advance(20 * MINUTE - 4 * SECOND);
    expect(h.logout).toHaveBeenCalledTimes(1);

    const again = harness();
    await advance(5 * SECOND);
    press('a');
    await advance(20 * MINUTE - 5 * SECOND);
    expect(again.logout).not.toHaveBeenCalled();
    await advance(5 * SECOND);
    expect(again.logout).toHaveBeenCalledTimes(1);
  });

  it('closes the dialog and stops both timers when the session ends by other means', async () => {
    const h = harness();
    await advance(17 * MINUTE);
    expect(dialog()).toBeInTheDocument();
    h.setOpen(false);
    await advance(0);
    expect(dialog()).toBeNull();
    await advance(10 * MINUTE);
    expect(h.logout).not.toHaveBeenCalled();

    // A new sign-in starts the timers afresh.
    h.setOpen(true);
    await advance(17 * MINUTE - 1);
    expect(dialog()).toBeNull();
    await advance(1);
    expect(timeLeft()).toBe('3 minutes et 0 seconde');
  });

  it('does nothing without a session, or when disabled', async () => {
    const signedOut = harness(false);
    await advance(30 * MINUTE);
    expect(dialog()).toBeNull();
    expect(signedOut.logout).not.toHaveBeenCalled();

    signedOut.setOpen(true, { disabled: true });
    await advance(30 * MINUTE);
    expect(dialog()).toBeNull();
    expect(signedOut.logout).not.toHaveBeenCalled();
  });

  it('colours the countdown by the time left and shrinks the bar', async () => {
    harness();
    await advance(17 * MINUTE);
    const bar = screen.getByTestId('session-time-bar');
    expect(bar.style.width).toBe('100%');
    expect(bar.className).toContain('bg-blue-500');
    await advance(2 * MINUTE);
    expect(timeLeft()).toBe('1 minute et 0 seconde');
    expect(bar.className).toContain('bg-amber-500');
    expect(parseFloat(bar.style.width)).toBeCloseTo(33.33, 1);
    await advance(30 * SECOND);
    expect(bar.className).toContain('bg-red-500');
  });
});

describe('inactivity warning whose module cannot be fetched', () => {
  afterEach(() => {
    vi.doUnmock('./SessionWarningModal');
    vi.restoreAllMocks();
  });

  it('keeps the page on screen and still signs out at 20 minutes', async () => {
    vi.resetModules();
    vi.doMock('./SessionWarningModal', () => {
      throw new TypeError('Failed to fetch dynamically imported module');
    });
    // Fresh instances, so the provider meets the failing module.
    const { SessionTimeoutProvider: Provider } = await import('./SessionTimeoutProvider');
    const { AuthContext: Context } = await import('./AuthContext');
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const logout = vi.fn();
    render(
      <Context.Provider value={sessionValue(true, logout)}>
        <Provider>
          <p>page</p>
        </Provider>
      </Context.Provider>,
    );
    await advance(20 * MINUTE);
    expect(screen.getByText('page')).toBeInTheDocument();
    expect(logout).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('[Session] Avertissement indisponible:', expect.anything());
  });
});
