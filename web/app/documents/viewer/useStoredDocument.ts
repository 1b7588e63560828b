import { useCallback, useEffect, useReducer, useRef, useState } from 'react';
import { DocumentBlobCache, documentKind } from '../documentBlobCache';
import { openExternally, saveBlob, type StoredFileFetcher } from '../storedFile';
import { useLater } from './useLater';

/** The shown file: its object address and the blob behind it. */
export interface ShownFile {
  url: string;
  blob: Blob;
}

export interface StoredDocument {
  url: string;
  name: string;
  mimeType?: string | null;
  type?: string | null;
}

interface LoadState {
  loading: boolean;
  error: string | null;
  progress: number;
  /** A PDF or an image; other kinds are only offered for download. */
  file: ShownFile | null;
}

type LoadAction =
  | { type: 'fetched'; file: ShownFile | null; done: boolean }
  | { type: 'failed'; message: string }
  | { type: 'pdfLoaded' }
  | { type: 'progressReset' };

function loadReducer(state: LoadState, action: LoadAction): LoadState {
  switch (action.type) {
    case 'fetched':
      return { ...state, progress: 100, file: action.file, loading: !action.done };
    case 'failed':
      return { ...state, error: action.message, loading: false };
    case 'pdfLoaded':
      return { ...state, loading: false, error: null };
    case 'progressReset':
      return { ...state, progress: 0 };
  }
}

function failureText(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  // The native bridge rejects with the command's error text itself.
  if (typeof error === 'string' && error) return error;
  return 'Erreur inconnue';
}

/**
 * The document's bytes: from the cache at once, or fetched once and cached.
 * A PDF stays loading until it reports its pages (`pdfLoaded`).
 */
export function useStoredDocument(document: StoredDocument, fetchFile: StoredFileFetcher) {
  const kind = documentKind(document);
  const { url } = document;
  const [opened] = useState(() => DocumentBlobCache.get(url) ?? null);
  const [state, dispatch] = useReducer(loadReducer, null, (): LoadState => ({
    loading: !opened || kind === 'pdf',
    error: null,
    progress: 0,
    file: opened && (kind === 'pdf' || kind === 'image') ? { url: opened.url, blob: opened.blob } : null,
  }));

  useEffect(() => {
    if (opened) return;
    let cancelled = false;
    void (async () => {
      try {
        const answer = await fetchFile(url);
        if (!answer.ok) throw new Error(`HTTP ${answer.status}: ${answer.statusText}`);
        if (cancelled) return;
        const type = kind === 'pdf' ? 'application/pdf' : answer.contentType || 'application/octet-stream';
        const blob = new Blob([answer.body], { type });
        const objectUrl = URL.createObjectURL(blob);
        DocumentBlobCache.set(url, blob, objectUrl);
        const shown = kind === 'pdf' || kind === 'image' ? { url: objectUrl, blob } : null;
        dispatch({ type: 'fetched', file: shown, done: kind !== 'pdf' });
      } catch (failure) {
        if (cancelled) return;
        dispatch({ type: 'failed', message: `Erreur de téléchargement: ${failureText(failure)}` });
      }
    })();
    return () => {
      cancelled = true;
    };
  }, [opened, url, kind, fetchFile]);

  const fail = useCallback((message: string) => dispatch({ type: 'failed', message }), []);
  const pdfLoaded = useCallback(() => dispatch({ type: 'pdfLoaded' }), []);
  const resetProgress = useCallback(() => dispatch({ type: 'progressReset' }), []);
  return { kind, ...state, fail, pdfLoaded, resetProgress };
}

const DOWNLOADED_MARK_MS = 2000;

/**
 * Saves the document under its name, from the bytes already here when there
 * are some; when saving fails, the opener is asked to open its address.
 */
export function useDocumentDownload(
  document: StoredDocument,
  shown: ShownFile | null,
  fetchFile: StoredFileFetcher,
  onStart: () => void,
) {
  const { url, name } = document;
  const [downloading, setDownloading] = useState(false);
  const [downloaded, setDownloaded] = useState(false);
  const running = useRef(false);
  const later = useLater();

  const download = useCallback(async () => {
    if (running.current) return;
    running.current = true;
    setDownloading(true);
    onStart();
    setDownloaded(false);
    try {
      let blob = DocumentBlobCache.get(url)?.blob ?? shown?.blob ?? null;
      if (!blob) {
        // Fetched for saving only; not kept in the cache.
        const answer = await fetchFile(url);
        if (!answer.ok) throw new Error(`HTTP ${answer.status}`);
        blob = new Blob([answer.body], { type: answer.contentType || 'application/octet-stream' });
      }
      saveBlob(blob, name);
      setDownloaded(true);
      later(() => setDownloaded(false), DOWNLOADED_MARK_MS);
    } catch {
      await openExternally(url);
    } finally {
      running.current = false;
      setDownloading(false);
    }
  }, [url, name, shown, later, fetchFile, onStart]);

  return { download, downloading, downloaded };
}
