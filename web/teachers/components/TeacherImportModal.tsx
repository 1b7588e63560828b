import {
  AlertCircle,
  CheckCircle2,
  ChevronDown,
  ChevronRight,
  Download,
  FileSpreadsheet,
  KeyRound,
  LoaderCircle,
  Upload,
  XCircle,
} from 'lucide-react';
import { Fragment, useRef, useState, type ChangeEvent, type DragEvent } from 'react';
import { Modal } from '../../app/components/Modal';
import { ImportCloseCheck } from '../../app/files/ImportCloseCheck';
import { ImportProgressView } from '../../app/files/ImportProgressView';
import {
  downloadTextFile,
  downloadWorkbook,
  importableRows,
  isDroppableImportFile,
  SPREADSHEET_ACCEPT,
  type ImportControl,
  type ImportProgress,
} from '../../app/files/spreadsheetImport';
import { buildTeacherImportCredentialsSheet } from '../dialogs/credentials/credentialSheets';
import { printSheet } from '../dialogs/credentials/credentialText';
import { TEACHER_CATEGORY_LABELS, type TeacherCategory } from '../model/teacher';
import {
  analyseTeacherImportFile,
  buildTeacherImportTemplate,
  countImportRows,
  TEACHER_IMPORT_COLUMNS,
  TEACHER_TEMPLATE_CSV_FILE_NAME,
  TEACHER_TEMPLATE_FILE_NAME,
  teacherTemplateLines,
  type ExistingTeacherKey,
  type TeacherImportData,
  type TeacherImportResult,
  type TeacherImportRow,
  type TeacherImportStatus,
} from '../model/teacherImport';

export interface TeacherImportModalProps {
  isOpen: boolean;
  onClose: () => void;
  onImport: (rows: TeacherImportData[], control?: ImportControl) => Promise<TeacherImportResult>;
  existingTeachers: readonly ExistingTeacherKey[];
  /** The analysis step; a seam for tests. */
  analyse?: (file: File, existing: readonly ExistingTeacherKey[]) => Promise<TeacherImportRow[]>;
}

type ImportStep = 'upload' | 'preview' | 'importing' | 'complete';

const STATUS_BADGES: Record<TeacherImportStatus, { label: string; className: string }> = {
  valid: { label: 'Valide', className: 'bg-green-100 text-green-700' },
  warning: { label: 'Avertissement', className: 'bg-orange-100 text-orange-700' },
  error: { label: 'Erreur', className: 'bg-red-100 text-red-700' },
  duplicate: { label: 'Doublon', className: 'bg-purple-100 text-purple-700' },
};

export function downloadTeacherTemplate(): Promise<void> {
  return downloadWorkbook(teacherTemplateLines(), 'Enseignants', TEACHER_TEMPLATE_FILE_NAME);
}

export function downloadTeacherTemplateCsv(): void {
  downloadTextFile(buildTeacherImportTemplate(), TEACHER_TEMPLATE_CSV_FILE_NAME);
}

/** The logins of an import as tab-separated lines, for pasting into a spreadsheet. */
export function teacherCredentialsText(result: TeacherImportResult): string {
  const head = ['Ligne', 'Nom complet', 'Code', 'ID de connexion', 'Mot de passe provisoire'];
  const lines = (result.credentials ?? []).map((c) =>
    [String(c.row), c.fullName, c.teacherCode ?? '', c.loginId, c.provisionalPassword].join('\t'),
  );
  return [head.join('\t'), ...lines].join('\n');
}

const NO_PROGRESS: ImportProgress = { sent: 0, total: 0, refused: [] };

