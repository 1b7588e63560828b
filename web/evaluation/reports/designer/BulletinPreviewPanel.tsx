import {
  AlertTriangle,
  Download,
  Eye,
  Loader2,
  Maximize2,
  RotateCcw,
  X,
  ZoomIn,
  ZoomOut,
} from 'lucide-react';
import { useEffect } from 'react';
import { Modal } from '../../../app/components/Modal';
import type { BulletinPdfPreview } from './useBulletinPdfPreview';
import { stepZoom, ZOOM_MAX, ZOOM_MIN, type PreviewPageState } from './usePreviewFrames';
import { saveBlob } from '../../../app/files/download';

/** The preview is of sample pupils, never of the school's own. */
export const SAMPLE_NOTICE = "Aperçu avec des données d'exemple";

export const NO_PREVIEW_HINT = "Sélectionnez un design officiel RDC pour voir l'aperçu PDF";

interface PanelProps {
  templateName: string | null;
  preview: BulletinPdfPreview;
  frameSrc: string | null;
  onFrameLoad: () => void;
  onOpenFullscreen: () => void;
}

/** The live PDF beside the editor's form. */
export function BulletinPreviewPanel({
  templateName,
  preview,
  frameSrc,
  onFrameLoad,
  onOpenFullscreen,
}: PanelProps) {
  const { pdfBase64, isLoading, error } = preview;
  const showPage = templateName !== null && (pdfBase64 !== null || frameSrc !== null || isLoading);
  const showError = templateName !== null && !showPage && error !== null;

  return (
    <section className="flex h-full flex-col" aria-label="Aperçu du bulletin">
      <div className="flex items-center justify-between border-b border-gray-200 bg-white px-4 py-3 dark:border-gray-800 dark:bg-gray-900">
        <div className="flex items-center gap-3">
          <h3 className="text-sm font-semibold text-gray-900 dark:text-white">
            Aperçu en direct (Plein écran)
          </h3>
          <span className="flex items-center gap-1.5 text-xs text-gray-500">
            <span className="h-2 w-2 animate-pulse rounded-full bg-green-500" aria-hidden="true" />
            Mise à jour automatique
          </span>
          <span
            data-testid="sample-notice"
            className="rounded-full bg-amber-100 px-2 py-0.5 text-xs font-medium text-amber-900 dark:bg-amber-900/40 dark:text-amber-100"
          >
            {SAMPLE_NOTICE}
          </span>
        </div>
        <button
          type="button"
          onClick={() => pdfBase64 && onOpenFullscreen()}
          disabled={!pdfBase64}
          className="flex items-center gap-1.5 rounded-lg border border-gray-300 px-3 py-1.5 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50 dark:border-gray-700 dark:text-gray-200 dark:hover:bg-gray-800"
        >
          <Maximize2 className="h-4 w-4" aria-hidden="true" />
          Plein écran
        </button>
      </div>
      {/* Scrolled from the keyboard too, before any page is drawn in it. */}
      <div
        role="region"
        aria-label="Aperçu bulletin PDF"
        tabIndex={0}
        className="flex-1 overflow-auto bg-gray-100 p-6 dark:bg-gray-950"
      >
        <div className="mx-auto w-fit bg-white shadow-lg">
          {showPage ? (
            <div className="relative" style={{ width: '210mm', height: '297mm' }} data-testid="preview-page">
              {frameSrc && (
                <iframe
                  title="Aperçu bulletin PDF"
                  src={frameSrc}
                  onLoad={onFrameLoad}
                  className="h-full w-full border-0"
                />
              )}
              {isLoading && (
                <div className="absolute inset-0 flex flex-col items-center justify-center gap-3 bg-white/70 text-gray-700">
                  <Loader2 className="h-8 w-8 animate-spin text-blue-600" aria-hidden="true" />
                  <span className="text-sm font-medium">Compilation du bulletin...</span>
                </div>
              )}
            </div>
          ) : showError ? (
            <div
              className="flex flex-col items-center gap-3 p-10 text-center"
              style={{ width: '210mm', minHeight: '297mm' }}
              role="alert"
            >
              <AlertTriangle className="h-10 w-10 text-red-500" aria-hidden="true" />
              <p className="font-semibold text-red-700">
                Échec de la compilation du bulletin par le moteur de composition
              </p>
              <pre className="max-w-full whitespace-pre-wrap break-words text-left font-mono text-xs text-red-600">
                {error}
              </pre>
            </div>
          ) : (
            <div
              className="flex items-start justify-center px-10 pt-32 text-center text-sm text-gray-500"
              style={{ width: '210mm', height: '297mm' }}
            >
              {NO_PREVIEW_HINT}
            </div>
          )}
        </div>
      </div>
    </section>
  );
}

