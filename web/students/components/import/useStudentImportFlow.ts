import { useRef, useState } from 'react';
import {
  countImportStatuses,
  importableRows,
  type ImportControl,
  type ImportProgress,
} from '../../../app/files/spreadsheetImport';
import type { EnrollmentPaymentMode } from '../../enrollment/formModel';
import type {
  ExistingStudentKey,
  ImportPayment,
  ImportResult,
  ImportRow,
  StudentClassRecord,
  StudentImportData,
} from '../../types/students';
import { readImportFile } from './studentImportFile';

/** How the import is sent: with a received payment or not, told of each line, stoppable. */
export interface StudentImportRunOptions {
  payment?: ImportPayment;
  control?: ImportControl;
}

export type ImportStep = 'upload' | 'preview' | 'importing' | 'complete';

export interface StudentImportFlowOptions {
  onClose: () => void;
  onImport: (rows: StudentImportData[], options?: StudentImportRunOptions) => Promise<ImportResult>;
  classes: readonly StudentClassRecord[];
  existingStudents: readonly ExistingStudentKey[];
  alreadyImported?: ReadonlySet<string>;
}

const NO_PROGRESS: ImportProgress = { sent: 0, total: 0, refused: [] };

/** The "Inscriptions déjà réglées" choice of the preview; it outlives an opening of the dialog. */
function useImportPayment() {
  const [paid, setPaid] = useState(false);
  const [fee, setFee] = useState('');
  const [mode, setMode] = useState<EnrollmentPaymentMode>('CASH');
  const [reference, setReference] = useState('');
  const feeValue = Number(fee.replace(',', '.'));
  const invalid = paid && (fee.trim() === '' || !Number.isFinite(feeValue) || feeValue < 0);
  const payment: ImportPayment | undefined = paid
    ? { enrollmentFee: feeValue, paymentMode: mode, paymentReference: reference.trim() || undefined }
    : undefined;
  return { paid, setPaid, fee, setFee, mode, setMode, reference, setReference, invalid, payment };
}

export type ImportPaymentState = ReturnType<typeof useImportPayment>;

/**
 * The import's steps: the file read into rows, the rows sent one by one (told of each line,
 * stoppable between two), and the result, which asks before its unsaved logins are closed.
 */
export function useStudentImportFlow({
  onClose,
  onImport,
  classes,
  existingStudents,
  alreadyImported,
}: StudentImportFlowOptions) {
  const [step, setStep] = useState<ImportStep>('upload');
  const [file, setFile] = useState<File | null>(null);
  const [rows, setRows] = useState<ImportRow[]>([]);
  const [result, setResult] = useState<ImportResult | null>(null);
  const [busy, setBusy] = useState(false);
  const [readError, setReadError] = useState<string | null>(null);
  const [importError, setImportError] = useState<string | null>(null);
  const [progress, setProgress] = useState<ImportProgress>(NO_PROGRESS);
  const [stopping, setStopping] = useState(false);
  const stopAsked = useRef(false);
  const [kept, setKept] = useState(false);
  const [closeAsked, setCloseAsked] = useState(false);
  const payment = useImportPayment();
  // Each opening is its own run: an import still sending when the dialog closed must not
  // bring its end screen into the next opening.
  const run = useRef(0);

  const reset = () => {
    run.current += 1;
    setStep('upload');
    setFile(null);
    setRows([]);
    setResult(null);
    setBusy(false);
    setReadError(null);
    setImportError(null);
    setProgress(NO_PROGRESS);
    setStopping(false);
    stopAsked.current = false;
    setKept(false);
    setCloseAsked(false);
  };

  const close = () => {
    reset();
    onClose();
  };

  const sending = step === 'importing';
  const loginsAtRisk = step === 'complete' && (result?.credentials.length ?? 0) > 0 && !kept;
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
    // A file still being read when the dialog closes belongs to that opening only.
    const current = run.current;
    setFile(chosen);
    setBusy(true);
    setReadError(null);
    try {
      const parsed = await readImportFile(chosen, classes, existingStudents, alreadyImported);
      if (run.current !== current) return;
      setRows(parsed);
      setStep('preview');
    } catch (error) {
      if (run.current !== current) return;
      console.error('Error parsing file:', error);
      setReadError(error instanceof Error ? error.message : 'Fichier illisible');
    } finally {
      if (run.current === current) setBusy(false);
    }
  };

  const counts = countImportStatuses(rows);
  const importable = importableRows(rows);

  const runImport = async () => {
    if (step !== 'preview' || payment.invalid) return;
    const current = run.current;
    stopAsked.current = false;
    setStopping(false);
    setProgress({ sent: 0, total: importable.length, refused: [] });
    setStep('importing');
    setImportError(null);
    try {
      const done = await onImport(
        importable.map((r) => r.data),
        {
          payment: payment.payment,
          control: {
            onProgress: (p) => {
              if (run.current === current) setProgress(p);
            },
            stopRequested: () => stopAsked.current,
          },
        },
      );
      if (run.current !== current) return;
      setResult(done);
      setStep('complete');
    } catch (error) {
      if (run.current !== current) return;
      console.error('Import error:', error);
      // Back to the preview, which still holds the rows, with the reason.
      setImportError(error instanceof Error ? error.message : "L'import a échoué");
      setStep('preview');
    }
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
    importError,
    progress,
    stopping,
    sending,
    counts,
    importable,
    payment,
    closeAsked,
    keepLogins: () => setKept(true),
    stayOpen: () => setCloseAsked(false),
    analyse,
    runImport,
    stop,
    reset,
    close,
    requestClose,
  };
}
