import { AlertCircle, Download, ExternalLink, File, Loader2 } from 'lucide-react';
import { lazy, Suspense, type Dispatch } from 'react';
import type { DocumentKind } from '../documentBlobCache';
import type { PageSize } from './PdfPages';
import type { ShownFile } from './useStoredDocument';
import type { ViewerAction, ViewerState } from './viewerState';

const PdfPages = lazy(() => import('./PdfPages'));

export interface ViewerBodyProps {
  kind: DocumentKind;
  name: string;
  mimeType?: string | null;
  loading: boolean;
  error: string | null;
  progress: number;
  file: ShownFile | null;
  view: ViewerState;
  dispatch: Dispatch<ViewerAction>;
  onPdfLoaded: () => void;
  onFailure: (message: string) => void;
  onPageRendered: (size: PageSize) => void;
  onThumbnailClick: (page: number) => void;
  onDownload: () => void;
  onOpenOutside: () => void;
}

const actionButton =
  'inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700';

/** The failure, the spinner, the PDF's pages, the image, or what to do with another kind. */
export function ViewerBody(props: ViewerBodyProps) {
  const { kind, name, loading, error, progress, file, view, dispatch } = props;
  if (error) {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-4 text-center text-gray-300">
        <AlertCircle className="h-12 w-12 text-red-400" aria-hidden="true" />
        <p role="alert">{error}</p>
        <button type="button" onClick={props.onOpenOutside} className={actionButton}>
          <ExternalLink className="h-4 w-4" aria-hidden="true" />
          Ouvrir dans le navigateur
        </button>
      </div>
    );
  }
  const spinner = (
    <div className="flex h-full flex-col items-center justify-center gap-3 text-gray-300">
      <Loader2 className="h-10 w-10 animate-spin text-blue-400" aria-hidden="true" />
      <p>Chargement du document...</p>
      {progress > 0 && <p className="text-sm">{`${progress}%`}</p>}
    </div>
  );
  if (kind === 'pdf' && file) {
    return (
      <>
        {loading && spinner}
        <div className={loading ? 'hidden' : 'flex min-h-full justify-center'}>
          <Suspense fallback={spinner}>
            <PdfPages
              file={file.blob}
              view={view.view}
              numPages={view.numPages}
              currentPage={view.currentPage}
              zoom={view.zoom}
              rotation={view.rotation}
              pageChanging={view.pageChanging}
              pageVisible={view.pageVisible}
              pendingPage={view.pendingPage}
              pageSize={view.pageSize}
              previousPageSize={view.previousPageSize}
              onLoadSuccess={(pages) => {
                dispatch({ type: 'pagesCounted', numPages: pages });
                props.onPdfLoaded();
              }}
              onLoadError={() => props.onFailure('Impossible de charger le document PDF')}
              onPageRendered={props.onPageRendered}
              onThumbnailClick={props.onThumbnailClick}
            />
          </Suspense>
        </div>
      </>
    );
  }
  if (loading) return spinner;
  if (kind === 'image' && file) {
    return (
      <div className="flex h-full items-center justify-center overflow-auto">
        <img
          src={file.url}
          alt={name}
          onError={() => props.onFailure("Impossible de charger l'image")}
          className="max-h-full max-w-full object-contain transition-transform duration-200"
          style={{ transform: `scale(${view.zoom}) rotate(${view.rotation}deg)` }}
        />
      </div>
    );
  }
  return (
    <div className="flex h-full flex-col items-center justify-center gap-4 text-center text-gray-300">
      <File className="h-16 w-16 text-gray-500" aria-hidden="true" />
      <p className="text-lg">Aperçu non disponible pour ce type de fichier</p>
      <p className="text-sm text-gray-400">{props.mimeType || 'Type inconnu'}</p>
      <div className="flex gap-3">
        <button type="button" onClick={props.onDownload} className={actionButton}>
          <Download className="h-4 w-4" aria-hidden="true" />
          Télécharger
        </button>
        <button
          type="button"
          onClick={props.onOpenOutside}
          className="inline-flex items-center gap-2 rounded-lg border border-gray-600 px-4 py-2 text-sm font-medium text-gray-200 hover:bg-gray-700"
        >
          <ExternalLink className="h-4 w-4" aria-hidden="true" />
          Ouvrir externalement
        </button>
      </div>
    </div>
  );
}