/** Hands the PDF to the web view's download under the given name. */
export function downloadPdf(pdfBase64: string, formName: string): void {
  const binary = atob(pdfBase64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  saveBlob(new Blob([bytes], { type: 'application/pdf' }), specimenFileName(formName));
}

/** A sample report card's file says in its name that it is a specimen (plain letters: any file system keeps them). */
export function specimenFileName(formName: string): string {
  return `${formName.trim() || 'bulletin'}-SPECIMEN.pdf`;
}

interface FullscreenProps {
  page: PreviewPageState;
  preview: BulletinPdfPreview;
  frameSrc: string | null;
  onFrameLoad: () => void;
  formName: string;
}

/** The preview over the whole window, with zoom and download. */
export function BulletinFullscreenView({ page, preview, frameSrc, onFrameLoad, formName }: FullscreenProps) {
  const { isFullscreen, setFullscreen, zoomPercent, setZoomPercent } = page;
  const { pdfBase64, isLoading, error } = preview;

  useEffect(() => {
    if (!isFullscreen) return;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      setZoomPercent((z) => stepZoom(z, event.deltaY > 0 ? -1 : 1));
    };
    window.addEventListener('wheel', onWheel, { passive: false });
    return () => {
      window.removeEventListener('wheel', onWheel);
    };
  }, [isFullscreen, setZoomPercent]);

  const showPage = pdfBase64 !== null || frameSrc !== null || isLoading;
  const scale = zoomPercent / 100;
  const iconButton =
    'rounded-lg p-2 text-white hover:bg-white/10 disabled:cursor-not-allowed disabled:opacity-40 disabled:hover:bg-transparent';

  return (
    <Modal
      isOpen={isFullscreen}
      onClose={() => setFullscreen(false)}
      ariaLabel="Aperçu plein écran"
      showCloseButton={false}
      noPadding
      panelClassName="flex h-screen w-screen flex-col bg-black/95"
    >
      <div className="flex items-center justify-between gap-4 border-b border-white/10 px-6 py-3 text-white">
        <div className="flex min-w-0 items-center gap-2">
          <Eye className="h-5 w-5 shrink-0" aria-hidden="true" />
          <h2 className="truncate text-base font-semibold">
            Aperçu du bulletin - {formName || 'Nouveau modèle'}
          </h2>
          <span className="shrink-0 rounded-full bg-amber-400/20 px-2 py-0.5 text-xs text-amber-100">
            {SAMPLE_NOTICE}
          </span>
        </div>
        <div className="flex items-center gap-2">
          <div className="flex items-center gap-1 rounded-lg bg-white/10 px-1">
            <button
              type="button"
              title="Dézoomer"
              aria-label="Dézoomer"
              className={iconButton}
              disabled={zoomPercent <= ZOOM_MIN}
              onClick={() => setZoomPercent((z) => stepZoom(z, -1))}
            >
              <ZoomOut className="h-4 w-4" aria-hidden="true" />
            </button>
            <span className="w-14 text-center text-sm tabular-nums" data-testid="zoom-value">
              {zoomPercent}%
            </span>
            <button
              type="button"
              title="Zoomer"
              aria-label="Zoomer"
              className={iconButton}
              disabled={zoomPercent >= ZOOM_MAX}
              onClick={() => setZoomPercent((z) => stepZoom(z, 1))}
            >
              <ZoomIn className="h-4 w-4" aria-hidden="true" />
            </button>
          </div>
          <button
            type="button"
            title="Réinitialiser le zoom"
            className="flex items-center gap-1 rounded-lg px-3 py-2 text-sm text-white hover:bg-white/10"
            onClick={() => setZoomPercent(100)}
          >
            <RotateCcw className="h-4 w-4" aria-hidden="true" />
            100%
          </button>
          <button
            type="button"
            disabled={!pdfBase64}
            onClick={() => pdfBase64 && downloadPdf(pdfBase64, formName)}
            className="flex items-center gap-1.5 rounded-lg bg-blue-600 px-3 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            <Download className="h-4 w-4" aria-hidden="true" />
            Télécharger PDF
          </button>
          <button
            type="button"
            title="Fermer"
            aria-label="Fermer"
            className={iconButton}
            onClick={() => setFullscreen(false)}
          >
            <X className="h-5 w-5" aria-hidden="true" />
          </button>
        </div>
      </div>
      <div role="region" aria-label="Aperçu bulletin PDF" tabIndex={0} className="flex-1 overflow-auto py-6">
        <div className="flex justify-center">
          {showPage ? (
            <div
              className="relative bg-white shadow-2xl"
              data-testid="fullscreen-page"
              style={{
                width: '210mm',
                height: '297mm',
                ...(zoomPercent === 100
                  ? {}
                  : {
                      transform: `scale(${scale})`,
                      transformOrigin: 'top center',
                      transition: 'transform 0.15s ease-out',
                    }),
              }}
            >
              {frameSrc && (
                <iframe
                  title="Aperçu bulletin PDF — plein écran"
                  src={frameSrc}
                  onLoad={onFrameLoad}
                  className="h-full w-full border-0"
                />
              )}
              {isLoading && (
                <div className="absolute inset-0 flex flex-col items-center justify-center gap-3 bg-black/50 text-white">
                  <Loader2 className="h-8 w-8 animate-spin" aria-hidden="true" />
                  <span className="text-sm font-medium">Compilation du bulletin...</span>
                </div>
              )}
            </div>
          ) : error !== null ? (
            <div className="max-w-3xl rounded-lg bg-white/5 p-8 text-white" role="alert">
              <p className="mb-3 font-semibold text-red-400">Erreur de compilation</p>
              <pre className="whitespace-pre-wrap break-words font-mono text-xs text-red-200">{error}</pre>
            </div>
          ) : (
            <p className="mt-20 text-sm text-white/70">Aucun aperçu disponible</p>
          )}
        </div>
      </div>
      <div className="flex items-center justify-center gap-3 border-t border-white/10 py-2 text-xs text-white/60">
        <span>Ctrl + Molette pour zoomer</span>
        <span aria-hidden="true">•</span>
        <span>Défilez pour voir tout le bulletin</span>
        <span aria-hidden="true">•</span>
        <span>Échap pour fermer</span>
      </div>
    </Modal>
  );
}
