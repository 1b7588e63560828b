import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useRevealedCount } from './useRevealedCount';

describe('useRevealedCount', () => {
  beforeEach(() => {
    vi.useFakeTimers({
      toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'],
    });
  });
  afterEach(() => vi.useRealTimers());

  const frames = async (n: number) => {
    for (let i = 0; i < n; i += 1) await act(async () => vi.advanceTimersByTime(16));
  };

  it('draws the first items and a shrunk list at once, appended items a step a frame', async () => {
    const { result, rerender } = renderHook(({ total }) => useRevealedCount(total, 4), {
      initialProps: { total: 0 },
    });
    expect(result.current).toBe(0);
    rerender({ total: 20 });
    expect(result.current).toBe(20);

    rerender({ total: 30 });
    expect(result.current).toBe(20);
    await frames(1);
    expect(result.current).toBe(24);
    await frames(2);
    expect(result.current).toBe(30);
    await frames(3);
    expect(result.current).toBe(30);

    // A filter that hides most items, then shows them all again.
    rerender({ total: 3 });
    expect(result.current).toBe(3);
    rerender({ total: 30 });
    expect(result.current).toBe(3);
    await frames(7);
    expect(result.current).toBe(30);
  });

  it('stops revealing when the list goes away mid-way', async () => {
    const { result, rerender, unmount } = renderHook(({ total }) => useRevealedCount(total, 4), {
      initialProps: { total: 20 },
    });
    rerender({ total: 40 });
    await frames(1);
    expect(result.current).toBe(24);
    rerender({ total: 0 });
    expect(result.current).toBe(0);
    rerender({ total: 40 });
    expect(result.current).toBe(40);
    unmount();
    await frames(3);
  });
});
