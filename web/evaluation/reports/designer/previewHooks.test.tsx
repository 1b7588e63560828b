import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { liveFrameUrls, useBulletinPdfPreview } from './useBulletinPdfPreview';
import { stepZoom, useFollowPreviewFrames, usePreviewPageState } from './usePreviewFrames';

interface Pending {
  args: { templateName: string; jsonData: string };
  resolve: (pdf: string) => void;
  reject: (failure: unknown) => void;
}

/** A native bridge whose answers the test hands out, in any order. */
function installBridge() {
  const calls: Pending[] = [];
  const invoke = vi.fn(
    (_cmd: string, args: object) =>
      new Promise((resolve, reject) => {
        calls.push({ args: args as Pending['args'], resolve, reject });
      }),
  );
  window.__BELVAREN__ = { invoke, listen: vi.fn() } as never;
  return { calls, invoke };
}

let frameBlobs: Blob[] = [];
beforeEach(() => {
  frameBlobs = [];
  URL.createObjectURL = vi.fn((b: Blob) => `blob:belvaren://localhost/${frameBlobs.push(b)}`);
  URL.revokeObjectURL = vi.fn();
});

afterEach(() => {
  delete window.__BELVAREN__;
});

type Props = { name: string | null; data: string | null };

const renderPreview = (initial: Props) =>
  renderHook(({ name, data }: Props) => useBulletinPdfPreview(name, data), { initialProps: initial });

describe('useBulletinPdfPreview', () => {
  it('requests on every change and applies only the latest answer, whatever the order', async () => {
    const { calls } = installBridge();
    const { result, rerender } = renderPreview({ name: 'bulletin-secondaire', data: 'A' });
    expect(result.current.isLoading).toBe(true);
    rerender({ name: 'bulletin-secondaire', data: 'B' });
    expect(calls.map((c) => c.args)).toEqual([
      { templateName: 'bulletin-secondaire', jsonData: 'A' },
      { templateName: 'bulletin-secondaire', jsonData: 'B' },
    ]);

    await act(async () => calls[1].resolve(btoa('PDF-B')));
    expect(result.current).toMatchObject({ pdfBase64: btoa('PDF-B'), isLoading: false, error: null });
    // The engine shows a PDF in a frame only from an object URL.
    expect(result.current.iframeSrc).toMatch(
      /^blob:belvaren:\/\/localhost\/\d+#toolbar=0&navpanes=0&scrollbar=0$/,
    );
    const frame = frameBlobs.at(-1)!;
    expect(frame.type).toBe('application/pdf');
    const text = await new Promise<string>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as string);
      reader.readAsText(frame);
    });
    expect(text).toBe('PDF-B');

    await act(async () => calls[0].resolve(btoa('PDF-A')));
    await act(async () => calls[0].reject('late failure'));
    expect(result.current).toMatchObject({ pdfBase64: btoa('PDF-B'), error: null });
  });

  it('keeps the earlier PDF on a failure and records the failure text', async () => {
    const { calls } = installBridge();
    const { result, rerender } = renderPreview({ name: 'bulletin-primaire', data: 'A' });
    await act(async () => calls[0].resolve(btoa('PDF-A')));
    rerender({ name: 'bulletin-primaire', data: 'B' });
    await act(async () => calls[1].reject('Failed to compile bulletin: boom'));
    expect(result.current).toMatchObject({
      pdfBase64: btoa('PDF-A'),
      isLoading: false,
      error: 'Failed to compile bulletin: boom',
    });
    rerender({ name: 'bulletin-primaire', data: 'C' });
    expect(result.current.error).toBeNull();
    await act(async () => calls[2].reject(new Error('not a text')));
    expect(result.current.error).toBe('Error: not a text');
  });

  it('clears the PDF when the template changes or goes away, and drops answers still on their way', async () => {
    const { calls } = installBridge();
    const { result, rerender } = renderPreview({ name: 'bulletin-secondaire', data: 'S' });
    await act(async () => calls[0].resolve(btoa('PDF-S')));
    rerender({ name: 'bulletin-primaire', data: 'P' });
    expect(result.current.pdfBase64).toBeNull();
    expect(result.current.isLoading).toBe(true);

    // The editor closes while the primary page is still compiling.
    rerender({ name: null, data: null });
    await act(async () => calls[1].resolve(btoa('PDF-P')));
    expect(result.current).toMatchObject({ pdfBase64: null, isLoading: false });
    expect(calls).toHaveLength(2);
  });

  it.each([
    ['no template', { name: null, data: 'x' }, true],
    ['no data', { name: 'bulletin-secondaire', data: '' }, true],
    ['no bridge', { name: 'bulletin-secondaire', data: 'x' }, false],
  ])('requests nothing with %s', (_case, props, bridge) => {
    const invoke = bridge ? installBridge().invoke : null;
    const { result } = renderPreview(props);
    expect(result.current).toMatchObject({ pdfBase64: null, isLoading: false, error: null, iframeSrc: null });
    if (invoke) expect(invoke).not.toHaveBeenCalled();
  });
});

