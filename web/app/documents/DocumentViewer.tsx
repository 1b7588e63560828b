import {
  AlertCircle,
  Check,
  ChevronLeft,
  ChevronRight,
  Download,
  ExternalLink,
  File,
  FileText,
  Grid3x3,
  Image as ImageIcon,
  Loader2,
  Maximize2,
  Minimize2,
  RotateCw,
  X,
  ZoomIn,
  ZoomOut,
} from 'lucide-react';
import {
  lazy,
  Suspense,
  useCallback,
  useEffect,
  useRef,
  useState,
  type FormEvent,
  type ReactNode,
} from 'react';
import { Modal } from '../components/Modal';
import { DocumentBlobCache, documentKind } from './documentBlobCache';
import { fetchStoredFile, openExternally, saveBlob, type StoredFileFetcher } from './storedFile';
import type { PageSize } from './viewer/PdfPages';

const PdfPages = lazy(() => import('./viewer/PdfPages'));

/** The document a caller asks the viewer to show. */
export interface ViewedDocument {
  /** Absolute address of the stored file; also the cache key. */
  url: string;
  name: string;
  mimeType?: string | null;
  type?: string | null;
}

export interface DocumentViewerProps {
  isOpen: boolean;
  onClose: () => void;
  document: ViewedDocument | null;
  /** Where the bytes come from; the native HTTP plug-in unless told otherwise. */
  fetchFile?: StoredFileFetcher;
}

export const ZOOM_STEP = 0.25;
export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 3;
const PAGE_CHANGE_DELAY_MS = 50;
const DOWNLOADED_MARK_MS = 2000;

export const zoomIn = (zoom: number) => Math.min(ZOOM_MAX, zoom + ZOOM_STEP);
export const zoomOut = (zoom: number) => Math.max(ZOOM_MIN, zoom - ZOOM_STEP);
export const rotate = (degrees: number) => (degrees + 90) % 360;

function failureText(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  // The native bridge rejects with the command's error text itself.
  if (typeof error === 'string' && error) return error;
  return 'Erreur inconnue';
}

function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

export function DocumentViewer({
  isOpen,
  onClose,
  document,
  fetchFile = fetchStoredFile,
}: DocumentViewerProps) {
  if (!isOpen || !document) return null;
  // Mounted only while open and anew for each address and kind, so closing
  // resets every piece of viewer state.
  return (
    <OpenViewer
      key={`${documentKind(document)}|${document.url}`}
      document={document}
      onClose={onClose}
      fetchFile={fetchFile}
    />
  );
}

function HeaderButton({
  label,
  onClick,
  active = false,
  disabled = false,
  children,
}: {
  label: string;
  onClick: () => void;
  active?: boolean;
  disabled?: boolean;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      disabled={disabled}
      aria-pressed={active || undefined}
      className={`rounded-lg p-2 transition-colors disabled:opacity-40 ${
        active ? 'bg-blue-600 text-white' : 'text-gray-300 hover:bg-gray-700 hover:text-white'
      }`}
    >
      {children}
    </button>
  );
}

