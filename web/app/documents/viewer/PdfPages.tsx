import workerSrc from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import { Loader2 } from 'lucide-react';
import { Document, Page, pdfjs } from 'react-pdf';

// The worker is emitted with the web assets, so it loads from the page's own
// origin under the window's security policy.
pdfjs.GlobalWorkerOptions.workerSrc = workerSrc;

export interface PageSize {
  width: number;
  height: number;
}

export interface PdfPagesProps {
  /** The PDF's bytes; read from memory, so no connection to an object address is made. */
  file: Blob;
  view: 'single' | 'thumbnails';
  numPages: number;
  currentPage: number;
  zoom: number;
  rotation: number;
  pageChanging: boolean;
  pageVisible: boolean;
  pendingPage: number | null;
  pageSize: PageSize | null;
  previousPageSize: PageSize | null;
  onLoadSuccess: (numPages: number) => void;
  onLoadError: () => void;
  onPageRendered: (size: PageSize) => void;
  onThumbnailClick: (page: number) => void;
}

export default function PdfPages(props: PdfPagesProps) {
  const { file, view, numPages, currentPage, zoom, rotation, pageSize, previousPageSize } = props;
  const pages = Array.from({ length: numPages }, (_, i) => i + 1);

  return (
    <Document
      file={file}
      onLoadSuccess={(pdf) => props.onLoadSuccess(pdf.numPages)}
      onLoadError={props.onLoadError}
      loading={null}
      error={null}
      noData={null}
    >
      {numPages > 0 && view === 'single' && (
        <div
          className="relative mx-auto"
          style={pageSize ? { minWidth: pageSize.width, minHeight: pageSize.height } : undefined}
        >
          <div
            className={`transition-opacity duration-150 ${props.pageVisible ? 'opacity-100' : 'opacity-0'}`}
          >
            <Page
              key={currentPage}
              pageNumber={currentPage}
              scale={zoom}
              rotate={rotation}
              renderTextLayer={false}
              renderAnnotationLayer={false}
              loading={null}
              onRenderSuccess={(page) => props.onPageRendered({ width: page.width, height: page.height })}
              className="shadow-2xl"
            />
          </div>
          {props.pageChanging && (
            <div
              className="absolute inset-0 flex items-center justify-center gap-2 bg-gray-800 text-gray-300"
              style={
                previousPageSize
                  ? { width: previousPageSize.width, height: previousPageSize.height }
                  : undefined
              }
            >
              <Loader2 className="h-6 w-6 animate-spin" aria-hidden="true" />
              <span>{`Page ${props.pendingPage ?? currentPage}...`}</span>
            </div>
          )}
        </div>
      )}
      {numPages > 0 && view === 'thumbnails' && (
        <div className="grid grid-cols-3 gap-4 md:grid-cols-4 xl:grid-cols-6">
          {pages.map((n) => (
            <button
              key={n}
              type="button"
              onClick={() => props.onThumbnailClick(n)}
              aria-current={n === currentPage ? 'page' : undefined}
              className={`flex flex-col items-center gap-2 rounded-lg bg-gray-800 p-2 hover:bg-gray-700 ${
                n === currentPage ? 'ring-2 ring-blue-500' : ''
              }`}
            >
              <Page
                pageNumber={n}
                width={150}
                renderTextLayer={false}
                renderAnnotationLayer={false}
                loading={null}
              />
              <span className="text-xs text-gray-300">{`Page ${n}`}</span>
            </button>
          ))}
        </div>
      )}
    </Document>
  );
}
