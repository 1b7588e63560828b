import { Download, LoaderCircle, Upload } from 'lucide-react';
import { useRef, useState, type ChangeEvent, type DragEvent } from 'react';
import {
  downloadTextFile,
  downloadWorkbook,
  isDroppableImportFile,
  SPREADSHEET_ACCEPT,
} from '../../../app/files/spreadsheetImport';
import {
  buildTeacherImportTemplate,
  TEACHER_IMPORT_COLUMNS,
  TEACHER_TEMPLATE_CSV_FILE_NAME,
  TEACHER_TEMPLATE_FILE_NAME,
  teacherTemplateLines,
} from '../../model/teacherImport';

export function downloadTeacherTemplate(): Promise<void> {
  return downloadWorkbook(teacherTemplateLines(), 'Enseignants', TEACHER_TEMPLATE_FILE_NAME);
}

export function downloadTeacherTemplateCsv(): void {
  downloadTextFile(buildTeacherImportTemplate(), TEACHER_TEMPLATE_CSV_FILE_NAME);
}

/** The templates, the drop zone that takes a file, the reading's failure and the expected columns. */
export function ImportFileStep({
  busy,
  readError,
  onFile,
}: {
  busy: boolean;
  readError: string | null;
  onFile: (file: File) => void;
}) {
  const [dragging, setDragging] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragging(false);
    const dropped = event.dataTransfer.files?.[0];
    if (dropped && isDroppableImportFile(dropped)) onFile(dropped);
  };
  const onPick = (event: ChangeEvent<HTMLInputElement>) => {
    const picked = event.target.files?.[0];
    event.target.value = '';
    if (picked) onFile(picked);
  };

  return (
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
          if (e.key !== 'Enter' && e.key !== ' ') return;
          // Space would scroll the dialog as well.
          e.preventDefault();
          if (!busy) inputRef.current?.click();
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
  );
}
