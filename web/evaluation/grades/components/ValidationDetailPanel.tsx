import { X } from 'lucide-react';
import { useRef, useState } from 'react';
import { closeDialog, Modal } from '../../../app/components/Modal';
import {
  VALIDATION_STATUS_CONFIG,
  entryBarColor,
  entryPercentage,
  type ValidationStatus,
} from '../types/validationStatus';

/** What the panel shows: a snapshot of the clicked cell, kept while the panel is open. */
export interface ValidationDetail {
  classId: string;
  className: string;
  subjectId: string;
  subjectName: string;
  periodName: string;
  status: ValidationStatus;
  gradedCount: number;
  totalCount: number;
  teacherName: string;
  titulaireName: string;
  comment: string | null;
}

/** What an action came to: null once the service accepted it, else the reason it was refused. */
export type ValidationActionOutcome = Promise<string | null>;

export interface ValidationDetailPanelProps {
  detail: ValidationDetail;
  onClose: () => void;
  onValidate: (classId: string, subjectId: string) => ValidationActionOutcome;
  onReturn: (classId: string, subjectId: string, reason: string) => ValidationActionOutcome;
}

export function ValidationDetailPanel({ detail, onClose, onValidate, onReturn }: ValidationDetailPanelProps) {
  const [returnOpen, setReturnOpen] = useState(false);
  const [reason, setReason] = useState('');
  const [refusal, setRefusal] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const config = VALIDATION_STATUS_CONFIG[detail.status];
  const percentage = entryPercentage(detail.gradedCount, detail.totalCount);
  const trimmed = reason.trim();
  const canReturn = detail.status === 'PRE_VALIDATED' || detail.status === 'PENDING';
  const title = `${detail.className} — ${detail.subjectName}`;

  const closeForm = () => {
    setReturnOpen(false);
    setReason('');
  };

  // One action at a time; the state renders late, the ref closes the gap between two clicks.
  const inFlight = useRef(false);
  // The form and its reason stay until the service accepts; a refusal shows its reason.
  const run = async (action: () => ValidationActionOutcome, onAccepted: () => void = () => {}) => {
    if (inFlight.current) return;
    inFlight.current = true;
    setSending(true);
    setRefusal(null);
    try {
      const refused = await action();
      if (refused === null) onAccepted();
      else setRefusal(refused);
    } finally {
      inFlight.current = false;
      setSending(false);
    }
  };
  const dirty = returnOpen && trimmed !== '';

  return (
    <Modal
      isOpen
      onClose={onClose}
      busy={sending}
      dirty={dirty}
      ariaLabel={title}
      showCloseButton={false}
      noPadding
      panelClassName="ml-auto flex h-full w-full max-w-md flex-col bg-white shadow-2xl dark:bg-gray-900 dark:text-gray-100"
    >
      <div className="flex items-start justify-between gap-3 border-b border-gray-200 p-5 dark:border-gray-700">
        <div>
          <h2 className="text-lg font-bold">{title}</h2>
          <p className="text-sm text-gray-500 dark:text-gray-400">{detail.periodName}</p>
        </div>
        <button
          type="button"
          onClick={() => closeDialog(onClose, { busy: sending, dirty })}
          disabled={sending}
          aria-label="Fermer"
          className="rounded-lg p-2 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
        >
          <X className="h-5 w-5" aria-hidden="true" />
        </button>
      </div>

      <div className="flex-1 space-y-5 overflow-y-auto p-5">
        <section>
          <h3 className="mb-1 text-xs font-semibold tracking-wide text-gray-500 uppercase">Statut</h3>
          <span
            data-testid="detail-status"
            className="inline-flex rounded-full px-3 py-1 text-sm font-medium"
            style={{ color: config.color, backgroundColor: `${config.color}20` }}
          >
            {config.icon} {config.label}
          </span>
        </section>

        <section>
          <div className="mb-1 flex items-center justify-between">
            <h3 className="text-xs font-semibold tracking-wide text-gray-500 uppercase">
              Progression saisie
            </h3>
            <span className="text-sm font-semibold" data-testid="detail-percentage">
              {percentage}%
            </span>
          </div>
          <p className="mb-2 text-sm">
            {detail.gradedCount}/{detail.totalCount} élèves notés
          </p>
          <div className="h-2 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
            <div
              data-testid="detail-bar"
              className="h-full rounded-full"
              style={{ width: `${percentage}%`, backgroundColor: entryBarColor(percentage) }}
            />
          </div>
        </section>

        <section className="grid grid-cols-2 gap-4 text-sm">
          <div>
            <h3 className="text-xs font-semibold tracking-wide text-gray-500 uppercase">Enseignant</h3>
            <p>{detail.teacherName}</p>
          </div>
          <div>
            <h3 className="text-xs font-semibold tracking-wide text-gray-500 uppercase">
              Titulaire de classe
            </h3>
            <p>{detail.titulaireName}</p>
          </div>
        </section>

        {detail.comment && (
          <section>
            <h3 className="mb-1 text-xs font-semibold tracking-wide text-gray-500 uppercase">
              Commentaire titulaire
            </h3>
            <p className="rounded-lg bg-gray-50 p-3 text-sm italic dark:bg-gray-800">{detail.comment}</p>
          </section>
        )}

        {refusal !== null && (
          <p
            role="alert"
            className="rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200"
          >
            {refusal}
          </p>
        )}

        {returnOpen && (
          <section className="space-y-2 rounded-lg border border-orange-200 bg-orange-50 p-3 dark:border-orange-800 dark:bg-orange-900/20">
            <label htmlFor="return-reason" className="block text-sm font-medium">
              Motif du renvoi *
            </label>
            <textarea
              id="return-reason"
              rows={3}
              autoFocus
              value={reason}
              onChange={(e) => setReason(e.target.value)}
              placeholder="Indiquez le motif du renvoi..."
              className="w-full rounded-lg border border-gray-300 bg-white p-2 text-sm dark:border-gray-600 dark:bg-gray-800"
            />
            <div className="flex justify-end gap-2">
              <button
                type="button"
                onClick={closeForm}
                className="rounded-lg px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
              >
                Annuler
              </button>
              <button
                type="button"
                disabled={trimmed === '' || sending}
                onClick={() => void run(() => onReturn(detail.classId, detail.subjectId, trimmed), closeForm)}
                className="rounded-lg bg-orange-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-orange-700 disabled:cursor-not-allowed disabled:opacity-50"
              >
                Confirmer le renvoi
              </button>
            </div>
          </section>
        )}
      </div>

      <div className="flex flex-col gap-2 border-t border-gray-200 p-5 dark:border-gray-700">
        {detail.status === 'PRE_VALIDATED' && (
          <button
            type="button"
            disabled={sending}
            onClick={() => void run(() => onValidate(detail.classId, detail.subjectId))}
            className="rounded-lg bg-emerald-600 px-4 py-2 font-medium text-white hover:bg-emerald-700"
          >
            Valider cette matière
          </button>
        )}
        {canReturn && !returnOpen && (
          <button
            type="button"
            onClick={() => {
              setRefusal(null);
              setReturnOpen(true);
            }}
            className="rounded-lg border border-orange-300 px-4 py-2 font-medium text-orange-700 hover:bg-orange-50 dark:border-orange-700 dark:text-orange-300 dark:hover:bg-orange-900/20"
          >
            Renvoyer pour correction
          </button>
        )}
      </div>
    </Modal>
  );
}
