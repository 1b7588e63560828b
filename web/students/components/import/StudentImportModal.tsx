import {
  CheckCircle2,
  ChevronDown,
  ChevronRight,
  Download,
  FileSpreadsheet,
  KeyRound,
  LoaderCircle,
  Upload,
} from 'lucide-react';
import { Fragment, useRef, useState, type DragEvent } from 'react';
import { Badge, type BadgeVariant } from '../../../app/components/Badge';
import { Button } from '../../../app/components/Button';
import { Modal } from '../../../app/components/Modal';
import { ImportCloseCheck } from '../../../app/files/ImportCloseCheck';
import { ImportProgressView } from '../../../app/files/ImportProgressView';
import {
  countImportStatuses,
  downloadTextFile,
  downloadWorkbook,
  importableRows,
  isDroppableImportFile,
  SPREADSHEET_ACCEPT,
  type ImportControl,
  type ImportProgress,
  type ImportRowStatus,
} from '../../../app/files/spreadsheetImport';
import {
  ENROLLMENT_PAYMENT_MODE_OPTIONS,
  type EnrollmentPaymentMode,
} from '../../enrollment/formModel';
import type {
  ExistingStudentKey,
  ImportPayment,
  ImportResult,
  ImportRow,
  StudentClassRecord,
  StudentImportData,
} from '../../types/students';
import { buildImportCredentialsSheet, openCredentialsSheet } from '../../credentials/credentialsSheet';
import { formatFrenchDate } from '../studentDisplay';
import {
  buildImportTemplate,
  importTemplateLines,
  readImportFile,
  STUDENT_IMPORT_COLUMNS,
  TEMPLATE_CSV_FILE_NAME,
  TEMPLATE_FILE_NAME,
} from './studentImportFile';

/** How the import is sent: with a received payment or not, told of each line, stoppable. */
export interface StudentImportRunOptions {
  payment?: ImportPayment;
  control?: ImportControl;
}

export interface StudentImportModalProps {
  isOpen: boolean;
  onClose: () => void;
  onImport: (rows: StudentImportData[], options?: StudentImportRunOptions) => Promise<ImportResult>;
  classes: readonly StudentClassRecord[];
  existingStudents: readonly ExistingStudentKey[];
  /** Pupils an earlier import of this page enrolled, by `importedPupilKey`. */
  alreadyImported?: ReadonlySet<string>;
  /** Heads the credentials sheet of the created pupils. */
  schoolName?: string;
}

/** Prints the portal accounts an import created; false when the window was refused. */
export function printImportCredentials(result: ImportResult, schoolName: string, now = new Date()): boolean {
  const html = buildImportCredentialsSheet({
    credentials: result.credentials.map((c) => ({
      label: `Élève — ${c.className}`,
      fullName: c.fullName,
      code: c.studentCode,
      notes: c.warnings,
      loginId10: c.loginId10,
      provisionalPassword: c.provisionalPassword,
      passwordExpiresAt: c.passwordExpiresAt,
    })),
    schoolName,
    generatedAt: now,
  });
  return openCredentialsSheet(html, 'width=800,height=600');
}

type Step = 'upload' | 'preview' | 'importing' | 'complete';

const STATUS_BADGES: Record<ImportRowStatus, { label: string; variant: BadgeVariant }> = {
  valid: { label: 'Valide', variant: 'success' },
  warning: { label: 'Avertissement', variant: 'warning' },
  error: { label: 'Erreur', variant: 'danger' },
  duplicate: { label: 'Doublon', variant: 'info' },
};

const ROW_TINTS: Record<ImportRowStatus, string> = {
  valid: '',
  warning: 'bg-yellow-50 dark:bg-yellow-900/10',
  error: 'bg-red-50 dark:bg-red-900/10',
  duplicate: 'bg-purple-50 dark:bg-purple-900/10',
};

export function ImportRowStatusBadge({ status }: { status: ImportRowStatus }) {
  const look = STATUS_BADGES[status];
  return (
    <Badge variant={look.variant} size="sm">
      {look.label}
    </Badge>
  );
}

