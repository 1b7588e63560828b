import { useCallback, useEffect, useRef, useState } from 'react';
import { holdFrameUrl } from './useBulletinPdfPreview';

export const ZOOM_MIN = 50;
export const ZOOM_MAX = 200;
export const ZOOM_STEP = 10;

/** Zoom in whole percentage points, so that ten steps land exactly on the bounds. */
export function stepZoom(percent: number, direction: 1 | -1): number {
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, percent + direction * ZOOM_STEP));
}

/**
 * What the page keeps about the preview for its whole life: the last frame of
 * each template (so that a template already rendered shows at once while the
 * next one compiles), the frame on show, and the full-screen view's zoom.
 */
export interface PreviewPageState {
  frameCache: React.RefObject<Map<string, string>>;
  /** Files a template's last page in the cache, holding its URL while it is there. */
  rememberFrame: (templateName: string, src: string) => void;
  shownFrame: string | null;
  setShownFrame: (src: string | null) => void;
  zoomPercent: number;
  setZoomPercent: React.Dispatch<React.SetStateAction<number>>;
  isFullscreen: boolean;
  setFullscreen: (open: boolean) => void;
}

export function usePreviewPageState(): PreviewPageState {
  const frameCache = useRef(new Map<string, string>());
  const [shownFrame, setShownFrame] = useState<string | null>(null);
  const [zoomPercent, setZoomPercent] = useState(100);
  const [isFullscreen, setFullscreen] = useState(false);
  useEffect(() => holdFrameUrl(shownFrame), [shownFrame]);
  // The last page of each template stays held while it is remembered, to be shown again at once.
  const cacheHolds = useRef(new Map<string, () => void>());
  const rememberFrame = useCallback((templateName: string, src: string) => {
    if (frameCache.current.get(templateName) === src) return;
    const release = holdFrameUrl(src);
    cacheHolds.current.get(templateName)?.();
    cacheHolds.current.set(templateName, release);
    frameCache.current.set(templateName, src);
  }, []);
  useEffect(() => {
    const holds = cacheHolds.current;
    return () => {
      for (const release of holds.values()) release();
      holds.clear();
    };
  }, []);
  return {
    frameCache,
    rememberFrame,
    shownFrame,
    setShownFrame,
    zoomPercent,
    setZoomPercent,
    isFullscreen,
    setFullscreen,
  };
}

/**
 * Follows the design's template name and the PDF held by the preview request:
 * remembers each new page under its template, switches the shown frame when
 * the template changes, and gives the frame's source.
 */
export function useFollowPreviewFrames(
  page: PreviewPageState,
  designTemplateName: string | null,
  iframeSrc: string | null,
): { frameSrc: string | null; onFrameLoad: () => void } {
  const { frameCache, setShownFrame, rememberFrame } = page;

  const nameRef = useRef(designTemplateName);
  useEffect(() => {
    nameRef.current = designTemplateName;
  }, [designTemplateName]);

  // Only a new page is remembered: right after a change of template the page
  // still held belongs to the former one and must not be filed under the new.
  useEffect(() => {
    if (iframeSrc && nameRef.current) rememberFrame(nameRef.current, iframeSrc);
  }, [rememberFrame, iframeSrc]);

  useEffect(() => {
    // Without a template the frame on show stays as it was.
    if (designTemplateName) setShownFrame(frameCache.current.get(designTemplateName) ?? null);
  }, [frameCache, designTemplateName, setShownFrame]);

  const onFrameLoad = useCallback(() => {
    if (iframeSrc) setShownFrame(iframeSrc);
  }, [iframeSrc, setShownFrame]);

  return { frameSrc: iframeSrc ?? page.shownFrame, onFrameLoad };
}
