import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useTabLoad } from './classLoads';

function deferred<T>() {
  let resolve: (value: T) => void = () => {};
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

describe('useTabLoad', () => {
  it('drops the answer of a load the tab no longer stands for (a period changed quickly)', async () => {
    const earlier = deferred<string>();
    const later = deferred<string>();
    const apply = vi.fn();
    const fetchEarlier = () => earlier.promise;
    const fetchLater = () => later.promise;
    const { rerender, result } = renderHook(({ fetch }) => useTabLoad(fetch, apply), {
      initialProps: { fetch: fetchEarlier as () => Promise<string> },
    });
    rerender({ fetch: fetchLater });
    await act(async () => later.resolve('période 5'));
    await act(async () => earlier.resolve('période 4'));
    expect(apply.mock.calls).toEqual([['période 5']]);
    expect(result.current.loading).toBe(false);
  });
});
