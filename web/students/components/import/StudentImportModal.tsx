import { Modal } from '../../../app/components/Modal';
import { ImportProgressView } from '../../../app/files/ImportProgressView';
import type {
  ExistingStudentKey,
  ImportResult,
  StudentClassRecord,
  StudentImportData,
} from '../../types/students';
import { ImportPreviewStep } from './ImportPreviewStep';
import { ImportResultStep } from './ImportResultStep';
import { ImportUploadStep } from './ImportUploadStep';
import { useStudentImportFlow, type StudentImportRunOptions } from './useStudentImportFlow';

export type { StudentImportRunOptions } from './useStudentImportFlow';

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

export function StudentImportModal({
  isOpen,
  onClose,
  onImport,
  classes,
  existingStudents,
  alreadyImported,
  schoolName = '',
}: StudentImportModalProps) {
  const flow = useStudentImportFlow({ onClose, onImport, classes, existingStudents, alreadyImported });
  return (
    <Modal
      isOpen={isOpen}
      onClose={flow.requestClose}
      title="Importer des élèves"
      size="xl"
      busy={flow.sending}
    >
      <div className="min-h-[400px]">
        {flow.step === 'upload' && (
          <ImportUploadStep
            busy={flow.busy}
            readError={flow.readError}
            onFile={(f) => void flow.analyse(f)}
          />
        )}
        {flow.step === 'preview' && (
          <ImportPreviewStep
            fileName={flow.file?.name}
            rows={flow.rows}
            counts={flow.counts}
            importableCount={flow.importable.length}
            payment={flow.payment}
            importError={flow.importError}
            onBack={flow.reset}
            onCancel={flow.close}
            onImport={() => void flow.runImport()}
          />
        )}
        {flow.step === 'importing' && (
          <ImportProgressView progress={flow.progress} stopping={flow.stopping} onStop={flow.stop} />
        )}
        {flow.step === 'complete' && flow.result && (
          <ImportResultStep
            result={flow.result}
            progress={flow.progress}
            schoolName={schoolName}
            closeAsked={flow.closeAsked}
            onLoginsKept={flow.keepLogins}
            onRequestClose={flow.requestClose}
            onCloseAnyway={flow.close}
            onStay={flow.stayOpen}
          />
        )}
      </div>
    </Modal>
  );
}
