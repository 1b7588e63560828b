import { useState } from 'react';
import {
  countImportStatuses,
  importableRows,
  type ImportControl,
} from '../../../app/files/spreadsheetImport';
import { useImportCourse } from '../../../app/files/useImportCourse';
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

export type { ImportStep } from '../../../app/files/useImportCourse';

export interface StudentImportFlowOptions {
  onClose: () => void;
  onImport: (rows: StudentImportData[], options?: StudentImportRunOptions) => Promise<ImportResult>;
  classes: readonly StudentClassRecord[];
  existingStudents: readonly ExistingStudentKey[];
  alreadyImported?: ReadonlySet<string>;
}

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
  const [importError, setImportError] = useState<string | null>(null);
  const payment = useImportPayment();
  const course = useImportCourse<ImportRow, ImportResult>({
    onClose,
    read: (chosen) => readImportFile(chosen, classes, existingStudents, alreadyImported),
    readFailure: (error) => {
      console.error('Error parsing file:', error);
      return error instanceof Error ? error.message : 'Fichier illisible';
    },
    loginCount: (done) => done.credentials.length,
    onReset: () => setImportError(null),
  });

  const counts = countImportStatuses(course.rows);
  const importable = importableRows(course.rows);

  const runImport = async () => {
    if (course.step !== 'preview' || payment.invalid) return;
    setImportError(null);
    await course.importRows(
      importable.length,
      (control) =>
        onImport(
          importable.map((r) => r.data),
          { payment: payment.payment, control },
        ),
      (error) => {
        console.error('Import error:', error);
        // Back to the preview, which still holds the rows, with the reason.
        setImportError(error instanceof Error ? error.message : "L'import a échoué");
        return null;
      },
    );
  };

  return {
    step: course.step,
    file: course.file,
    rows: course.rows,
    result: course.result,
    busy: course.busy,
    readError: course.readError,
    importError,
    progress: course.progress,
    stopping: course.stopping,
    sending: course.sending,
    counts,
    importable,
    payment,
    closeAsked: course.closeAsked,
    keepLogins: course.keepLogins,
    stayOpen: course.stayOpen,
    analyse: course.analyse,
    runImport,
    stop: course.stop,
    reset: course.reset,
    close: course.close,
    requestClose: course.requestClose,
  };
}
