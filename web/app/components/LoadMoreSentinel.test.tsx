import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubIntersectionObserver } from '../../test/intersectionObserver';
import { LoadMoreSentinel } from './LoadMoreSentinel';

let stub: ReturnType<typeof stubIntersectionObserver>;
beforeEach(() => {
  stub = stubIntersectionObserver();
});
afterEach(() => vi.unstubAllGlobals());

const live = () => stub.live();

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
    expect(stub.observers).toHaveLength(1);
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
