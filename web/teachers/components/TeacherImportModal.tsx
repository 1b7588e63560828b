import { FileSpreadsheet } from 'lucide-react';
import { Modal } from '../../app/components/Modal';
import { ImportCloseCheck } from '../../app/files/ImportCloseCheck';
import { ImportProgressView } from '../../app/files/ImportProgressView';
import type { ImportControl } from '../../app/files/spreadsheetImport';
import type {
  ExistingTeacherKey,
  TeacherImportData,
  TeacherImportResult,
  TeacherImportRow,
} from '../model/teacherImport';
import { ImportFileStep } from './import/ImportFileStep';
import { ImportPreviewStep } from './import/ImportPreviewStep';
import { ImportResultStep } from './import/ImportResultStep';
import { useTeacherImport } from './import/useTeacherImport';

export { downloadTeacherTemplate, downloadTeacherTemplateCsv } from './import/ImportFileStep';
export { teacherCredentialsText } from './import/ImportResultStep';

export interface TeacherImportModalProps {
  isOpen: boolean;
  onClose: () => void;
  onImport: (rows: TeacherImportData[], control?: ImportControl) => Promise<TeacherImportResult>;
  existingTeachers: readonly ExistingTeacherKey[];
  /** The analysis step; a seam for tests. */
  analyse?: (file: File, existing: readonly ExistingTeacherKey[]) => Promise<TeacherImportRow[]>;
}

const SUBTITLES = {
  upload: 'Sélectionnez un fichier Excel ou CSV',
  importing: 'Import en cours...',
  complete: 'Import terminé',
} as const;

export function TeacherImportModal({ isOpen, ...options }: TeacherImportModalProps) {
  const flow = useTeacherImport(options);
  const { step, result, toImport } = flow;
  const subtitle = step === 'preview' ? `${flow.rows.length} lignes trouvées` : SUBTITLES[step];

  const footer = flow.closeAsked ? (
    <ImportCloseCheck onCloseAnyway={flow.close} onStay={flow.stayOpen} />
  ) : (
    <div className="flex justify-end gap-2">
      <button
        type="button"
        onClick={flow.requestClose}
        disabled={flow.sending}
        className="rounded-lg border border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 dark:text-gray-200"
      >
        {step === 'complete' ? 'Fermer' : 'Annuler'}
      </button>
      {step === 'preview' && (
        <button
          type="button"
          onClick={() => void flow.runImport()}
          disabled={toImport.length === 0}
          className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
        >
          Importer {toImport.length} enseignant(s)
        </button>
      )}
      {step === 'complete' && result && result.success > 0 && (
        <button
          type="button"
          onClick={flow.requestClose}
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
      onClose={flow.requestClose}
      size="xl"
      busy={flow.sending}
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
          <ImportFileStep busy={flow.busy} readError={flow.readError} onFile={(f) => void flow.take(f)} />
        )}
        {step === 'preview' && (
          <ImportPreviewStep
            fileName={flow.file?.name}
            rows={flow.rows}
            counts={flow.counts}
            importable={toImport.length}
            onChangeFile={flow.reset}
          />
        )}
        {step === 'importing' && (
          <ImportProgressView progress={flow.progress} stopping={flow.stopping} onStop={flow.stop} />
        )}
        {step === 'complete' && result && (
          <ImportResultStep result={result} progress={flow.progress} onLoginsKept={flow.loginsKept} />
        )}
      </div>
    </Modal>
  );
}
