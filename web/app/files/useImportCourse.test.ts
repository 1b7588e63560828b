import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { deferred } from '../../test/fakeService';
import type { ImportControl } from './spreadsheetImport';
import { useImportCourse } from './useImportCourse';

type Result = { logins: number };
const FILE = new File(['x'], 'lignes.csv');

function setup(read: (file: File) => Promise<string[]> = async () => ['a', 'b']) {
  const onClose = vi.fn();
  const hook = renderHook(() =>
    useImportCourse<string, Result>({
      onClose,
      read,
      readFailure: (error) => (error instanceof Error ? error.message : 'Fichier illisible'),
      loginCount: (result) => result.logins,
    }),
  );
  return { hook, onClose };
}

describe('import course', () => {
  it('ignores a file read that ends after the dialog closed', async () => {
    const held = deferred<string[]>();
    const { hook, onClose } = setup(() => held.promise);
    let reading!: Promise<void>;
    act(() => {
      reading = hook.result.current.analyse(FILE);
    });
    expect(hook.result.current.busy).toBe(true);
    act(() => hook.result.current.requestClose());
    expect(onClose).toHaveBeenCalledTimes(1);
    await act(async () => {
      held.resolve(['late']);
      await reading;
    });
    expect(hook.result.current).toMatchObject({ step: 'upload', rows: [], busy: false, file: null });
  });

  it('shows why a file could not be read and stays on the upload step', async () => {
    const { hook } = setup(() => Promise.reject(new Error('Colonnes manquantes')));
    await act(() => hook.result.current.analyse(FILE));
    expect(hook.result.current).toMatchObject({
      step: 'upload',
      readError: 'Colonnes manquantes',
      busy: false,
    });
  });

  it('does not close while lines are sent, and asks before closing over unsaved logins', async () => {
    const { hook, onClose } = setup();
    await act(() => hook.result.current.analyse(FILE));
    expect(hook.result.current.step).toBe('preview');
    const held = deferred<Result>();
    let control!: ImportControl;
    let sending!: Promise<void>;
    act(() => {
      sending = hook.result.current.importRows(
        2,
        (c) => {
          control = c;
          return held.promise;
        },
        () => null,
      );
    });
    expect(hook.result.current).toMatchObject({ step: 'importing', progress: { sent: 0, total: 2 } });
    act(() => hook.result.current.requestClose());
    expect(onClose).not.toHaveBeenCalled();
    act(() => hook.result.current.stop());
    expect(control.stopRequested?.()).toBe(true);
    await act(async () => {
      held.resolve({ logins: 1 });
      await sending;
    });
    expect(hook.result.current.step).toBe('complete');
    act(() => hook.result.current.requestClose());
    expect(hook.result.current.closeAsked).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
    act(() => hook.result.current.keepLogins());
    act(() => hook.result.current.requestClose());
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['back to the preview with its rows', null, 'preview'],
    ['to the result it is turned into', { logins: 0 }, 'complete'],
  ])('takes a failed import %s', async (_name, failedAs, step) => {
    const { hook } = setup();
    await act(() => hook.result.current.analyse(FILE));
    await act(() =>
      hook.result.current.importRows(
        2,
        () => Promise.reject(new Error('Service injoignable')),
        () => failedAs,
      ),
    );
    expect(hook.result.current.step).toBe(step);
    expect(hook.result.current.rows).toEqual(['a', 'b']);
    expect(hook.result.current.result).toEqual(failedAs);
  });

  it('brings no end screen of an import still sending when the dialog closed', async () => {
    const { hook } = setup();
    await act(() => hook.result.current.analyse(FILE));
    const held = deferred<Result>();
    let sending!: Promise<void>;
    act(() => {
      sending = hook.result.current.importRows(
        2,
        () => held.promise,
        () => null,
      );
    });
    act(() => hook.result.current.reset());
    await act(async () => {
      held.resolve({ logins: 3 });
      await sending;
    });
    expect(hook.result.current).toMatchObject({ step: 'upload', result: null });
  });
});
