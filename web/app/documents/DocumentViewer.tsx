import {
  Check,
  Download,
  ExternalLink,
  File,
  FileText,
  Grid3x3,
  Image as ImageIcon,
  Loader2,
  Maximize2,
  Minimize2,
  X,
} from 'lucide-react';
import { useCallback, useEffect, useReducer } from 'react';
import { Modal } from '../components/Modal';
import { DocumentBlobCache, documentKind } from './documentBlobCache';
import { fetchStoredFile, openExternally, type StoredFileFetcher } from './storedFile';
import type { PageSize } from './viewer/PdfPages';
import { useLater } from './viewer/useLater';
import { useDocumentDownload, useStoredDocument } from './viewer/useStoredDocument';
import { ViewerBody } from './viewer/ViewerBody';
import { HeaderButton, PdfFooter, ZoomControls } from './viewer/ViewerControls';
import { canTurnTo, INITIAL_VIEWER_STATE, viewerReducer } from './viewer/viewerState';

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

const PAGE_CHANGE_DELAY_MS = 50;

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

function OpenViewer({
  document,
  onClose,
  fetchFile,
}: {
  document: ViewedDocument;
  onClose: () => void;
  fetchFile: StoredFileFetcher;
}) {
  const { url, name } = document;
  const load = useStoredDocument(document, fetchFile);
  const { kind, loading, error, file } = load;
  const { download, downloading, downloaded } = useDocumentDownload(
    document,
    file,
    fetchFile,
    load.resetProgress,
  );
  const [state, dispatch] = useReducer(viewerReducer, INITIAL_VIEWER_STATE);
  const { numPages, currentPage, zoom, fullscreen, view } = state;
  const later = useLater();

  const goToPage = useCallback(
    (n: number): boolean => {
      if (!canTurnTo({ numPages, currentPage }, n)) return false;
      dispatch({ type: 'turnStarted', page: n });
      later(() => dispatch({ type: 'pageSet', page: n }), PAGE_CHANGE_DELAY_MS);
      return true;
    },
    [numPages, currentPage, later],
  );
  // From the page field or a thumbnail: the page turned to is shown alone.
  const showPage = (n: number): boolean => {
    const turned = goToPage(n);
    if (turned) dispatch({ type: 'singleShown' });
    return turned;
  };

  const onPageRendered = useCallback((size: PageSize) => {
    dispatch({ type: 'pageRendered', size });
    requestAnimationFrame(() => dispatch({ type: 'pageShown' }));
  }, []);

  const openOutside = useCallback(() => void openExternally(url), [url]);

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
        if (key === '0') dispatch({ type: 'zoomReset' });
        else if (key.toLowerCase() === 'r') dispatch({ type: 'rotated' });
        else dispatch({ type: 'fullscreenToggled' });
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
          dispatch({ type: 'zoomedIn' });
          break;
        case '-':
          dispatch({ type: 'zoomedOut' });
          break;
        case 'Home':
          if (kind === 'pdf' && numPages > 0) dispatch({ type: 'pageSet', page: 1 });
          break;
        case 'End':
          if (kind === 'pdf' && numPages > 0) dispatch({ type: 'pageSet', page: numPages });
          break;
        default:
      }
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [kind, currentPage, numPages, goToPage]);

  const cached = DocumentBlobCache.get(url) !== undefined;
  const KindIcon = kind === 'pdf' ? FileText : kind === 'image' ? ImageIcon : File;
  const zoomable = kind === 'pdf' || kind === 'image';
  const showPdfFooter = kind === 'pdf' && view === 'single' && numPages > 0 && !error;
  const showImageFooter = kind === 'image' && file && !loading && !error;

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
        {zoomable && <ZoomControls zoom={zoom} dispatch={dispatch} />}
        {kind === 'pdf' && numPages > 1 && (
          <HeaderButton
            label="Vue miniatures"
            active={view === 'thumbnails'}
            onClick={() => dispatch({ type: 'viewToggled' })}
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
          onClick={() => dispatch({ type: 'fullscreenToggled' })}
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

      <div className="premium-scrollbar min-h-0 flex-1 overflow-auto p-4">
        <ViewerBody
          kind={kind}
          name={name}
          mimeType={document.mimeType}
          loading={loading}
          error={error}
          progress={load.progress}
          file={file}
          view={state}
          dispatch={dispatch}
          onPdfLoaded={load.pdfLoaded}
          onFailure={load.fail}
          onPageRendered={onPageRendered}
          onThumbnailClick={showPage}
          onDownload={() => void download()}
          onOpenOutside={openOutside}
        />
      </div>

      {showPdfFooter && <PdfFooter currentPage={currentPage} numPages={numPages} turnTo={showPage} />}
      {showImageFooter && (
        <footer className="flex items-center justify-center gap-2 border-t border-gray-700 px-4 py-3">
          <ZoomControls zoom={zoom} dispatch={dispatch} />
          <button
            type="button"
            title="Réinitialiser (Ctrl+0)"
            onClick={() => dispatch({ type: 'zoomReset' })}
            className="rounded-lg px-3 py-2 text-sm text-gray-300 hover:bg-gray-700 hover:text-white"
          >
            Réinitialiser
          </button>
        </footer>
      )}
    </Modal>
  );
}
