import type { ReactNode } from 'react';
import { Modal } from '../../app/components/Modal';
import { RecordGuard } from '../../app/requests/RecordGuard';

/** Where the selected incident's own record stands (its sanction and council). */
export interface IncidentRecordState {
  loading: boolean;
  error?: unknown;
  loaded: boolean;
  onRetry: () => void;
}

export interface IncidentRecordWaitProps {
  /** The heading of the dialog while it waits. */
  title: string;
  record: IncidentRecordState;
  onClose: () => void;
  /** The dialog over the record, drawn only once the record is in hand. */
  children: ReactNode;
}

/**
 * The sanction and council dialogs show and act on what the incident's record
 * holds: without it, an incident already sanctioned would offer a new sanction.
 * Until it is in, a dialog of the same place says it loads, or why it could not.
 */
export function IncidentRecordWait({ title, record, onClose, children }: IncidentRecordWaitProps) {
  if (record.loaded) return <>{children}</>;
  return (
    <Modal isOpen onClose={onClose} title={title} size="md">
      <RecordGuard
        loading={record.loading}
        error={record.error}
        loaded={false}
        onRetry={record.onRetry}
        loadingText="Chargement de l'incident..."
        errorTitle="Impossible de charger l'incident"
      >
        {null}
      </RecordGuard>
    </Modal>
  );
}
