import { useEffect, useState } from 'react';

interface DownloadFinished {
  fileName: string;
  folder: string;
}

type Notice = { kind: 'done'; fileName: string; folder: string } | { kind: 'failed'; message: string };

const NOTICE_MS = 8000;

function isFinished(p: unknown): p is DownloadFinished {
  const o = p as Partial<DownloadFinished> | null;
  return !!o && typeof o.fileName === 'string' && typeof o.folder === 'string';
}

/**
 * Says where the native window put a downloaded file (exports, templates,
 * documents). Mounted once above every page, since the full-window pages do
 * not draw the main layout's notifications.
 */
export function DownloadNotice() {
  const [notice, setNotice] = useState<Notice | null>(null);

  useEffect(() => {
    const bridge = typeof window === 'undefined' ? undefined : window.__BELVAREN__;
    if (!bridge || typeof bridge.listen !== 'function') return;
    let active = true;
    const stops: (() => void)[] = [];
    const keep = (stop: () => void) => (active ? stops.push(stop) : stop());
    void bridge
      .listen('download:finished', ({ payload }) => {
        if (isFinished(payload))
          setNotice({ kind: 'done', fileName: payload.fileName, folder: payload.folder });
      })
      .then(keep);
    void bridge
      .listen('download:failed', ({ payload }) => {
        const message = (payload as { message?: unknown } | null)?.message;
        setNotice({ kind: 'failed', message: typeof message === 'string' ? message : '' });
      })
      .then(keep);
    return () => {
      active = false;
      for (const stop of stops) stop();
    };
  }, []);

  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  if (!notice) return null;
  return (
    <div
      role="status"
      data-testid="download-notice"
      className="fixed bottom-4 left-1/2 z-[10000] max-w-[90vw] -translate-x-1/2 rounded-lg border border-slate-600 bg-slate-800 px-4 py-3 text-sm text-white shadow-lg"
    >
      {notice.kind === 'done' ? (
        <>
          Fichier enregistré : <strong>{notice.fileName}</strong> dans {notice.folder}
        </>
      ) : (
        <>Le téléchargement a échoué{notice.message ? ` : ${notice.message}` : ''}</>
      )}
      <button type="button" className="ml-3 underline" onClick={() => setNotice(null)}>
        Fermer
      </button>
    </div>
  );
}
