import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DownloadNotice } from './DownloadNotice';

type Handler = (e: { event: string; payload: unknown }) => void;

function installBridge() {
  const handlers = new Map<string, Handler>();
  const stops: string[] = [];
  window.__BELVAREN__ = {
    invoke: vi.fn(),
    listen: vi.fn(async (event: string, handler: Handler) => {
      handlers.set(event, handler);
      return () => stops.push(event);
    }),
  };
  const emit = (event: string, payload: unknown) => act(() => handlers.get(event)?.({ event, payload }));
  return { emit, stops };
}

afterEach(() => {
  delete window.__BELVAREN__;
  vi.useRealTimers();
});

describe('DownloadNotice', () => {
  it('says which file was saved in which folder, then goes away', async () => {
    vi.useFakeTimers();
    const { emit } = installBridge();
    render(<DownloadNotice />);
    await act(async () => {});
    emit('download:finished', {
      path: '/home/u/Téléchargements/liste (1).csv',
      fileName: 'liste (1).csv',
      folder: '/home/u/Téléchargements',
    });
    expect(screen.getByRole('status')).toHaveTextContent(
      'Fichier enregistré : liste (1).csv dans /home/u/Téléchargements',
    );
    act(() => void vi.advanceTimersByTime(8000));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it.each([
    [{ message: 'Disque plein' }, 'Le téléchargement a échoué : Disque plein'],
    [null, 'Le téléchargement a échoué'],
  ])('reports a failed download (%j)', async (payload, text) => {
    const { emit } = installBridge();
    render(<DownloadNotice />);
    await act(async () => {});
    emit('download:failed', payload);
    expect(screen.getByRole('status')).toHaveTextContent(text);
    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('ignores a malformed notice and stops listening when removed', async () => {
    const { emit, stops } = installBridge();
    const view = render(<DownloadNotice />);
    await act(async () => {});
    emit('download:finished', { fileName: 3 });
    expect(screen.queryByRole('status')).toBeNull();
    view.unmount();
    expect(stops.sort()).toEqual(['download:failed', 'download:finished']);
  });

  it('shows nothing outside the native window', () => {
    render(<DownloadNotice />);
    expect(screen.queryByRole('status')).toBeNull();
  });
});
