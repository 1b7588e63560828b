import { FileSpreadsheet } from 'lucide-react';
import { Button } from '../../../app/components/Button';
import type { countImportStatuses } from '../../../app/files/spreadsheetImport';
import type { ImportRow } from '../../types/students';
import { ImportPaymentFields } from './ImportPaymentFields';
import { ImportPreviewRows } from './ImportPreviewRows';
import { ImportTile } from './ImportTile';
import type { ImportPaymentState } from './useStudentImportFlow';

export interface ImportPreviewStepProps {
  fileName: string | undefined;
  rows: readonly ImportRow[];
  counts: ReturnType<typeof countImportStatuses>;
  importableCount: number;
  payment: ImportPaymentState;
  importError: string | null;
  onBack: () => void;
  onCancel: () => void;
  onImport: () => void;
}

/** What the file holds, line by line, before anything is sent. */
export function ImportPreviewStep({
  fileName,
  rows,
  counts,
  importableCount,
  payment,
  importError,
  onBack,
  onCancel,
  onImport,
}: ImportPreviewStepProps) {
  return (
    <div className="space-y-4">
      <div className="grid grid-cols-5 gap-3">
        <ImportTile label="Total" value={counts.total} tone="bg-blue-50 text-blue-700 dark:bg-blue-900/20" />
        <ImportTile
          label="Valides"
          value={counts.valid}
          tone="bg-green-50 text-green-700 dark:bg-green-900/20"
        />
        <ImportTile
          label="Avertissements"
          value={counts.warning}
          tone="bg-yellow-50 text-yellow-700 dark:bg-yellow-900/20"
        />
        <ImportTile label="Erreurs" value={counts.error} tone="bg-red-50 text-red-700 dark:bg-red-900/20" />
        <ImportTile
          label="Doublons"
          value={counts.duplicate}
          tone="bg-purple-50 text-purple-700 dark:bg-purple-900/20"
        />
      </div>
      <div className="flex items-center justify-between rounded-lg bg-gray-50 px-4 py-2 dark:bg-gray-800">
        <span className="flex items-center gap-2 text-sm text-gray-700 dark:text-gray-200">
          <FileSpreadsheet className="h-4 w-4" aria-hidden="true" />
          {fileName}
        </span>
        <Button variant="ghost" size="sm" onClick={onBack}>
          Changer de fichier
        </Button>
      </div>
      <ImportPreviewRows rows={rows} />
      <ImportPaymentFields payment={payment} />
      {importError && (
        <p role="alert" className="text-sm text-red-600 dark:text-red-400">
          {importError}
        </p>
      )}
      <div className="flex items-center justify-between">
        <Button variant="ghost" onClick={onBack}>
          Retour
        </Button>
        <div className="flex gap-3">
          <Button variant="outline" onClick={onCancel}>
            Annuler
          </Button>
          <Button onClick={onImport} disabled={importableCount === 0 || payment.invalid}>
            Importer {importableCount} élève(s)
          </Button>
        </div>
      </div>
    </div>
  );
}
