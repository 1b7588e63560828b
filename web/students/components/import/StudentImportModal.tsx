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
import {
  countImportStatuses,
  downloadTextFile,
  importableRows,
  SPREADSHEET_ACCEPT,
  SPREADSHEET_MIME_TYPES,
  type ImportRowStatus,
} from '../../../app/files/spreadsheetImport';
import type {
  ExistingStudentKey,
  ImportResult,
  ImportRow,
  StudentClassRecord,
  StudentImportData,
} from '../../types/students';
import { buildImportCredentialsSheet, openCredentialsSheet } from '../../credentials/credentialsSheet';
import { formatFrenchDate } from '../studentDisplay';
import {
  buildImportTemplate,
  readImportFile,
  STUDENT_IMPORT_COLUMNS,
  TEMPLATE_FILE_NAME,
} from './studentImportFile';

export interface StudentImportModalProps {
  isOpen: boolean;
  onClose: () => void;
  onImport: (rows: StudentImportData[]) => Promise<ImportResult>;
  classes: readonly StudentClassRecord[];
  existingStudents: readonly ExistingStudentKey[];
  /** Heads the credentials sheet of the created pupils. */
  schoolName?: string;
}

/** Prints the portal accounts an import created; false when the window was refused. */
export function printImportCredentials(result: ImportResult, schoolName: string, now = new Date()): boolean {
  const html = buildImportCredentialsSheet({
    credentials: result.credentials.map((c) => ({
      label: `Élève — ${c.className}`,
      fullName: c.fullName,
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

export function downloadImportTemplate(): void {
  downloadTextFile(buildImportTemplate(), TEMPLATE_FILE_NAME);
}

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
  };

  const close = () => {
    reset();
    onClose();
  };

  const analyse = async (chosen: File) => {
    setFile(chosen);
    setBusy(true);
    setReadError(null);
    try {
      const parsed = await readImportFile(chosen, classes, existingStudents);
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
    if (dropped && (SPREADSHEET_MIME_TYPES as readonly string[]).includes(dropped.type))
      void analyse(dropped);
  };

  const counts = countImportStatuses(rows);
  const importable = importableRows(rows);

  const runImport = async () => {
    const current = run.current;
    setStep('importing');
    setImportError(null);
    try {
      const done = await onImport(importable.map((r) => r.data));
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
    <Modal isOpen={isOpen} onClose={close} title="Importer des élèves" size="xl">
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
              <Button
                variant="outline"
                size="sm"
                onClick={downloadImportTemplate}
                leftIcon={<Download className="h-4 w-4" aria-hidden="true" />}
              >
                Télécharger
              </Button>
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
                <Button onClick={() => void runImport()} disabled={importable.length === 0}>
                  Importer {importable.length} élève(s)
                </Button>
              </div>
            </div>
          </div>
        )}

        {step === 'importing' && (
          <div className="flex min-h-[400px] flex-col items-center justify-center">
            <LoaderCircle className="h-16 w-16 animate-spin text-blue-600" aria-hidden="true" />
            <p className="mt-4 text-lg font-semibold text-gray-900 dark:text-white">Import en cours...</p>
            <p className="text-sm text-gray-500 dark:text-gray-400">Veuillez patienter</p>
          </div>
        )}

        {step === 'complete' && result && (
          <div className="flex flex-col items-center space-y-5 py-6">
            <CheckCircle2 className="h-16 w-16 text-green-500" aria-hidden="true" />
            <p className="text-xl font-semibold text-gray-900 dark:text-white">Import terminé</p>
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
            {result.credentials.length > 0 && (
              <div
                data-testid="import-credentials"
                className="w-full rounded-lg border border-amber-200 bg-amber-50 p-4 text-sm text-amber-800 dark:border-amber-800 dark:bg-amber-900/20 dark:text-amber-200"
              >
                <p className="mb-2 font-medium">
                  {result.credentials.length} identifiant(s) de connexion émis : imprimez la fiche avant de
                  fermer, ces informations ne sont pas récupérables après fermeture.
                </p>
                <Button
                  variant="outline"
                  size="sm"
                  onClick={() => setSheetRefused(!printImportCredentials(result, schoolName))}
                  leftIcon={<KeyRound className="h-4 w-4" aria-hidden="true" />}
                >
                  Imprimer les identifiants
                </Button>
                {sheetRefused && (
                  <p role="alert" className="mt-2 text-red-600 dark:text-red-400">
                    La fenêtre d'impression a été bloquée
                  </p>
                )}
              </div>
            )}
            <Button onClick={close}>Fermer</Button>
          </div>
        )}
      </div>
    </Modal>
  );
}
