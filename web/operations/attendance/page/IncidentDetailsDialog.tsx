import { ArrowLeft, Paperclip } from 'lucide-react';
import { useState } from 'react';
import { createPortal } from 'react-dom';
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
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="incident-details-title"
        className="premium-scrollbar max-h-[90vh] w-full max-w-lg overflow-y-auto rounded-2xl bg-white p-6 shadow-xl dark:bg-gray-800"
      >
        <header className="mb-4 flex items-center gap-3">
          <button
            type="button"
            aria-label="Fermer"
            onClick={onClose}
            className="rounded-lg p-2 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-700"
          >
            <ArrowLeft className="h-5 w-5" aria-hidden="true" />
          </button>
          <h2 id="incident-details-title" className="text-lg font-semibold text-gray-900 dark:text-white">
            Détails de l'incident
          </h2>
        </header>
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
      </div>
      <DocumentViewer
        isOpen={viewed !== null}
        document={viewed}
        fetchFile={fetchThroughDownloadEndpoint}
        onClose={() => setViewed(null)}
      />
    </div>,
    document.body,
  );
}
