import { afterEach, describe, expect, it, vi } from 'vitest';
import { LocalStorageService } from './LocalStorageService';

describe('LocalStorageService', () => {
  afterEach(() => localStorage.clear());

  it('stores texts raw and other values as JSON, and reads JSON back or the raw text', () => {
    expect(LocalStorageService.setItem('token', 'a.b.c')).toBe(true);
    expect(LocalStorageService.setItem('user', { id: 'u1' })).toBe(true);
    expect(localStorage.getItem('token')).toBe('a.b.c');
    expect(LocalStorageService.getItem('token')).toBe('a.b.c');
    expect(LocalStorageService.getItem('user')).toEqual({ id: 'u1' });
    localStorage.setItem('empty', '');
    expect(LocalStorageService.getItem('empty')).toBeNull();
    expect(LocalStorageService.getItem('missing')).toBeNull();
    expect(LocalStorageService.removeItem('token')).toBe(true);
    expect(localStorage.getItem('token')).toBeNull();
  });

  it('answers null or false with a warning when storage cannot be reached', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(LocalStorageService.isAvailable()).toBe(false);
    expect(LocalStorageService.getItem('token')).toBeNull();
    expect(LocalStorageService.setItem('token', 'x')).toBe(false);
    expect(LocalStorageService.removeItem('token')).toBe(false);
    expect(warn).toHaveBeenCalledWith('localStorage is not available');
    expect(warn).toHaveBeenCalledTimes(2);
  });
});
