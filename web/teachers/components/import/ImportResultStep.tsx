import { AlertCircle, CheckCircle2, KeyRound, XCircle } from 'lucide-react';
import { useState } from 'react';
import type { ImportProgress } from '../../../app/files/spreadsheetImport';
import { buildTeacherImportCredentialsSheet } from '../../dialogs/credentials/credentialSheets';
import { printSheet } from '../../dialogs/credentials/credentialText';
import type { TeacherImportResult } from '../../model/teacherImport';

/** The logins of an import as tab-separated lines, for pasting into a spreadsheet. */
export function teacherCredentialsText(result: TeacherImportResult): string {
  const head = ['Ligne', 'Nom complet', 'Code', 'ID de connexion', 'Mot de passe provisoire'];
  const lines = (result.credentials ?? []).map((c) =>
    [String(c.row), c.fullName, c.teacherCode ?? '', c.loginId, c.provisionalPassword].join('\t'),
  );
  return [head.join('\t'), ...lines].join('\n');
}

/** The counts, the logins issued (to print or copy before closing) and the refused lines. */
export function ImportResultStep({
  result,
  progress,
  onLoginsKept,
}: {
  result: TeacherImportResult;
  progress: ImportProgress;
  onLoginsKept: () => void;
}) {
  const [sheetRefused, setSheetRefused] = useState(false);
  const [copyFailed, setCopyFailed] = useState(false);
  return (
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
            {result.credentials?.length} identifiant(s) de connexion émis : imprimez la fiche avant de fermer,
            ces informations ne sont pas récupérables après fermeture.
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
              if (opened) onLoginsKept();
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
                .then(onLoginsKept)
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
  );
}
