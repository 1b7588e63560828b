import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LoadMoreSentinel } from './LoadMoreSentinel';

type Callback = (entries: { isIntersecting: boolean }[]) => void;
let observers: { callback: Callback; observed: Element[]; disconnected: boolean }[] = [];

beforeEach(() => {
  observers = [];
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      record: (typeof observers)[number];
      constructor(callback: Callback) {
        this.record = { callback, observed: [], disconnected: false };
        observers.push(this.record);
      }
      observe(el: Element) {
        this.record.observed.push(el);
      }
      disconnect() {
        this.record.disconnected = true;
      }
    },
  );
});
afterEach(() => vi.unstubAllGlobals());

const live = () => observers.filter((o) => o.observed.length > 0 && !o.disconnected);

describe('LoadMoreSentinel', () => {
  it('asks for more each time it comes into view, with the latest callback', () => {
    const first = vi.fn();
    const second = vi.fn();
    const { rerender } = render(<LoadMoreSentinel onVisible={first} testId="s" />);
    expect(live()).toHaveLength(1);
    act(() => live()[0].callback([{ isIntersecting: false }]));
    expect(first).not.toHaveBeenCalled();
    act(() => live()[0].callback([{ isIntersecting: true }]));
    expect(first).toHaveBeenCalledTimes(1);
    rerender(<LoadMoreSentinel onVisible={second} testId="s" />);
    // The same observer keeps watching: a new callback does not restart it.
    expect(observers).toHaveLength(1);
    act(() => live()[0].callback([{ isIntersecting: true }]));
    expect(second).toHaveBeenCalledTimes(1);
    expect(first).toHaveBeenCalledTimes(1);
  });

  it('watches nothing while paused and again once resumed', () => {
    const onVisible = vi.fn();
    const { rerender, unmount } = render(<LoadMoreSentinel onVisible={onVisible} testId="s" active />);
    expect(live()).toHaveLength(1);
    rerender(<LoadMoreSentinel onVisible={onVisible} testId="s" active={false} />);
    expect(live()).toHaveLength(0);
    rerender(<LoadMoreSentinel onVisible={onVisible} testId="s" active />);
    expect(live()).toHaveLength(1);
    unmount();
    expect(live()).toHaveLength(0);
  });
});
