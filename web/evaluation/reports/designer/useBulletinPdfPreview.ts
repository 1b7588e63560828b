import { useEffect, useMemo, useRef, useState } from 'react';
import { isNativeBridgePresent } from '../../../app/native/invoke';
import { previewBulletinPdf } from './previewData';

export interface BulletinPdfPreview {
  pdfBase64: string | null;
  isLoading: boolean;
  iframeSrc: string | null;
  error: string | null;
}

const VIEWER_FRAGMENT = '#toolbar=0&navpanes=0&scrollbar=0';

// The engine shows a PDF in a frame from an object URL (it does not from a
// data URL). Each URL is counted by what holds it (the request's page, the
// page on show, the last page of each template); it is released only once
// nothing holds it, so no frame is ever pointed at a released URL.
interface FrameUrl {
  pdf: string;
  url: string;
  holders: number;
}
const framesByPdf = new Map<string, FrameUrl>();
// A URL nothing holds is released only after this, so that one made during a render is held by
// that render's effects first, whenever the engine runs them, and one handed between holders is
// never released in between.
const UNHELD_GRACE_MS = 10_000;
const framesByUrl = new Map<string, FrameUrl>();

export function pdfFrameSource(pdfBase64: string | null): string | null {
  if (!pdfBase64) return null;
  const known = framesByPdf.get(pdfBase64);
  if (known) return known.url;
  const binary = atob(pdfBase64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  const url = `${URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }))}${VIEWER_FRAGMENT}`;
  const frame = { pdf: pdfBase64, url, holders: 0 };
  framesByPdf.set(pdfBase64, frame);
  framesByUrl.set(url, frame);
  // Made during a render that may never be kept: released unless held by then.
  setTimeout(() => releaseIfUnheld(frame), UNHELD_GRACE_MS);
  return url;
}

function releaseIfUnheld(frame: FrameUrl) {
  if (frame.holders > 0 || framesByUrl.get(frame.url) !== frame) return;
  framesByUrl.delete(frame.url);
  framesByPdf.delete(frame.pdf);
  URL.revokeObjectURL(frame.url.split('#')[0]);
}

/** Holds a frame URL until the returned function is called. */
export function holdFrameUrl(url: string | null): () => void {
  const frame = url ? framesByUrl.get(url) : undefined;
  if (!frame) return () => {};
  frame.holders += 1;
  let held = true;
  return () => {
    if (!held) return;
    held = false;
    frame.holders -= 1;
    if (frame.holders === 0) setTimeout(() => releaseIfUnheld(frame), UNHELD_GRACE_MS);
  };
}

/** The frame URLs not yet released (for the checks of the page's tests). */
export const liveFrameUrls = (): string[] => [...framesByUrl.keys()];

/**
 * Asks the native side for a PDF whenever the template name or the data
 * changes. Requests are never cancelled; only the latest one's outcome is
 * applied, whatever order the answers arrive in.
 */
export function useBulletinPdfPreview(
  templateName: string | null | undefined,
  jsonData: string | null | undefined,
): BulletinPdfPreview {
  const [pdfBase64, setPdfBase64] = useState<string | null>(null);
  const [isLoading, setIsLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const counter = useRef(0);
  const lastName = useRef<string | null>(null);

  // Runs before the request effect below, so a change of both clears first.
  useEffect(() => {
    const name = templateName || null;
    if (lastName.current !== null && lastName.current !== name) {
      /* eslint-disable react-hooks/set-state-in-effect -- the held PDF belongs to the template it was made for */
      setPdfBase64(null);
      if (name === null) {
        // Without a template nothing will replace an answer still on its way:
        // drop it instead of letting it land once the editor has closed.
        counter.current += 1;
        setIsLoading(false);
      }
      /* eslint-enable react-hooks/set-state-in-effect */
    }
    lastName.current = name;
  }, [templateName]);

  useEffect(() => {
    if (!templateName || !jsonData || !isNativeBridgePresent()) return;
    counter.current += 1;
    const request = counter.current;
    /* eslint-disable-next-line react-hooks/set-state-in-effect -- a new request starts here */
    setIsLoading(true);
    setError(null);
    previewBulletinPdf(templateName, jsonData).then(
      (pdf) => {
        if (request !== counter.current) return;
        setPdfBase64(pdf);
        setIsLoading(false);
      },
      (failure: unknown) => {
        if (request !== counter.current) return;
        setError(typeof failure === 'string' ? failure : String(failure));
        setIsLoading(false);
      },
    );
  }, [templateName, jsonData]);

  // An unmounted preview takes no more answers.
  useEffect(
    () => () => {
      counter.current += 1;
    },
    [],
  );

  const iframeSrc = useMemo(() => pdfFrameSource(pdfBase64), [pdfBase64]);
  useEffect(() => holdFrameUrl(iframeSrc), [iframeSrc]);
  return { pdfBase64, isLoading, iframeSrc, error };
}
