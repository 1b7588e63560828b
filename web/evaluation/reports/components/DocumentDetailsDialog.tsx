import { Download, Send } from 'lucide-react';
import type { ReactNode } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { GeneratedDocument } from '../api/reportOperations';
import { DocumentStatusBadge } from './DocumentStatusBadge';
import { ReportsDialog } from './ReportsDialog';

interface DocumentDetailsDialogProps {
  document: GeneratedDocument;
  onClose: () => void;
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4 border-b border-gray-100 py-2.5 last:border-0 dark:border-gray-800">
      <dt className="text-sm text-gray-500 dark:text-gray-400">{label}</dt>
      <dd className="text-right text-sm font-medium text-gray-900 dark:text-white">{children}</dd>
    </div>
  );
}

export function DocumentDetailsDialog({ document: doc, onClose }: DocumentDetailsDialogProps) {
  return (
    <ReportsDialog
      title="Détails du document"
      onClose={onClose}
      footer={
        <div className="flex justify-end gap-2">
          <button
            type="button"
            className="inline-flex items-center gap-2 rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-700 dark:text-gray-200 dark:hover:bg-gray-800"
          >
            <Download className="h-4 w-4" aria-hidden="true" />
            Télécharger
          </button>
          {!doc.sentViaNolka && (
            <button
              type="button"
              className="inline-flex items-center gap-2 rounded-lg bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-700"
            >
              <Send className="h-4 w-4" aria-hidden="true" />
              Envoyer via Nolka
            </button>
          )}
        </div>
      }
    >
      <dl>
        <Row label="Numéro">
          <span className="font-mono">{doc.documentNumber}</span>
        </Row>
        <Row label="Élève">{doc.studentName || '-'}</Row>
        <Row label="Classe">{doc.className ? replaceLevelIds(doc.className) : '-'}</Row>
        <Row label="Période">{doc.termName || '-'}</Row>
        <Row label="Statut">
          <DocumentStatusBadge status={doc.status} />
        </Row>
      </dl>
    </ReportsDialog>
  );
}
