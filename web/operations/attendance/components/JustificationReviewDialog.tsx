import { CircleCheck, CircleX, Eye, Download, FileText } from 'lucide-react';
import { Modal } from '../../../app/components/Modal';
import { formatLongDay, formatShortInstant } from '../dates';
import { absenceReasonLabel, type JustificationItem, type ReviewDecision } from '../types/attendance';
import { JustificationStatusBadge } from './JustificationStatusBadge';

export interface JustificationReviewDialogProps {
  item: JustificationItem;
  note: string;
  onNoteChange: (note: string) => void;
  onDecide: (decision: ReviewDecision) => void;
  onClose: () => void;
  onViewDocument: (item: JustificationItem) => void;
  onDownloadDocument: (item: JustificationItem) => void;
  /** While the review is sent: the decisions wait and the dialog stays. */
  busy?: boolean;
  /** Why the service refused the last review. */
  reason?: string | null;
}

/** A typed note is asked about before the dialog closes; nothing closes it while the review is sent. */
export function JustificationReviewDialog({
  item,
  note,
  onNoteChange,
  onDecide,
  onClose,
  onViewDocument,
  onDownloadDocument,
  busy = false,
  reason = null,
}: JustificationReviewDialogProps) {
  const pending = item.status === 'PENDING';
  return (
    <Modal
      isOpen
      onClose={onClose}
      title="Détails du justificatif"
      size="lg"
      noPadding
      busy={busy}
      dirty={pending && note.trim() !== ''}
    >
      <div className="premium-scrollbar max-h-[calc(100vh-260px)] space-y-5 overflow-y-auto px-6 py-5">
        <div className="flex flex-wrap items-center gap-3">
          <JustificationStatusBadge status={item.status} />
          {!pending && item.reviewedByName && (
            <span className="text-sm text-gray-500 dark:text-gray-400">
              Traité par {item.reviewedByName} le {formatShortInstant(item.reviewedAt)}
            </span>
          )}
        </div>

        <dl className="grid grid-cols-2 gap-4">
          <Field label="Élève" value={item.studentName} />
          <Field label="Classe" value={item.className} />
          <Field label="Date d'absence" value={formatLongDay(item.absenceDate)} />
          <Field label="Motif" value={absenceReasonLabel(item.reason)} />
        </dl>

        <section>
          <h3 className="mb-1 text-sm font-medium text-gray-500 dark:text-gray-400">Description</h3>
          <p className="text-gray-800 dark:text-gray-200">
            {item.description || 'Aucune description fournie'}
          </p>
        </section>

        {item.documentUrl && (
          <section>
            <h3 className="mb-1 text-sm font-medium text-gray-500 dark:text-gray-400">
              Document justificatif
            </h3>
            <div className="flex items-center gap-3 rounded-xl border border-gray-200 p-3 dark:border-gray-700">
              <FileText className="h-6 w-6 text-blue-500" aria-hidden="true" />
              <div className="min-w-0 flex-1">
                <p className="truncate font-medium text-gray-900 dark:text-white">
                  {item.documentName || 'Document'}
                </p>
                <p className="text-xs text-gray-500 dark:text-gray-400">
                  Téléchargé par {item.submittedByName}
                </p>
              </div>
              <button
                type="button"
                aria-label="Voir le document"
                onClick={() => onViewDocument(item)}
                className="rounded-lg p-2 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-700"
              >
                <Eye className="h-4 w-4" aria-hidden="true" />
              </button>
              <button
                type="button"
                aria-label="Télécharger le document"
                onClick={() => onDownloadDocument(item)}
                className="rounded-lg p-2 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-700"
              >
                <Download className="h-4 w-4" aria-hidden="true" />
              </button>
            </div>
          </section>
        )}

        {item.reviewNote && (
          <section>
            <h3 className="mb-1 text-sm font-medium text-gray-500 dark:text-gray-400">Note de révision</h3>
            <p className="text-gray-800 dark:text-gray-200">{item.reviewNote}</p>
          </section>
        )}

        {reason && (
          <p
            role="alert"
            className="rounded-lg bg-red-50 px-4 py-2 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-300"
          >
            {reason}
          </p>
        )}

        {pending && (
          <label className="block">
            <span className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300">
              Ajouter une note (optionnel)
            </span>
            <textarea
              rows={3}
              value={note}
              onChange={(event) => onNoteChange(event.target.value)}
              placeholder="Commentaire sur la décision..."
              className="w-full rounded-lg border border-gray-300 px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-900 dark:text-white"
            />
          </label>
        )}
      </div>

      <footer className="flex flex-wrap items-center justify-between gap-3 border-t border-gray-200 px-6 py-4 dark:border-gray-700">
        <span className="text-sm text-gray-500 dark:text-gray-400">
          Soumis le {formatShortInstant(item.submittedAt)} par {item.submittedByName}
        </span>
        {pending && (
          <div className="flex flex-wrap gap-2">
            <button
              type="button"
              onClick={() => onDecide('UNJUSTIFIED')}
              disabled={busy}
              className="rounded-lg border border-gray-300 px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-100 disabled:opacity-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-700"
            >
              Marquer non justifiée
            </button>
            <button
              type="button"
              onClick={() => onDecide('REJECTED')}
              disabled={busy}
              className="inline-flex items-center gap-1.5 rounded-lg bg-red-600 px-3 py-2 text-sm font-medium text-white hover:bg-red-700"
            >
              <CircleX className="h-4 w-4" aria-hidden="true" />
              Rejeter
            </button>
            <button
              type="button"
              onClick={() => onDecide('JUSTIFIED')}
              disabled={busy}
              className="inline-flex items-center gap-1.5 rounded-lg bg-green-600 px-3 py-2 text-sm font-medium text-white hover:bg-green-700"
            >
              <CircleCheck className="h-4 w-4" aria-hidden="true" />
              Approuver
            </button>
          </div>
        )}
      </footer>
    </Modal>
  );
}

function Field({ label, value }: { label: string; value: string }) {
  return (
    <div>
      <dt className="text-sm font-medium text-gray-500 dark:text-gray-400">{label}</dt>
      <dd className="text-gray-900 dark:text-white">{value}</dd>
    </div>
  );
}
