import { useRef, useState } from 'react';
import type { ImportControl, ImportProgress } from './spreadsheetImport';

export type ImportStep = 'upload' | 'preview' | 'importing' | 'complete';

const NO_PROGRESS: ImportProgress = { sent: 0, total: 0, refused: [] };

export interface ImportCourseOptions<Row, Result> {
  onClose: () => void;
  /** Reads the chosen file into the preview's rows. */
  read: (file: File) => Promise<Row[]>;
  /** The text shown for a file that could not be read (and where the failure is logged). */
  readFailure: (error: unknown) => string;
  /** How many logins a result holds: while they are neither printed nor copied, closing asks first. */
  loginCount: (result: Result) => number;
  /** Clears what the import keeps beside the course, at each reset. */
  onReset?: () => void;
}

/**
 * The course of a spreadsheet import: the file read into rows, the rows sent one by one (told of
 * each line, stoppable between two), and the result, which asks before its unsaved logins are
 * closed. Each opening is its own run: a file read or an import still running when the dialog
 * closed does not bring its answer into the next opening.
 */
export function useImportCourse<Row, Result>({
  onClose,
  read,
  readFailure,
  loginCount,
  onReset,
}: ImportCourseOptions<Row, Result>) {
  const [step, setStep] = useState<ImportStep>('upload');
  const [file, setFile] = useState<File | null>(null);
  const [rows, setRows] = useState<Row[]>([]);
  const [result, setResult] = useState<Result | null>(null);
  const [busy, setBusy] = useState(false);
  const [readError, setReadError] = useState<string | null>(null);
  const [progress, setProgress] = useState<ImportProgress>(NO_PROGRESS);
  const [stopping, setStopping] = useState(false);
  const stopAsked = useRef(false);
  const [kept, setKept] = useState(false);
  const [closeAsked, setCloseAsked] = useState(false);
  const run = useRef(0);

  const reset = () => {
    run.current += 1;
    setStep('upload');
    setFile(null);
    setRows([]);
    setResult(null);
    setBusy(false);
    setReadError(null);
    setProgress(NO_PROGRESS);
    setStopping(false);
    stopAsked.current = false;
    setKept(false);
    setCloseAsked(false);
    onReset?.();
  };

  const close = () => {
    reset();
    onClose();
  };

  const sending = step === 'importing';
  const loginsAtRisk = step === 'complete' && result !== null && loginCount(result) > 0 && !kept;
  // Nothing closes while lines are sent; logins neither printed nor copied are asked about first.
  const requestClose = () => {
    if (sending) return;
    if (loginsAtRisk) {
      setCloseAsked(true);
      return;
    }
    close();
  };

  const analyse = async (chosen: File) => {
    const current = run.current;
    setFile(chosen);
    setBusy(true);
    setReadError(null);
    try {
      const parsed = await read(chosen);
      if (run.current !== current) return;
      setRows(parsed);
      setStep('preview');
    } catch (error) {
      if (run.current !== current) return;
      setReadError(readFailure(error));
    } finally {
      if (run.current === current) setBusy(false);
    }
  };

  /**
   * Sends `total` lines through `send`. A failure becomes the result `failed` gives, or, when it
   * gives none, the preview again (its rows kept).
   */
  const importRows = async (
    total: number,
    send: (control: ImportControl) => Promise<Result>,
    failed: (error: unknown) => Result | null,
  ) => {
    if (step !== 'preview') return;
    const current = run.current;
    stopAsked.current = false;
    setStopping(false);
    setProgress({ sent: 0, total, refused: [] });
    setStep('importing');
    let outcome: Result | null;
    try {
      outcome = await send({
        onProgress: (p) => {
          if (run.current === current) setProgress(p);
        },
        stopRequested: () => stopAsked.current,
      });
      if (run.current !== current) return;
    } catch (error) {
      if (run.current !== current) return;
      outcome = failed(error);
    }
    if (outcome === null) {
      setStep('preview');
      return;
    }
    setResult(outcome);
    setStep('complete');
  };

  const stop = () => {
    stopAsked.current = true;
    setStopping(true);
  };

  return {
    step,
    file,
    rows,
    result,
    busy,
    readError,
    progress,
    stopping,
    sending,
    closeAsked,
    analyse,
    importRows,
    stop,
    reset,
    close,
    requestClose,
    stayOpen: () => setCloseAsked(false),
    /** The logins were printed or copied: closing no longer asks. */
    keepLogins: () => setKept(true),
  };
}