describe('remembered pages and zoom', () => {
  it.each([
    [100, -1, 90],
    [50, -1, 50],
    [60, -1, 50],
    [190, 1, 200],
    [200, 1, 200],
  ] as const)('zoom %i stepped %i gives %i', (from, dir, to) => {
    expect(stepZoom(from, dir)).toBe(to);
  });

  it('ten steps each way land exactly on the bounds', () => {
    let z = 100;
    for (let i = 0; i < 5; ++i) z = stepZoom(z, -1);
    expect(z).toBe(50);
    for (let i = 0; i < 15; ++i) z = stepZoom(z, 1);
    expect(z).toBe(200);
  });

  type FrameProps = { name: string | null; src: string | null };

  it('files each page under its template and shows it again when that template returns', () => {
    const { result, rerender } = renderHook(
      ({ name, src }: FrameProps) => {
        const page = usePreviewPageState();
        return { page, ...useFollowPreviewFrames(page, name, src) };
      },
      { initialProps: { name: 'bulletin-secondaire', src: null } as FrameProps },
    );
    expect(result.current.frameSrc).toBeNull();
    rerender({ name: 'bulletin-secondaire', src: 'S1' });
    expect(result.current.frameSrc).toBe('S1');
    act(() => result.current.onFrameLoad());
    expect(result.current.page.shownFrame).toBe('S1');

    // The secondary page is still held for a moment after the switch: it must
    // not be filed under the primary template.
    rerender({ name: 'bulletin-primaire', src: 'S1' });
    rerender({ name: 'bulletin-primaire', src: null });
    expect(result.current.page.frameCache.current.get('bulletin-primaire')).toBeUndefined();
    expect(result.current.frameSrc).toBeNull();
    rerender({ name: 'bulletin-primaire', src: 'P1' });
    rerender({ name: 'bulletin-secondaire', src: null });
    expect(result.current.frameSrc).toBe('S1');
    rerender({ name: null, src: null });
    expect(result.current.frameSrc).toBe('S1');
    expect([...result.current.page.frameCache.current]).toEqual([
      ['bulletin-secondaire', 'S1'],
      ['bulletin-primaire', 'P1'],
    ]);
  });

  it('never releases the URL of a page still shown or remembered, and releases every other one', async () => {
    vi.useFakeTimers();
    try {
      const { calls } = installBridge();
      const revoked = () => vi.mocked(URL.revokeObjectURL).mock.calls.map(([url]) => url);
      const { result, rerender, unmount } = renderHook(
        ({ name, data }: Props) => {
          const page = usePreviewPageState();
          const preview = useBulletinPdfPreview(name, data);
          return { page, ...useFollowPreviewFrames(page, name, preview.iframeSrc) };
        },
        { initialProps: { name: 'bulletin-primaire', data: 'P' } as Props },
      );
      const answer = async (pdf: string) => {
        await act(async () => calls.at(-1)!.resolve(btoa(pdf)));
        act(() => result.current.onFrameLoad());
        await act(async () => vi.runOnlyPendingTimers());
      };
      await answer('PRIMAIRE');
      const primary = result.current.frameSrc!;
      // Many edits of the other template, more than any fixed number of URLs kept.
      rerender({ name: 'bulletin-secondaire', data: 'S0' });
      for (let i = 1; i <= 9; ++i) {
        rerender({ name: 'bulletin-secondaire', data: `S${i}` });
        await answer(`SECONDAIRE-${i}`);
      }
      const secondary = result.current.frameSrc!;
      rerender({ name: 'bulletin-primaire', data: 'P' });
      await act(async () => vi.runOnlyPendingTimers());
      // The primary page comes back at once, from a URL still alive.
      expect(result.current.frameSrc).toBe(primary);
      const shown = [primary, secondary].map((url) => url.split('#')[0]);
      expect(revoked().filter((url) => shown.includes(url))).toEqual([]);
      // Every page of the edits in between is gone: only the remembered ones live.
      expect(revoked()).toHaveLength(8);
      expect(liveFrameUrls()).toEqual(expect.arrayContaining([primary, secondary]));

      unmount();
      await act(async () => vi.runOnlyPendingTimers());
      expect(liveFrameUrls()).toEqual([]);
      expect(revoked()).toEqual(expect.arrayContaining(shown));
    } finally {
      vi.useRealTimers();
    }
  });
});
