import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useDebounce } from './useDebounce';

describe('useDebounce', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('gives the first value at once and a later one after it has rested for the delay', () => {
    const { result, rerender } = renderHook(({ value }) => useDebounce(value), {
      initialProps: { value: '' },
    });
    expect(result.current).toBe('');
    for (const text of ['a', 'ab', 'abc']) {
      rerender({ value: text });
      act(() => vi.advanceTimersByTime(100));
    }
    expect(result.current).toBe('');
    act(() => vi.advanceTimersByTime(199));
    expect(result.current).toBe('');
    act(() => vi.advanceTimersByTime(1));
    expect(result.current).toBe('abc');
  });

  it('never changes while the value changes faster than the delay', () => {
    const { result, rerender } = renderHook(({ value }) => useDebounce(value, 300), {
      initialProps: { value: 0 },
    });
    for (let i = 1; i <= 10; i++) {
      rerender({ value: i });
      act(() => vi.advanceTimersByTime(200));
      expect(result.current).toBe(0);
    }
    act(() => vi.advanceTimersByTime(100));
    expect(result.current).toBe(10);
  });

  it('restarts on a change of delay and cancels its timer when removed', () => {
    const clear = vi.spyOn(globalThis, 'clearTimeout');
    const { result, rerender, unmount } = renderHook(({ value, delay }) => useDebounce(value, delay), {
      initialProps: { value: 'a', delay: 300 },
    });
    rerender({ value: 'b', delay: 300 });
    act(() => vi.advanceTimersByTime(250));
    rerender({ value: 'b', delay: 400 });
    act(() => vi.advanceTimersByTime(300));
    expect(result.current).toBe('a');
    act(() => vi.advanceTimersByTime(100));
    expect(result.current).toBe('b');
    const before = clear.mock.calls.length;
    unmount();
    expect(clear.mock.calls.length).toBeGreaterThan(before);
  });
});
