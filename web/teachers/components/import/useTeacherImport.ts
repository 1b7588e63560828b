import { useRef, useState } from 'react';
import {
  importableRows,
  type ImportControl,
  type ImportProgress,
} from '../../../app/files/spreadsheetImport';
import {
  analyseTeacherImportFile,
  countImportRows,
  type ExistingTeacherKey,
  type TeacherImportData,
  type TeacherImportResult,
  type TeacherImportRow,
} from '../../model/teacherImport';

export type ImportStep = 'upload' | 'preview' | 'importing' | 'complete';

const NO_PROGRESS: ImportProgress = { sent: 0, total: 0, refused: [] };

export interface TeacherImportOptions {
  onClose: () => void;
  onImport: (rows: TeacherImportData[], control?: ImportControl) => Promise<TeacherImportResult>;
  existingTeachers: readonly ExistingTeacherKey[];
  analyse?: (file: File, existing: readonly ExistingTeacherKey[]) => Promise<TeacherImportRow[]>;
}

/**
 * The import's course: a file read and analysed, its lines previewed, the accepted ones sent
 * one by one (with a stop between two), then the result, whose logins must be kept before closing.
 */
export function useTeacherImport({
  onClose,
  onImport,
  existingTeachers,
  analyse = analyseTeacherImportFile,
}: TeacherImportOptions) {
  const [step, setStep] = useState<ImportStep>('upload');
  const [file, setFile] = useState<File | null>(null);
  const [rows, setRows] = useState<TeacherImportRow[]>([]);
  const [result, setResult] = useState<TeacherImportResult | null>(null);
  const [busy, setBusy] = useState(false);
  const [readError, setReadError] = useState<string | null>(null);
  const [progress, setProgress] = useState<ImportProgress>(NO_PROGRESS);
  const [stopping, setStopping] = useState(false);
  const stopAsked = useRef(false);
  const [kept, setKept] = useState(false);
  const [closeAsked, setCloseAsked] = useState(false);
  // A reset while an analysis or an import runs makes its late answer stale.
  const generation = useRef(0);

  const reset = () => {
    generation.current += 1;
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
  };
  const close = () => {
    reset();
    onClose();
  };
  const sending = step === 'importing';
  const loginsAtRisk = step === 'complete' && (result?.credentials?.length ?? 0) > 0 && !kept;
  // Nothing closes while lines are sent; logins neither printed nor copied are asked about first.
  const requestClose = () => {
    if (sending) return;
    if (loginsAtRisk) {
      setCloseAsked(true);
      return;
    }
    close();
  };

  const take = async (chosen: File) => {
    const run = generation.current;
    setFile(chosen);
    setBusy(true);
    setReadError(null);
    try {
      const analysed = await analyse(chosen, existingTeachers);
      if (run !== generation.current) return;
      setRows(analysed);
      setStep('preview');
    } catch (error) {
      if (run === generation.current) {
        console.error("Erreur lors de l'analyse du fichier:", error);
        setReadError(error instanceof Error && error.message ? error.message : 'Fichier illisible');
      }
    } finally {
      if (run === generation.current) setBusy(false);
    }
  };

  const counts = countImportRows(rows);
  const toImport = importableRows(rows);

  const runImport = async () => {
    if (step !== 'preview') return;
    const run = generation.current;
    stopAsked.current = false;
    setStopping(false);
    setProgress({ sent: 0, total: toImport.length, refused: [] });
    setStep('importing');
    setBusy(true);
    let outcome: TeacherImportResult;
    try {
      outcome = await onImport(
        toImport.map((r) => r.data),
        {
          onProgress: (p) => {
            if (run === generation.current) setProgress(p);
          },
          stopRequested: () => stopAsked.current,
        },
      );
    } catch {
      outcome = { success: 0, failed: rows.length, errors: [{ row: 0, message: "Erreur lors de l'import" }] };
    }
    if (run !== generation.current) return;
    setResult(outcome);
    setStep('complete');
    setBusy(false);
  };

  const stop = () => {
    stopAsked.current = true;
    setStopping(true);
  };

  return {
    step,
    file,
    rows,
    counts,
    toImport,
    result,
    busy,
    readError,
    progress,
    stopping,
    sending,
    closeAsked,
    take,
    runImport,
    stop,
    reset,
    close,
    requestClose,
    stayOpen: () => setCloseAsked(false),
    /** The logins were printed or copied: closing no longer asks. */
    loginsKept: () => setKept(true),
  };
}
