import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NavigationService } from '../services/NavigationService';
import {
  FORCE_LOGOUT_BLOCK_MS,
  forceLogout,
  resetForceLogoutBlock,
  setSessionTerminator,
} from './forceLogout';

function storeSession() {
  localStorage.setItem('token', 'a.b.c');
  localStorage.setItem('refreshToken', 'r1');
  localStorage.setItem('user', JSON.stringify({ id: 'u1', role: 'SCHOOL_ADMIN' }));
  localStorage.setItem('school', JSON.stringify({ id: 's1' }));
}

describe('forceLogout', () => {
  const navigate = vi.fn();
  const terminate = vi.fn();

  beforeEach(() => {
    vi.useFakeTimers();
    resetForceLogoutBlock();
    localStorage.clear();
    navigate.mockReset();
    terminate.mockReset();
    NavigationService.setNavigateCallback(navigate);
    setSessionTerminator(terminate);
    window.history.replaceState(null, '', '/students');
  });

  afterEach(() => {
    vi.useRealTimers();
    setSessionTerminator(null);
    NavigationService.setNavigateCallback(null);
  });

  it('removes the four keys, ends the in-memory session and goes to /login', () => {
    storeSession();
    localStorage.setItem('belvaren-school-storage', '{"state":{"theme":"light"},"version":0}');
    forceLogout();
    for (const key of ['token', 'refreshToken', 'user', 'school'])
      expect(localStorage.getItem(key)).toBeNull();
    expect(localStorage.getItem('belvaren-school-storage')).not.toBeNull();
    expect(terminate).toHaveBeenCalledTimes(1);
    expect(navigate).toHaveBeenCalledWith('/login');
  });

  it('acts once within the 2000 ms block and again once it has passed', () => {
    forceLogout();
    storeSession();
    vi.advanceTimersByTime(FORCE_LOGOUT_BLOCK_MS - 1);
    forceLogout();
    forceLogout();
    expect(navigate).toHaveBeenCalledTimes(1);
    expect(terminate).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem('token')).toBe('a.b.c');

    vi.advanceTimersByTime(1);
    forceLogout();
    expect(navigate).toHaveBeenCalledTimes(2);
    expect(localStorage.getItem('token')).toBeNull();
  });

  it.each(['/login', '/initialize-password'])('does nothing on %s and sets no block', (path) => {
    storeSession();
    window.history.replaceState(null, '', path);
    forceLogout();
    expect(navigate).not.toHaveBeenCalled();
    expect(terminate).not.toHaveBeenCalled();
    expect(localStorage.getItem('token')).toBe('a.b.c');

    window.history.replaceState(null, '', '/dashboard');
    forceLogout();
    expect(navigate).toHaveBeenCalledTimes(1);
  });
});
