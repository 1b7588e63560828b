import { Download, LoaderCircle, Upload } from 'lucide-react';
import { useRef, type DragEvent } from 'react';
import { Button } from '../../../app/components/Button';
import {
  downloadTextFile,
  downloadWorkbook,
  isDroppableImportFile,
  SPREADSHEET_ACCEPT,
} from '../../../app/files/spreadsheetImport';
import {
  buildImportTemplate,
  importTemplateLines,
  STUDENT_IMPORT_COLUMNS,
  TEMPLATE_CSV_FILE_NAME,
  TEMPLATE_FILE_NAME,
} from './studentImportFile';

export function downloadImportTemplate(): Promise<void> {
  return downloadWorkbook(importTemplateLines(), 'Élèves', TEMPLATE_FILE_NAME);
}

export function downloadImportTemplateCsv(): void {
  downloadTextFile(buildImportTemplate(), TEMPLATE_CSV_FILE_NAME);
}

export interface ImportUploadStepProps {
  busy: boolean;
  readError: string | null;
  onFile: (file: File) => void;
}

/** The templates, the drop zone and file picker, and the columns a file must carry. */
export function ImportUploadStep({ busy, readError, onFile }: ImportUploadStepProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    const dropped = event.dataTransfer.files[0];
    if (dropped && isDroppableImportFile(dropped)) onFile(dropped);
  };
  return (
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
          busy ? 'border-blue-500 bg-blue-50 dark:bg-blue-900/20' : 'border-gray-300 dark:border-gray-600'
        }`}
      >
        {busy ? (
          <>
            <LoaderCircle className="h-10 w-10 animate-spin text-blue-600" aria-hidden="true" />
            <p className="mt-3 text-sm text-blue-700 dark:text-blue-300">Analyse du fichier en cours...</p>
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
            if (chosen) onFile(chosen);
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
  );
}
