import { ChevronLeft, ChevronRight, RotateCw, ZoomIn, ZoomOut } from 'lucide-react';
import { useState, type Dispatch, type FormEvent, type ReactNode } from 'react';
import type { ViewerAction } from './viewerState';

export function HeaderButton({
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

export function ZoomControls({ zoom, dispatch }: { zoom: number; dispatch: Dispatch<ViewerAction> }) {
  return (
    <>
      <HeaderButton label="Zoom arrière (-)" onClick={() => dispatch({ type: 'zoomedOut' })}>
        <ZoomOut className="h-5 w-5" aria-hidden="true" />
      </HeaderButton>
      <span className="min-w-[3.5rem] text-center text-sm text-gray-300" data-testid="zoom-level">
        {`${Math.round(zoom * 100)}%`}
      </span>
      <HeaderButton label="Zoom avant (+)" onClick={() => dispatch({ type: 'zoomedIn' })}>
        <ZoomIn className="h-5 w-5" aria-hidden="true" />
      </HeaderButton>
      <HeaderButton label="Rotation (Ctrl+R)" onClick={() => dispatch({ type: 'rotated' })}>
        <RotateCw className="h-5 w-5" aria-hidden="true" />
      </HeaderButton>
    </>
  );
}

/** Previous, next and a page field; `turnTo` answers whether the page turned. */
export function PdfFooter({
  currentPage,
  numPages,
  turnTo,
}: {
  currentPage: number;
  numPages: number;
  turnTo: (page: number) => boolean;
}) {
  const [pageInput, setPageInput] = useState('');
  const submitPage = (event: FormEvent) => {
    event.preventDefault();
    turnTo(Number.parseInt(pageInput, 10));
    setPageInput('');
  };
  return (
    <footer className="flex flex-wrap items-center justify-center gap-3 border-t border-gray-700 px-4 py-3 text-sm text-gray-300">
      <HeaderButton
        label="Page précédente (←)"
        onClick={() => turnTo(currentPage - 1)}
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
        onClick={() => turnTo(currentPage + 1)}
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
  );
}
