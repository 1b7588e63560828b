import { afterEach, describe, expect, it, vi } from 'vitest';
import { invoke, isNativeBridgePresent } from './invoke';

afterEach(() => {
  delete window.__BELVAREN__;
});

function installBridge(impl: (...args: unknown[]) => Promise<unknown>) {
  const bridge = { invoke: vi.fn(impl), listen: vi.fn() };
  window.__BELVAREN__ = bridge as unknown as NonNullable<Window['__BELVAREN__']>;
  return bridge;
}

describe('native invoke', () => {
  it('reports the bridge absent in an ordinary browser and refuses to call', async () => {
    expect(isNativeBridgePresent()).toBe(false);
    await expect(invoke('preview_bulletin_pdf', { templateName: 'x' })).rejects.toThrow(
      'Native bridge unavailable',
    );
  });

  it('forwards the command, the arguments and, only when given, the options', async () => {
    const bridge = installBridge(async () => 'JVBERi0=');
    expect(isNativeBridgePresent()).toBe(true);
    await expect(
      invoke('preview_bulletin_pdf', { templateName: 'bulletin-primaire', jsonData: '{}' }),
    ).resolves.toBe('JVBERi0=');
    await invoke('cache_get_stats');
    await invoke('net_upload_file', { localPath: '/tmp/a' }, { headers: { x: '1' } });
    expect(bridge.invoke.mock.calls).toEqual([
      ['preview_bulletin_pdf', { templateName: 'bulletin-primaire', jsonData: '{}' }],
      ['cache_get_stats', {}],
      ['net_upload_file', { localPath: '/tmp/a' }, { headers: { x: '1' } }],
    ]);
  });

  it('rejects with the command error text unchanged', async () => {
    installBridge(async () => Promise.reject('Failed to read template x: No such file or directory'));
    await expect(invoke('preview_bulletin_pdf', {})).rejects.toBe(
      'Failed to read template x: No such file or directory',
    );
  });
});