function OpenViewer({
  document,
  onClose,
  fetchFile,
}: {
  document: ViewedDocument;
  onClose: () => void;
  fetchFile: StoredFileFetcher;
}) {
  const kind = documentKind(document);
  const { url, name } = document;

  // A cached file shows at once; otherwise the effect below fetches it.
  const [opened] = useState(() => DocumentBlobCache.get(url) ?? null);
  const [numPages, setNumPages] = useState(0);
  const [currentPage, setCurrentPage] = useState(1);
  const [zoom, setZoom] = useState(1);
  const [rotation, setRotation] = useState(0);
  const [fullscreen, setFullscreen] = useState(false);
  // A PDF stays loading until it reports its pages.
  const [loading, setLoading] = useState(() => !opened || kind === 'pdf');
  const [pageChanging, setPageChanging] = useState(false);
  const [pageVisible, setPageVisible] = useState(true);
  const [pendingPage, setPendingPage] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [progress, setProgress] = useState(0);
  const [downloading, setDownloading] = useState(false);
  const [downloaded, setDownloaded] = useState(false);
  // The shown file: its object address and the blob behind it.
  const [pdf, setPdf] = useState(() =>
    opened && kind === 'pdf' ? { url: opened.url, blob: opened.blob } : null,
  );
  const [image, setImage] = useState(() =>
    opened && kind === 'image' ? { url: opened.url, blob: opened.blob } : null,
  );
  const [pageSize, setPageSize] = useState<PageSize | null>(null);
  const [previousPageSize, setPreviousPageSize] = useState<PageSize | null>(null);
  const [view, setView] = useState<'single' | 'thumbnails'>('single');
  const [pageInput, setPageInput] = useState('');

  const downloadingRef = useRef(false);
  const timers = useRef<Set<ReturnType<typeof setTimeout>>>(new Set());
  const later = useCallback((fn: () => void, ms: number) => {
    const id = setTimeout(() => {
      timers.current.delete(id);
      fn();
    }, ms);
    timers.current.add(id);
  }, []);
  useEffect(() => {
    const pending = timers.current;
    return () => pending.forEach((id) => clearTimeout(id));
  }, []);

  useEffect(() => {
    if (opened) return;
    let cancelled = false;
    void (async () => {
      try {
        const answer = await fetchFile(url);
        if (!answer.ok) throw new Error(`HTTP ${answer.status}: ${answer.statusText}`);
        if (cancelled) return;
        setProgress(100);
        const type = kind === 'pdf' ? 'application/pdf' : answer.contentType || 'application/octet-stream';
        const blob = new Blob([answer.body], { type });
        const objectUrl = URL.createObjectURL(blob);
        DocumentBlobCache.set(url, blob, objectUrl);
        if (kind === 'pdf') {
          setPdf({ url: objectUrl, blob });
          return; // loading ends when the PDF reports its pages
        }
        if (kind === 'image') setImage({ url: objectUrl, blob });
        setLoading(false);
      } catch (failure) {
        if (cancelled) return;
        setError(`Erreur de téléchargement: ${failureText(failure)}`);
        setLoading(false);
      }
    })();
    return () => {
      cancelled = true;
    };
  }, [opened, url, kind, fetchFile]);

  const goToPage = useCallback(
    (n: number): boolean => {
      if (!Number.isInteger(n) || n < 1 || n > numPages || n === currentPage) return false;
      setPageVisible(false);
      setPageChanging(true);
      setPendingPage(n);
      setPreviousPageSize(pageSize);
      later(() => setCurrentPage(n), PAGE_CHANGE_DELAY_MS);
      return true;
    },
    [numPages, currentPage, pageSize, later],
  );

  const onPageRendered = useCallback((size: PageSize) => {
    setPageSize(size);
    setPreviousPageSize(size);
    requestAnimationFrame(() => {
      setPageChanging(false);
      setPendingPage(null);
      setPageVisible(true);
    });
  }, []);

  const openOutside = useCallback(() => void openExternally(url), [url]);

  const download = useCallback(async () => {
    if (downloadingRef.current) return;
    downloadingRef.current = true;
    setDownloading(true);
    setProgress(0);
    setDownloaded(false);
    try {
      let blob = DocumentBlobCache.get(url)?.blob ?? pdf?.blob ?? image?.blob ?? null;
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
      downloadingRef.current = false;
      setDownloading(false);
    }
  }, [url, name, pdf, image, later, fetchFile]);

  const zoomable = kind === 'pdf' || kind === 'image';

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isTypingTarget(event.target)) {
        // Escape in the page field is the field's, not a request to close the viewer.
        if (event.key === 'Escape') event.preventDefault();
        return;
      }
      const mod = event.ctrlKey || event.metaKey;
      const key = event.key;
      if (mod && (key === '0' || key.toLowerCase() === 'r' || key.toLowerCase() === 'f')) {
        event.preventDefault();
        if (key === '0') setZoom(1);
        else if (key.toLowerCase() === 'r') setRotation(rotate);
        else setFullscreen((on) => !on);
        return;
      }
      switch (key) {
        case 'ArrowLeft':
          if (kind === 'pdf') goToPage(currentPage - 1);
          break;
        case 'ArrowRight':
          if (kind === 'pdf') goToPage(currentPage + 1);
          break;
        case '+':
        case '=':
          setZoom(zoomIn);
          break;
        case '-':
          setZoom(zoomOut);
          break;
        case 'Home':
          if (kind === 'pdf' && numPages > 0) setCurrentPage(1);
          break;
        case 'End':
          if (kind === 'pdf' && numPages > 0) setCurrentPage(numPages);
          break;
        default:
      }
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [kind, currentPage, numPages, goToPage]);

  const submitPage = (event: FormEvent) => {
    event.preventDefault();
    const n = Number.parseInt(pageInput, 10);
    if (goToPage(n)) setView('single');
    setPageInput('');
  };

  const onThumbnailClick = (n: number) => {
    if (goToPage(n)) setView('single');
  };

  const cached = DocumentBlobCache.get(url) !== undefined;
  const KindIcon = kind === 'pdf' ? FileText : kind === 'image' ? ImageIcon : File;
  const percent = `${Math.round(zoom * 100)}%`;

  const zoomControls = (
    <>
      <HeaderButton label="Zoom arrière (-)" onClick={() => setZoom(zoomOut)}>
        <ZoomOut className="h-5 w-5" aria-hidden="true" />
      </HeaderButton>
      <span className="min-w-[3.5rem] text-center text-sm text-gray-300" data-testid="zoom-level">
        {percent}
      </span>
      <HeaderButton label="Zoom avant (+)" onClick={() => setZoom(zoomIn)}>
        <ZoomIn className="h-5 w-5" aria-hidden="true" />
      </HeaderButton>
      <HeaderButton label="Rotation (Ctrl+R)" onClick={() => setRotation(rotate)}>
        <RotateCw className="h-5 w-5" aria-hidden="true" />
      </HeaderButton>
    </>
  );

  let body: ReactNode;
  if (error) {
    body = (
      <div className="flex h-full flex-col items-center justify-center gap-4 text-center text-gray-300">
        <AlertCircle className="h-12 w-12 text-red-400" aria-hidden="true" />
        <p role="alert">{error}</p>
        <button
          type="button"
          onClick={openOutside}
          className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
        >
          <ExternalLink className="h-4 w-4" aria-hidden="true" />
          Ouvrir dans le navigateur
        </button>
      </div>
    );
  } else {
    const spinner = (
      <div className="flex h-full flex-col items-center justify-center gap-3 text-gray-300">
        <Loader2 className="h-10 w-10 animate-spin text-blue-400" aria-hidden="true" />
        <p>Chargement du document...</p>
        {progress > 0 && <p className="text-sm">{`${progress}%`}</p>}
      </div>
    );
    if (kind === 'pdf' && pdf) {
      body = (
        <>
          {loading && spinner}
          <div className={loading ? 'hidden' : 'flex min-h-full justify-center'}>
            <Suspense fallback={spinner}>
              <PdfPages
                file={pdf.blob}
                view={view}
                numPages={numPages}
                currentPage={currentPage}
                zoom={zoom}
                rotation={rotation}
                pageChanging={pageChanging}
                pageVisible={pageVisible}
                pendingPage={pendingPage}
                pageSize={pageSize}
                previousPageSize={previousPageSize}
                onLoadSuccess={(pages) => {
                  setNumPages(pages);
                  setLoading(false);
                  setError(null);
                }}
                onLoadError={() => {
                  setError('Impossible de charger le document PDF');
                  setLoading(false);
                }}
                onPageRendered={onPageRendered}
                onThumbnailClick={onThumbnailClick}
              />
            </Suspense>
          </div>
        </>
      );
    } else if (loading) {
      body = spinner;
    } else if (kind === 'image' && image) {
      body = (
        <div className="flex h-full items-center justify-center overflow-auto">
          <img
            src={image.url}
            alt={name}
            onError={() => setError("Impossible de charger l'image")}
            className="max-h-full max-w-full object-contain transition-transform duration-200"
            style={{ transform: `scale(${zoom}) rotate(${rotation}deg)` }}
          />
        </div>
      );
    } else {
      body = (
        <div className="flex h-full flex-col items-center justify-center gap-4 text-center text-gray-300">
          <File className="h-16 w-16 text-gray-500" aria-hidden="true" />
          <p className="text-lg">Aperçu non disponible pour ce type de fichier</p>
          <p className="text-sm text-gray-400">{document.mimeType || 'Type inconnu'}</p>
          <div className="flex gap-3">
            <button
              type="button"
              onClick={() => void download()}
              className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
            >
              <Download className="h-4 w-4" aria-hidden="true" />
              Télécharger
            </button>
            <button
              type="button"
              onClick={openOutside}
              className="inline-flex items-center gap-2 rounded-lg border border-gray-600 px-4 py-2 text-sm font-medium text-gray-200 hover:bg-gray-700"
            >
              <ExternalLink className="h-4 w-4" aria-hidden="true" />
              Ouvrir externalement
            </button>
          </div>
        </div>
      );
    }
  }

  const showPdfFooter = kind === 'pdf' && view === 'single' && numPages > 0 && !error;
  const showImageFooter = kind === 'image' && image && !loading && !error;

  // Above the dialog that opened it; the viewer's own "Fermer (Échap)" closes it.
  return (
    <Modal
      isOpen
      onClose={onClose}
      ariaLabel={name}
      showCloseButton={false}
      noPadding
      layerClassName="z-[60]"
      backdropClassName="bg-black/80 backdrop-blur-sm"
      panelClassName={`flex flex-col overflow-hidden bg-gray-900 shadow-2xl ${
        fullscreen
          ? 'h-full w-full'
          : 'h-[calc(100%-2rem)] w-[calc(100%-2rem)] rounded-xl sm:h-[calc(100%-4rem)] sm:w-[calc(100%-4rem)] lg:h-[calc(100%-6rem)] lg:w-[calc(100%-6rem)]'
      }`}
    >
      <header className="flex flex-wrap items-center gap-2 border-b border-gray-700 px-4 py-3">
        <KindIcon className="h-5 w-5 shrink-0 text-blue-400" aria-hidden="true" />
        <h2 className="min-w-0 flex-1 truncate font-medium text-white">{name}</h2>
        {cached && (
          <span className="rounded-full bg-green-900/50 px-2 py-0.5 text-xs font-medium text-green-300">
            En cache
          </span>
        )}
        {zoomable && zoomControls}
        {kind === 'pdf' && numPages > 1 && (
          <HeaderButton
            label="Vue miniatures"
            active={view === 'thumbnails'}
            onClick={() => setView((v) => (v === 'single' ? 'thumbnails' : 'single'))}
          >
            <Grid3x3 className="h-5 w-5" aria-hidden="true" />
          </HeaderButton>
        )}
        <HeaderButton label="Télécharger" onClick={() => void download()}>
          {downloading ? (
            <Loader2 className="h-5 w-5 animate-spin" aria-hidden="true" />
          ) : downloaded ? (
            <Check className="h-5 w-5 text-green-400" aria-hidden="true" data-testid="downloaded-mark" />
          ) : (
            <Download className="h-5 w-5" aria-hidden="true" />
          )}
        </HeaderButton>
        <HeaderButton label="Ouvrir dans le navigateur" onClick={openOutside}>
          <ExternalLink className="h-5 w-5" aria-hidden="true" />
        </HeaderButton>
        <HeaderButton
          label={fullscreen ? 'Réduire' : 'Plein écran (Ctrl+F)'}
          onClick={() => setFullscreen((on) => !on)}
        >
          {fullscreen ? (
            <Minimize2 className="h-5 w-5" aria-hidden="true" />
          ) : (
            <Maximize2 className="h-5 w-5" aria-hidden="true" />
          )}
        </HeaderButton>
        <HeaderButton label="Fermer (Échap)" onClick={onClose}>
          <X className="h-5 w-5" aria-hidden="true" />
        </HeaderButton>
      </header>

      <div className="premium-scrollbar min-h-0 flex-1 overflow-auto p-4">{body}</div>

      {showPdfFooter && (
        <footer className="flex flex-wrap items-center justify-center gap-3 border-t border-gray-700 px-4 py-3 text-sm text-gray-300">
          <HeaderButton
            label="Page précédente (←)"
            onClick={() => goToPage(currentPage - 1)}
            disabled={currentPage <= 1}
          >
            <ChevronLeft className="h-5 w-5" aria-hidden="true" />
          </HeaderButton>
          <form onSubmit={submitPage} className="flex items-center gap-2">
            <label htmlFor="document-viewer-page">Page</label>
            <input
              id="document-viewer-page"
              type="text"
              inputMode="numeric"
              value={pageInput || String(currentPage)}
              onFocus={() => setPageInput(String(currentPage))}
              onBlur={() => setPageInput('')}
              onChange={(event) => setPageInput(event.target.value)}
              className="w-14 rounded border border-gray-600 bg-gray-800 px-2 py-1 text-center text-white"
            />
            <span>{`sur ${numPages}`}</span>
          </form>
          <HeaderButton
            label="Page suivante (→)"
            onClick={() => goToPage(currentPage + 1)}
            disabled={currentPage >= numPages}
          >
            <ChevronRight className="h-5 w-5" aria-hidden="true" />
          </HeaderButton>
          <span className="ml-6 hidden gap-4 text-xs text-gray-500 lg:flex">
            <span>←→ navigation</span>
            <span>+/- zoom</span>
            <span>Échap fermer</span>
          </span>
        </footer>
      )}
      {showImageFooter && (
        <footer className="flex items-center justify-center gap-2 border-t border-gray-700 px-4 py-3">
          {zoomControls}
          <button
            type="button"
            title="Réinitialiser (Ctrl+0)"
            onClick={() => setZoom(1)}
            className="rounded-lg px-3 py-2 text-sm text-gray-300 hover:bg-gray-700 hover:text-white"
          >
            Réinitialiser
          </button>
        </footer>
      )}
    </Modal>
  );
}
