import { CheckCircle2, KeyRound } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../../app/components/Button';
import { ImportCloseCheck } from '../../../app/files/ImportCloseCheck';
import type { ImportProgress } from '../../../app/files/spreadsheetImport';
import type { ImportResult } from '../../types/students';
import { credentialsText, printImportCredentials } from './importCredentials';
import { ImportTile } from './ImportTile';

export interface ImportResultStepProps {
  result: ImportResult;
  progress: ImportProgress;
  schoolName: string;
  closeAsked: boolean;
  /** The logins were printed or copied: closing no longer asks. */
  onLoginsKept: () => void;
  onRequestClose: () => void;
  onCloseAnyway: () => void;
  onStay: () => void;
}

/** What the import did: pupils created, lines refused, the service's warnings and the logins issued. */
export function ImportResultStep({
  result,
  progress,
  schoolName,
  closeAsked,
  onLoginsKept,
  onRequestClose,
  onCloseAnyway,
  onStay,
}: ImportResultStepProps) {
  const [sheetRefused, setSheetRefused] = useState(false);
  const [copyFailed, setCopyFailed] = useState(false);
  return (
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
        <ImportTile
          label="Élèves créés"
          value={result.createdStudents}
          tone="bg-green-50 text-green-700 dark:bg-green-900/20"
        />
        <ImportTile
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
            {result.credentials.length} identifiant(s) de connexion émis : imprimez la fiche avant de fermer,
            ces informations ne sont pas récupérables après fermeture.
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
                if (opened) onLoginsKept();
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
                  .then(onLoginsKept)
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
        <ImportCloseCheck onCloseAnyway={onCloseAnyway} onStay={onStay} />
      ) : (
        <Button onClick={onRequestClose}>Fermer</Button>
      )}
    </div>
  );
}
