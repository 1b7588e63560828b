import { Paperclip } from 'lucide-react';
import { useState } from 'react';
import { Modal } from '../../../app/components/Modal';
import { DocumentViewer, type ViewedDocument } from '../../../app/documents/DocumentViewer';
import { fetchThroughDownloadEndpoint } from '../../../app/documents/storedFile';

export interface IncidentDetails {
  studentName: string;
  className: string;
  incidentType: string;
  severity: number;
  description: string;
  evidenceUrls?: readonly string[];
}

/** The file name an evidence address ends with. */
export function evidenceName(url: string): string {
  try {
    const last = new URL(url).pathname.split('/').filter(Boolean).at(-1);
    return last ? decodeURIComponent(last) : url;
  } catch {
    return url;
  }
}

export function IncidentDetailsDialog({
  incident,
  onClose,
  onSanction,
  onCouncil,
  sanctionRefusal = null,
}: {
  incident: IncidentDetails;
  onClose: () => void;
  onSanction: () => void;
  onCouncil: () => void;
  /** Why the service would take no new sanction for the incident now, told before the user tries. */
  sanctionRefusal?: string | null;
}) {
  const [viewed, setViewed] = useState<ViewedDocument | null>(null);
  const evidence = incident.evidenceUrls ?? [];
  return (
    <Modal isOpen onClose={onClose} title="Détails de l'incident" size="md">
      <p className="font-medium text-gray-900 dark:text-white">
        {incident.studentName} - {incident.className}
      </p>
      <p className="mt-1 text-sm text-gray-600 dark:text-gray-300">
        {incident.incidentType} | Niveau {incident.severity}
      </p>
      <p className="mt-3 text-gray-700 dark:text-gray-200">{incident.description}</p>
      {evidence.length > 0 && (
        <section className="mt-4">
          <h3 className="text-sm font-medium text-gray-500 dark:text-gray-400">Preuves</h3>
          <ul className="mt-1 space-y-1">
            {evidence.map((url) => (
              <li key={url}>
                <button
                  type="button"
                  onClick={() => setViewed({ url, name: evidenceName(url) })}
                  className="inline-flex items-center gap-1.5 text-sm text-blue-600 hover:underline dark:text-blue-400"
                >
                  <Paperclip className="h-4 w-4" aria-hidden="true" />
                  {evidenceName(url)}
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      <div className="mt-6 flex flex-wrap gap-3">
        <button
          type="button"
          onClick={onSanction}
          aria-describedby={sanctionRefusal ? 'incident-sanction-refusal' : undefined}
          className="rounded-lg bg-orange-600 px-4 py-2 text-sm font-medium text-white hover:bg-orange-700"
        >
          Appliquer une sanction
        </button>
        {incident.severity >= 3 && (
          <button
            type="button"
            onClick={onCouncil}
            className="rounded-lg bg-purple-600 px-4 py-2 text-sm font-medium text-white hover:bg-purple-700"
          >
            Conseil de discipline
          </button>
        )}
      </div>
      {sanctionRefusal && (
        <p id="incident-sanction-refusal" className="mt-3 text-sm text-gray-600 dark:text-gray-300">
          {sanctionRefusal}
        </p>
      )}
      <DocumentViewer
        isOpen={viewed !== null}
        document={viewed}
        fetchFile={fetchThroughDownloadEndpoint}
        onClose={() => setViewed(null)}
      />
    </Modal>
  );
}
