/** The bridge object that the native shell injects into its own pages. */
export interface NativeBridge {
  invoke(cmd: string, args?: object, options?: object): Promise<unknown>;
  listen(event: string, handler: (e: { event: string; payload: unknown }) => void): Promise<() => void>;
}

declare global {
  interface Window {
    __BELVAREN__?: NativeBridge;
  }
}

function bridge(): NativeBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__BELVAREN__;
}

/** True inside the native window; false in an ordinary browser. */
export function isNativeBridgePresent(): boolean {
  const b = bridge();
  return typeof b?.invoke === 'function';
}

/**
 * Calls a native command by name. Rejects with the command's error text, or
 * when the page runs without the native bridge.
 */
export async function invoke<T = unknown>(command: string, args: object = {}, options?: object): Promise<T> {
  const b = bridge();
  if (!b || typeof b.invoke !== 'function') throw new Error('Native bridge unavailable');
  const pending = options === undefined ? b.invoke(command, args) : b.invoke(command, args, options);
  return pending as Promise<T>;
}