export function downloadImportTemplate(): Promise<void> {
  return downloadWorkbook(importTemplateLines(), 'Élèves', TEMPLATE_FILE_NAME);
}

export function downloadImportTemplateCsv(): void {
  downloadTextFile(buildImportTemplate(), TEMPLATE_CSV_FILE_NAME);
}

/** The logins of an import as tab-separated lines, for pasting into a spreadsheet. */
export function credentialsText(result: ImportResult): string {
  const head = ['Ligne', 'Nom complet', 'Code élève', 'Classe', 'ID de connexion', 'Mot de passe provisoire'];
  const lines = result.credentials.map((c) =>
    [String(c.row), c.fullName, c.studentCode ?? '', c.className, c.loginId10, c.provisionalPassword].join('\t'),
  );
  return [head.join('\t'), ...lines].join('\n');
}

const NO_PROGRESS: ImportProgress = { sent: 0, total: 0, refused: [] };

function Tile({ label, value, tone }: { label: string; value: number; tone: string }) {
  return (
    <div className={`rounded-lg p-3 text-center ${tone}`}>
      <p className="text-2xl font-bold">{value}</p>
      <p className="text-xs">{label}</p>
    </div>
  );
}

export function StudentImportModal({
  isOpen,
  onClose,
  onImport,
  classes,
  existingStudents,
  alreadyImported,
  schoolName = '',
}: StudentImportModalProps) {
  const [step, setStep] = useState<Step>('upload');
  const [file, setFile] = useState<File | null>(null);
  const [rows, setRows] = useState<ImportRow[]>([]);
  const [result, setResult] = useState<ImportResult | null>(null);
  const [busy, setBusy] = useState(false);
  const [expanded, setExpanded] = useState<Set<number>>(() => new Set());
  const [readError, setReadError] = useState<string | null>(null);
  const [importError, setImportError] = useState<string | null>(null);
  const [sheetRefused, setSheetRefused] = useState(false);
  const [progress, setProgress] = useState<ImportProgress>(NO_PROGRESS);
  const [stopping, setStopping] = useState(false);
  const stopAsked = useRef(false);
  const [paid, setPaid] = useState(false);
  const [fee, setFee] = useState('');
  const [mode, setMode] = useState<EnrollmentPaymentMode>('CASH');
  const [reference, setReference] = useState('');
  const [kept, setKept] = useState(false);
  const [closeAsked, setCloseAsked] = useState(false);
  const [copyFailed, setCopyFailed] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  // Each opening is its own run: an import still sending when the dialog closed must not
  // bring its end screen into the next opening.
  const run = useRef(0);

  const reset = () => {
    run.current += 1;
    setSheetRefused(false);
    setStep('upload');
    setFile(null);
    setRows([]);
    setResult(null);
    setExpanded(new Set());
    setReadError(null);
    setImportError(null);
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
    setFile(chosen);
    setBusy(true);
    setReadError(null);
    try {
      const parsed = await readImportFile(chosen, classes, existingStudents, alreadyImported);
      setRows(parsed);
      setStep('preview');
    } catch (error) {
      console.error('Error parsing file:', error);
      setReadError(error instanceof Error ? error.message : 'Fichier illisible');
    } finally {
      setBusy(false);
    }
  };

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    const dropped = event.dataTransfer.files[0];
    if (dropped && isDroppableImportFile(dropped)) void analyse(dropped);
  };

  const counts = countImportStatuses(rows);
  const importable = importableRows(rows);

  const feeValue = Number(fee.replace(',', '.'));
  const paymentInvalid = paid && (fee.trim() === '' || !Number.isFinite(feeValue) || feeValue < 0);

  const runImport = async () => {
    if (step !== 'preview' || paymentInvalid) return;
    const current = run.current;
    stopAsked.current = false;
    setStopping(false);
    setProgress({ sent: 0, total: importable.length, refused: [] });
    setStep('importing');
    setImportError(null);
    const payment: ImportPayment | undefined = paid
      ? { enrollmentFee: feeValue, paymentMode: mode, paymentReference: reference.trim() || undefined }
      : undefined;
    try {
      const done = await onImport(
        importable.map((r) => r.data),
        {
          payment,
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

  const toggleRow = (rowNumber: number) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (next.has(rowNumber)) next.delete(rowNumber);
      else next.add(rowNumber);
      return next;
    });

  return (
    <Modal
      isOpen={isOpen}
      onClose={requestClose}
      title="Importer des élèves"
      size="xl"
      busy={sending}
    >
      <div className="min-h-[400px]">
        {step === 'upload' && (
          <div className="space-y-5">
            <div className="flex items-center justify-between gap-4 rounded-lg border border-blue-200 bg-blue-50 p-4 dark:border-blue-800 dark:bg-blue-900/20">
              <div>
                <p className="font-medium text-blue-900 dark:text-blue-200">Modèle d'import</p>
                <p className="text-sm text-blue-700 dark:text-blue-300">
                  Téléchargez le modèle Excel pour préparer vos données
                </p>
              </div>
              <div className="flex flex-col items-end gap-1">
                <Button
                  variant="outline"
                  size="sm"
                  onClick={() => void downloadImportTemplate()}
                  leftIcon={<Download className="h-4 w-4" aria-hidden="true" />}
                >
                  Télécharger
                </Button>
                <button
                  type="button"
                  onClick={downloadImportTemplateCsv}
                  className="text-xs text-blue-700 underline dark:text-blue-300"
                >
                  Modèle CSV
                </button>
              </div>
            </div>
            <div
              data-testid="import-drop-zone"
              onDragOver={(e) => e.preventDefault()}
              onDrop={onDrop}
              onClick={() => inputRef.current?.click()}
              className={`flex cursor-pointer flex-col items-center justify-center rounded-xl border-2 border-dashed p-8 text-center ${
                busy
                  ? 'border-blue-500 bg-blue-50 dark:bg-blue-900/20'
                  : 'border-gray-300 dark:border-gray-600'
              }`}
            >
              {busy ? (
                <>
                  <LoaderCircle className="h-10 w-10 animate-spin text-blue-600" aria-hidden="true" />
                  <p className="mt-3 text-sm text-blue-700 dark:text-blue-300">
                    Analyse du fichier en cours...
                  </p>
                </>
              ) : (
                <>
                  <Upload className="h-10 w-10 text-gray-400" aria-hidden="true" />
                  <p className="mt-3 font-medium text-gray-800 dark:text-gray-200">
                    Glissez-déposez votre fichier ici
                  </p>
                  <p className="text-sm text-gray-500 dark:text-gray-400">
                    ou cliquez pour sélectionner un fichier
                  </p>
                  <Button
                    variant="outline"
                    size="sm"
                    className="mt-3"
                    onClick={(e) => {
                      e.stopPropagation();
                      inputRef.current?.click();
                    }}
                  >
                    Parcourir...
                  </Button>
                  <p className="mt-3 text-xs text-gray-500 dark:text-gray-400">
                    Formats acceptés: Excel (.xlsx, .xls) ou CSV
                  </p>
                </>
              )}
              <input
                ref={inputRef}
                type="file"
                accept={SPREADSHEET_ACCEPT}
                data-testid="import-file-input"
                className="hidden"
                onClick={(e) => e.stopPropagation()}
                onChange={(e) => {
                  const chosen = e.target.files?.[0];
                  e.target.value = '';
                  if (chosen) void analyse(chosen);
                }}
              />
            </div>
            {readError && (
              <p role="alert" className="text-sm text-red-600 dark:text-red-400">
                {readError}
              </p>
            )}
            <div>
              <p className="mb-2 text-sm font-medium text-gray-700 dark:text-gray-300">Colonnes du fichier</p>
              <div className="flex flex-wrap gap-2">
                {STUDENT_IMPORT_COLUMNS.map((c) => (
                  <span
                    key={c.key}
                    className={`rounded-full px-2.5 py-0.5 text-xs ${
                      c.required
                        ? 'bg-red-100 text-red-700 dark:bg-red-900/30 dark:text-red-300'
                        : 'bg-gray-100 text-gray-600 dark:bg-gray-700 dark:text-gray-300'
                    }`}
                  >
                    {c.required ? `${c.label} *` : c.label}
                  </span>
                ))}
              </div>
            </div>
          </div>
        )}

        {step === 'preview' && (
          <div className="space-y-4">
            <div className="grid grid-cols-5 gap-3">
              <Tile label="Total" value={counts.total} tone="bg-blue-50 text-blue-700 dark:bg-blue-900/20" />
              <Tile
                label="Valides"
                value={counts.valid}
                tone="bg-green-50 text-green-700 dark:bg-green-900/20"
              />
              <Tile
                label="Avertissements"
                value={counts.warning}
                tone="bg-yellow-50 text-yellow-700 dark:bg-yellow-900/20"
              />
              <Tile label="Erreurs" value={counts.error} tone="bg-red-50 text-red-700 dark:bg-red-900/20" />
              <Tile
                label="Doublons"
                value={counts.duplicate}
                tone="bg-purple-50 text-purple-700 dark:bg-purple-900/20"
              />
            </div>
            <div className="flex items-center justify-between rounded-lg bg-gray-50 px-4 py-2 dark:bg-gray-800">
              <span className="flex items-center gap-2 text-sm text-gray-700 dark:text-gray-200">
                <FileSpreadsheet className="h-4 w-4" aria-hidden="true" />
                {file?.name}
              </span>
              <Button variant="ghost" size="sm" onClick={reset}>
                Changer de fichier
              </Button>
            </div>
            <div className="max-h-[300px] overflow-y-auto rounded-lg border border-gray-200 dark:border-gray-700">
              <table className="w-full text-sm">
                <thead className="sticky top-0 bg-gray-100 text-left text-gray-600 dark:bg-gray-800 dark:text-gray-300">
                  <tr>
                    <th className="w-8 px-2 py-2" aria-label="Détails" />
                    <th className="px-3 py-2">Ligne</th>
                    <th className="px-3 py-2">Nom</th>
                    <th className="px-3 py-2">Prénom</th>
                    <th className="px-3 py-2">Date naiss.</th>
                    <th className="px-3 py-2">Statut</th>
                  </tr>
                </thead>
                <tbody>
                  {rows.map((row) => {
                    const expandable = row.errors.length > 0 || row.warnings.length > 0;
                    const open = expanded.has(row.rowNumber);
                    return (
                      <Fragment key={row.rowNumber}>
                        <tr
                          data-testid="import-row"
                          className={`border-t border-gray-100 dark:border-gray-700 ${ROW_TINTS[row.status]}`}
                        >
                          <td className="px-2 py-2">
                            {expandable && (
                              <button
                                type="button"
                                aria-label={open ? 'Masquer les détails' : 'Afficher les détails'}
                                aria-expanded={open}
                                onClick={() => toggleRow(row.rowNumber)}
                                className="rounded p-0.5 hover:bg-black/5"
                              >
                                {open ? (
                                  <ChevronDown className="h-4 w-4" aria-hidden="true" />
                                ) : (
                                  <ChevronRight className="h-4 w-4" aria-hidden="true" />
                                )}
                              </button>
                            )}
                          </td>
                          <td className="px-3 py-2">{row.rowNumber}</td>
                          <td className="px-3 py-2">{row.data.lastName || '-'}</td>
                          <td className="px-3 py-2">{row.data.firstName || '-'}</td>
                          <td className="px-3 py-2">
                            {formatFrenchDate(row.data.birthDate) || row.data.birthDate || '-'}
                          </td>
                          <td className="px-3 py-2">
                            <ImportRowStatusBadge status={row.status} />
                          </td>
                        </tr>
                        {expandable && open && (
                          <tr className={ROW_TINTS[row.status]}>
                            <td />
                            <td colSpan={5} className="px-3 pb-2 text-xs">
                              {row.errors.map((issue, i) => (
                                <p key={`e${i}`} className="text-red-600 dark:text-red-400">
                                  {issue.field}: {issue.message}
                                </p>
                              ))}
                              {row.warnings.map((issue, i) => (
                                <p key={`w${i}`} className="text-yellow-700 dark:text-yellow-400">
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
            </div>
            <fieldset className="rounded-lg border border-gray-200 p-3 text-sm dark:border-gray-700">
              <label className="flex items-center gap-2 font-medium text-gray-800 dark:text-gray-200">
                <input
                  type="checkbox"
                  checked={paid}
                  onChange={(e) => setPaid(e.target.checked)}
                  data-testid="import-paid"
                />
                Inscriptions déjà réglées
              </label>
              <p className="mt-1 text-xs text-gray-500 dark:text-gray-400">
                {paid
                  ? 'Chaque élève est inscrit avec ce paiement reçu.'
                  : 'Les élèves sont inscrits en attente de paiement, à valider un par un.'}
              </p>
              {paid && (
                <div className="mt-2 grid grid-cols-3 gap-2">
                  <label className="flex flex-col gap-1">
                    <span>Montant payé *</span>
                    <input
                      type="number"
                      min={0}
                      value={fee}
                      onChange={(e) => setFee(e.target.value)}
                      aria-invalid={paymentInvalid}
                      aria-describedby={paymentInvalid ? 'import-fee-error' : undefined}
                      className="rounded border border-gray-300 px-2 py-1 dark:bg-gray-800"
                    />
                  </label>
                  <label className="flex flex-col gap-1">
                    <span>Mode de paiement</span>
                    <select
                      value={mode}
                      onChange={(e) => setMode(e.target.value as EnrollmentPaymentMode)}
                      className="rounded border border-gray-300 px-2 py-1 dark:bg-gray-800"
                    >
                      {ENROLLMENT_PAYMENT_MODE_OPTIONS.map((o) => (
                        <option key={o.value} value={o.value}>
                          {o.label}
                        </option>
                      ))}
                    </select>
                  </label>
                  <label className="flex flex-col gap-1">
                    <span>Référence</span>
                    <input
                      value={reference}
                      onChange={(e) => setReference(e.target.value)}
                      className="rounded border border-gray-300 px-2 py-1 dark:bg-gray-800"
                    />
                  </label>
                </div>
              )}
              {paymentInvalid && (
                <p id="import-fee-error" role="alert" className="mt-1 text-xs text-red-600 dark:text-red-400">
                  Indiquez le montant payé
                </p>
              )}
            </fieldset>
            {importError && (
              <p role="alert" className="text-sm text-red-600 dark:text-red-400">
                {importError}
              </p>
            )}
            <div className="flex items-center justify-between">
              <Button variant="ghost" onClick={reset}>
                Retour
              </Button>
              <div className="flex gap-3">
                <Button variant="outline" onClick={close}>
                  Annuler
                </Button>
                <Button onClick={() => void runImport()} disabled={importable.length === 0 || paymentInvalid}>
                  Importer {importable.length} élève(s)
                </Button>
              </div>
            </div>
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
          <div className="flex flex-col items-center space-y-5 py-6">
            <CheckCircle2 className="h-16 w-16 text-green-500" aria-hidden="true" />
            <p className="text-xl font-semibold text-gray-900 dark:text-white">
              {result.stopped ? 'Import arrêté' : 'Import terminé'}
            </p>
            {result.stopped && (
              <p className="text-sm text-gray-700 dark:text-gray-300" data-testid="import-stopped">
                {progress.sent} / {progress.total} envoyés : les lignes suivantes n'ont pas été envoyées.
              </p>
            )}
            <div className="grid w-full max-w-md grid-cols-2 gap-4">
              <Tile
                label="Élèves créés"
                value={result.createdStudents}
                tone="bg-green-50 text-green-700 dark:bg-green-900/20"
              />
              <Tile
                label="Total lignes traitées"
                value={result.totalRows}
                tone="bg-blue-50 text-blue-700 dark:bg-blue-900/20"
              />
            </div>
            {result.errors.length > 0 && (
              <div className="w-full rounded-lg border border-red-200 bg-red-50 p-4 text-sm text-red-700 dark:border-red-800 dark:bg-red-900/20 dark:text-red-300">
                <p className="mb-2 font-medium">{result.errors.length} erreur(s) rencontrée(s)</p>
                {result.errors.slice(0, 5).map((e, i) => (
                  <p key={i}>
                    Ligne {e.row}: {e.errors.map((m) => m.message).join(', ')}
                  </p>
                ))}
                {result.errors.length > 5 && <p>... et {result.errors.length - 5} autres erreurs</p>}
              </div>
            )}
            {(result.warnings?.length ?? 0) > 0 && (
              <div
                data-testid="import-warnings"
                className="w-full rounded-lg border border-yellow-200 bg-yellow-50 p-4 text-sm text-yellow-800 dark:border-yellow-800 dark:bg-yellow-900/20 dark:text-yellow-200"
              >
                <p className="mb-2 font-medium">{result.warnings?.length} avertissement(s) du service</p>
                {result.warnings?.map((w) => (
                  <p key={w.row}>
                    Ligne {w.row} ({w.fullName}): {w.messages.join(' ')}
                  </p>
                ))}
              </div>
            )}
            {result.credentials.length > 0 && (
              <div
                data-testid="import-credentials"
                className="w-full rounded-lg border border-amber-200 bg-amber-50 p-4 text-sm text-amber-800 dark:border-amber-800 dark:bg-amber-900/20 dark:text-amber-200"
              >
                <p className="mb-2 font-medium">
                  {result.credentials.length} identifiant(s) de connexion émis : imprimez la fiche avant de
                  fermer, ces informations ne sont pas récupérables après fermeture.
                </p>
                <ul className="mb-2 max-h-40 overflow-y-auto text-xs" data-testid="import-credential-list">
                  {result.credentials.map((c) => (
                    <li key={c.row}>
                      Ligne {c.row} — {c.fullName}
                      {c.studentCode ? ` (${c.studentCode})` : ''} : {c.loginId10}
                    </li>
                  ))}
                </ul>
                <div className="flex flex-wrap gap-2">
                  <Button
                    variant="outline"
                    size="sm"
                    onClick={() => {
                      const opened = printImportCredentials(result, schoolName);
                      setSheetRefused(!opened);
                      if (opened) setKept(true);
                    }}
                    leftIcon={<KeyRound className="h-4 w-4" aria-hidden="true" />}
                  >
                    Imprimer les identifiants
                  </Button>
                  <Button
                    variant="outline"
                    size="sm"
                    onClick={() => {
                      setCopyFailed(false);
                      navigator.clipboard
                        ?.writeText(credentialsText(result))
                        .then(() => setKept(true))
                        .catch(() => setCopyFailed(true));
                    }}
                  >
                    Copier les identifiants
                  </Button>
                </div>
                {copyFailed && (
                  <p role="alert" className="mt-2 text-red-600 dark:text-red-400">
                    La copie a été refusée
                  </p>
                )}
                {sheetRefused && (
                  <p role="alert" className="mt-2 text-red-600 dark:text-red-400">
                    La fenêtre d'impression a été bloquée
                  </p>
                )}
              </div>
            )}
            {closeAsked ? (
              <ImportCloseCheck onCloseAnyway={close} onStay={() => setCloseAsked(false)} />
            ) : (
              <Button onClick={requestClose}>Fermer</Button>
            )}
          </div>
        )}
      </div>
    </Modal>
  );
}