export function TeacherImportModal({
  isOpen,
  onClose,
  onImport,
  existingTeachers,
  analyse = analyseTeacherImportFile,
}: TeacherImportModalProps) {
  const [step, setStep] = useState<ImportStep>('upload');
  const [file, setFile] = useState<File | null>(null);
  const [rows, setRows] = useState<TeacherImportRow[]>([]);
  const [result, setResult] = useState<TeacherImportResult | null>(null);
  const [busy, setBusy] = useState(false);
  const [unfolded, setUnfolded] = useState<number | null>(null);
  const [dragging, setDragging] = useState(false);
  const [sheetRefused, setSheetRefused] = useState(false);
  const [readError, setReadError] = useState<string | null>(null);
  const [progress, setProgress] = useState<ImportProgress>(NO_PROGRESS);
  const [stopping, setStopping] = useState(false);
  const stopAsked = useRef(false);
  const [kept, setKept] = useState(false);
  const [closeAsked, setCloseAsked] = useState(false);
  const [copyFailed, setCopyFailed] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  // A reset while an analysis or an import runs makes its late answer stale.
  const generation = useRef(0);

  const reset = () => {
    generation.current += 1;
    setStep('upload');
    setFile(null);
    setRows([]);
    setResult(null);
    setBusy(false);
    setUnfolded(null);
    setDragging(false);
    setSheetRefused(false);
    setReadError(null);
    setProgress(NO_PROGRESS);
    setStopping(false);
    stopAsked.current = false;
    setKept(false);
    setCloseAsked(false);
    setCopyFailed(false);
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

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragging(false);
    const dropped = event.dataTransfer.files?.[0];
    if (dropped && isDroppableImportFile(dropped)) void take(dropped);
  };
  const onPick = (event: ChangeEvent<HTMLInputElement>) => {
    const picked = event.target.files?.[0];
    event.target.value = '';
    if (picked) void take(picked);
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

  const subtitle =
    step === 'upload'
      ? 'Sélectionnez un fichier Excel ou CSV'
      : step === 'preview'
        ? `${rows.length} lignes trouvées`
        : step === 'importing'
          ? 'Import en cours...'
          : 'Import terminé';

  const footer = closeAsked ? (
    <ImportCloseCheck onCloseAnyway={close} onStay={() => setCloseAsked(false)} />
  ) : (
    <div className="flex justify-end gap-2">
      <button
        type="button"
        onClick={requestClose}
        disabled={sending}
        className="rounded-lg border border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 dark:text-gray-200"
      >
        {step === 'complete' ? 'Fermer' : 'Annuler'}
      </button>
      {step === 'preview' && (
        <button
          type="button"
          onClick={() => void runImport()}
          disabled={toImport.length === 0}
          className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
        >
          Importer {toImport.length} enseignant(s)
        </button>
      )}
      {step === 'complete' && result && result.success > 0 && (
        <button
          type="button"
          onClick={requestClose}
          className="rounded-lg bg-green-600 px-4 py-2 text-sm font-medium text-white hover:bg-green-700"
        >
          Terminer
        </button>
      )}
    </div>
  );

  return (
    <Modal
      isOpen={isOpen}
      onClose={requestClose}
      size="xl"
      busy={sending}
      title={
        <span className="flex items-center gap-3">
          <span className="rounded-lg bg-blue-100 p-2 text-blue-600">
            <FileSpreadsheet className="h-5 w-5" aria-hidden="true" />
          </span>
          <span>
            <span className="block">Importer des enseignants</span>
            <span className="block text-sm font-normal text-gray-500">{subtitle}</span>
          </span>
        </span>
      }
      footer={footer}
    >
      <div className="premium-scrollbar flex-1 overflow-y-auto px-6 py-4">
        {step === 'upload' && (
          <div className="space-y-4">
            <div className="flex items-center justify-between rounded-lg border border-blue-200 bg-blue-50 p-4 dark:border-blue-800 dark:bg-blue-900/20">
              <div>
                <p className="font-medium text-blue-900 dark:text-blue-200">Modèle d&apos;import</p>
                <p className="text-sm text-blue-700 dark:text-blue-300">
                  Téléchargez le modèle pour préparer vos données
                </p>
              </div>
              <div className="flex flex-col items-end gap-1">
                <button
                  type="button"
                  onClick={() => void downloadTeacherTemplate()}
                  className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-3 py-2 text-sm text-white hover:bg-blue-700"
                >
                  <Download className="h-4 w-4" aria-hidden="true" />
                  Télécharger
                </button>
                <button
                  type="button"
                  onClick={downloadTeacherTemplateCsv}
                  className="text-xs text-blue-700 underline dark:text-blue-300"
                >
                  Modèle CSV
                </button>
              </div>
            </div>
            <div
              role="button"
              tabIndex={0}
              data-testid="import-drop-zone"
              onClick={() => !busy && inputRef.current?.click()}
              onKeyDown={(e) => {
                if ((e.key === 'Enter' || e.key === ' ') && !busy) inputRef.current?.click();
              }}
              onDragOver={(e) => {
                e.preventDefault();
                setDragging(true);
              }}
              onDragLeave={() => setDragging(false)}
              onDrop={onDrop}
              className={`cursor-pointer rounded-xl border-2 border-dashed p-8 text-center transition-colors ${
                dragging
                  ? 'border-blue-500 bg-blue-50'
                  : 'border-gray-300 hover:border-blue-400 dark:border-gray-600'
              }`}
            >
              {busy ? (
                <div className="flex flex-col items-center gap-2 text-gray-600">
                  <LoaderCircle className="h-8 w-8 animate-spin text-blue-600" aria-hidden="true" />
                  <p>Analyse du fichier en cours...</p>
                </div>
              ) : (
                <div className="flex flex-col items-center gap-2 text-gray-600 dark:text-gray-300">
                  <Upload className="h-8 w-8 text-gray-400" aria-hidden="true" />
                  <p className="font-medium">Glissez-déposez votre fichier ici</p>
                  <p className="text-sm text-gray-500">ou cliquez pour sélectionner (Excel, CSV)</p>
                </div>
              )}
              <input
                ref={inputRef}
                type="file"
                accept={SPREADSHEET_ACCEPT}
                className="hidden"
                data-testid="import-file-input"
                onChange={onPick}
              />
            </div>
            {readError && (
              <p role="alert" className="text-sm text-red-600 dark:text-red-400">
                {readError}
              </p>
            )}
            <div className="rounded-lg border border-gray-200 p-4 dark:border-gray-700">
              <p className="mb-2 text-sm font-medium text-gray-900 dark:text-white">Colonnes attendues</p>
              <div className="flex flex-wrap gap-x-4 gap-y-1 text-sm">
                {TEACHER_IMPORT_COLUMNS.map((c) => (
                  <span key={c.key} className="text-gray-700 dark:text-gray-300">
                    {c.required ? (
                      <span className="text-red-500">•</span>
                    ) : (
                      <span className="text-gray-400">○</span>
                    )}{' '}
                    {c.label}
                  </span>
                ))}
              </div>
              <p className="mt-2 text-xs text-gray-500">
                <span className="text-red-500">•</span> Obligatoire <span className="text-gray-400">○</span>{' '}
                Optionnel
              </p>
            </div>
          </div>
        )}

        {step === 'preview' && (
          <div className="space-y-4">
            <div className="grid grid-cols-5 gap-2" data-testid="import-counters">
              {(
                [
                  ['Total', counts.total, 'text-gray-900'],
                  ['Valides', counts.valid, 'text-green-600'],
                  ['Avertissements', counts.warnings, 'text-orange-600'],
                  ['Erreurs', counts.errors, 'text-red-600'],
                  ['Doublons', counts.duplicates, 'text-purple-600'],
                ] as const
              ).map(([label, value, color]) => (
                <div key={label} className="rounded-lg bg-gray-50 p-3 text-center dark:bg-gray-700">
                  <p className={`text-xl font-bold ${color}`}>{value}</p>
                  <p className="text-xs text-gray-500">{label}</p>
                </div>
              ))}
            </div>
            <div className="flex items-center justify-between text-sm">
              <span className="flex items-center gap-2 text-gray-700 dark:text-gray-300">
                <FileSpreadsheet className="h-4 w-4" aria-hidden="true" />
                {file?.name}
              </span>
              <button type="button" onClick={reset} className="text-blue-600 hover:underline">
                Changer de fichier
              </button>
            </div>
            <table className="w-full text-sm">
              <thead className="bg-gray-50 text-left text-xs text-gray-500 uppercase dark:bg-gray-700">
                <tr>
                  <th className="w-8 px-2 py-2" />
                  <th className="px-2 py-2">Ligne</th>
                  <th className="px-2 py-2">Nom complet</th>
                  <th className="px-2 py-2">Email</th>
                  <th className="px-2 py-2">Catégorie</th>
                  <th className="px-2 py-2">Statut</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((row) => {
                  const foldable = row.errors.length + row.warnings.length > 0;
                  const open = foldable && unfolded === row.rowNumber;
                  const badge = STATUS_BADGES[row.status];
                  const tint =
                    row.status === 'error' ? 'bg-red-50' : row.status === 'duplicate' ? 'bg-purple-50' : '';
                  const d = row.data;
                  return (
                    <Fragment key={row.rowNumber}>
                      <tr
                        className={`cursor-pointer border-b border-gray-100 ${tint}`}
                        onClick={() => foldable && setUnfolded(open ? null : row.rowNumber)}
                        data-testid="import-row"
                      >
                        <td className="px-2 py-2 text-gray-400">
                          {foldable &&
                            (open ? (
                              <ChevronDown className="h-4 w-4" aria-label="Replier" />
                            ) : (
                              <ChevronRight className="h-4 w-4" aria-label="Déplier" />
                            ))}
                        </td>
                        <td className="px-2 py-2">{row.rowNumber}</td>
                        <td className="px-2 py-2">
                          {[d.lastName, d.postName, d.firstName].filter(Boolean).join(' ')}
                        </td>
                        <td className="px-2 py-2">{d.email}</td>
                        <td className="px-2 py-2">
                          {d.category
                            ? (TEACHER_CATEGORY_LABELS[d.category as TeacherCategory] ?? d.category)
                            : ''}
                        </td>
                        <td className="px-2 py-2">
                          <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${badge.className}`}>
                            {badge.label}
                          </span>
                        </td>
                      </tr>
                      {open && (
                        <tr className="bg-gray-50 dark:bg-gray-700/50" data-testid="import-row-details">
                          <td />
                          <td colSpan={5} className="px-2 py-2 text-xs">
                            {row.errors.map((issue, i) => (
                              <p key={`e${i}`} className="text-red-600">
                                {issue.field}: {issue.message}
                              </p>
                            ))}
                            {row.warnings.map((issue, i) => (
                              <p key={`w${i}`} className="text-orange-600">
                                {issue.field}: {issue.message}
                              </p>
                            ))}
                          </td>
                        </tr>
                      )}
                    </Fragment>
                  );
                })}
              </tbody>
            </table>
            <p className="text-sm text-gray-700 dark:text-gray-300" data-testid="import-summary">
              <strong>{toImport.length}</strong> enseignant(s) seront importés.
              {counts.errors > 0 && ` ${counts.errors} ligne(s) avec erreurs seront ignorées.`}
              {counts.duplicates > 0 && ` ${counts.duplicates} doublon(s) détecté(s) seront ignorés.`}
            </p>
          </div>
        )}

        {step === 'importing' && (
          <ImportProgressView
            progress={progress}
            stopping={stopping}
            onStop={() => {
              stopAsked.current = true;
              setStopping(true);
            }}
          />
        )}

        {step === 'complete' && result && (
          <div className="flex flex-col items-center gap-4 py-6">
            {result.success > 0 ? (
              <CheckCircle2 className="h-16 w-16 text-green-500" data-testid="import-success-mark" />
            ) : (
              <XCircle className="h-16 w-16 text-red-500" data-testid="import-failure-mark" />
            )}
            <h3 className="text-xl font-semibold text-gray-900 dark:text-white">
              {result.stopped ? 'Import arrêté' : 'Import terminé'}
            </h3>
            {result.stopped && (
              <p className="text-sm text-gray-700 dark:text-gray-300" data-testid="import-stopped">
                {progress.sent} / {progress.total} envoyés : les lignes suivantes n'ont pas été envoyées.
              </p>
            )}
            <div className="grid grid-cols-2 gap-4">
              <div className="rounded-lg bg-green-50 p-4 text-center">
                <p className="text-2xl font-bold text-green-600">{result.success}</p>
                <p className="text-sm text-gray-600">Importés avec succès</p>
              </div>
              <div className="rounded-lg bg-red-50 p-4 text-center">
                <p className="text-2xl font-bold text-red-600">{result.failed}</p>
                <p className="text-sm text-gray-600">Échecs</p>
              </div>
            </div>
            {(result.credentials?.length ?? 0) > 0 && (
              <div
                data-testid="import-credentials"
                className="w-full rounded-lg border border-amber-200 bg-amber-50 p-4 text-sm text-amber-800"
              >
                <p className="mb-2 font-medium">
                  {result.credentials?.length} identifiant(s) de connexion émis : imprimez la fiche avant de
                  fermer, ces informations ne sont pas récupérables après fermeture.
                </p>
                <ul className="mb-2 max-h-40 overflow-y-auto text-xs" data-testid="import-credential-list">
                  {(result.credentials ?? []).map((c) => (
                    <li key={c.row}>
                      Ligne {c.row} — {c.fullName}
                      {c.teacherCode ? ` (${c.teacherCode})` : ''} : {c.loginId}
                    </li>
                  ))}
                </ul>
                <button
                  type="button"
                  onClick={() => {
                    const opened = printSheet(buildTeacherImportCredentialsSheet(result.credentials ?? []));
                    setSheetRefused(!opened);
                    if (opened) setKept(true);
                  }}
                  className="inline-flex items-center gap-2 rounded-lg border border-amber-300 bg-white px-3 py-1.5 text-sm font-medium text-amber-800 hover:bg-amber-100"
                >
                  <KeyRound className="h-4 w-4" aria-hidden="true" />
                  Imprimer les identifiants
                </button>
                <button
                  type="button"
                  onClick={() => {
                    setCopyFailed(false);
                    navigator.clipboard
                      ?.writeText(teacherCredentialsText(result))
                      .then(() => setKept(true))
                      .catch(() => setCopyFailed(true));
                  }}
                  className="ml-2 inline-flex items-center gap-2 rounded-lg border border-amber-300 bg-white px-3 py-1.5 text-sm font-medium text-amber-800 hover:bg-amber-100"
                >
                  Copier les identifiants
                </button>
                {copyFailed && (
                  <p role="alert" className="mt-2 text-red-600">
                    La copie a été refusée
                  </p>
                )}
                {sheetRefused && (
                  <p role="alert" className="mt-2 text-red-600">
                    La fenêtre d'impression a été bloquée
                  </p>
                )}
              </div>
            )}
            {result.errors.length > 0 && (
              <div className="w-full rounded-lg border border-red-200 bg-red-50 p-4">
                <p className="mb-2 flex items-center gap-2 text-sm font-medium text-red-800">
                  <AlertCircle className="h-4 w-4" aria-hidden="true" />
                  Erreurs détaillées
                </p>
                <ul className="space-y-1 text-sm text-red-700">
                  {result.errors.map((e, i) => (
                    <li key={i}>
                      Ligne {e.row}: {e.message}
                    </li>
                  ))}
                </ul>
              </div>
            )}
          </div>
        )}
      </div>
    </Modal>
  );
}
