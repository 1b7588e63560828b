import { vi } from 'vitest';

type Callback = (entries: { isIntersecting: boolean }[]) => void;

export interface StubObserver {
  callback: Callback;
  observed: Element[];
  disconnected: boolean;
}

/**
 * Replaces `IntersectionObserver` with one that records what it watches; a test calls an
 * observer's callback itself to bring its element into view. Undo with `vi.unstubAllGlobals`.
 */
export function stubIntersectionObserver() {
  const observers: StubObserver[] = [];
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      record: StubObserver;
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
  return {
    observers,
    /** The observers still watching an element. */
    live: () => observers.filter((o) => o.observed.length > 0 && !o.disconnected),
  };
}
