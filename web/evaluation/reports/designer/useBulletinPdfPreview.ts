import { useEffect, useRef, useState } from 'react';
import { isNativeBridgePresent } from '../../../app/native/invoke';
import { previewBulletinPdf } from './previewData';

export interface BulletinPdfPreview {
  pdfBase64: string | null;
  isLoading: boolean;
  iframeSrc: string | null;
  error: string | null;
}

const VIEWER_FRAGMENT = '#toolbar=0&navpanes=0&scrollbar=0';

export function pdfFrameSource(pdfBase64: string | null): string | null {
  return pdfBase64 ? `data:application/pdf;base64,${pdfBase64}${VIEWER_FRAGMENT}` : null;
}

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

  return { pdfBase64, isLoading, iframeSrc: pdfFrameSource(pdfBase64), error };
}
