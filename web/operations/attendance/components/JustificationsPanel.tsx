import { FileQuestionMark, FileText, Search } from 'lucide-react';
import { useMemo, useState, type ReactNode } from 'react';
import { DocumentViewer, type ViewedDocument } from '../../../app/documents/DocumentViewer';
import { fetchThroughDownloadEndpoint, openExternally, saveBlob } from '../../../app/documents/storedFile';
import { downloadFile } from '../../../app/files/fileTransfer';
import type { JustificationItem, ReviewDecision } from '../types/attendance';
import { JustificationReviewDialog } from './JustificationReviewDialog';
import { JustificationRow } from './JustificationRow';
import {
  countJustifications,
  filterJustifications,
  type JustificationStatusFilter,
  type JustificationSubTab,
} from './justificationFilters';
import { moveAmongTabs } from '../../../app/components/tabList';

export interface JustificationsPanelProps {
  justifications: readonly JustificationItem[];
  /** Null once the service took the review, else the reason it was refused (undefined: a press ignored). */
  onReview: (id: string, decision: ReviewDecision, note: string) => Promise<string | null | undefined> | void;
}

const STATUS_OPTIONS: ReadonlyArray<[JustificationStatusFilter, string]> = [
  ['ALL', 'Tous les statuts'],
  ['PENDING', 'En attente'],
  ['JUSTIFIED', 'Justifiée'],
  ['UNJUSTIFIED', 'Non justifiée'],
  ['REJECTED', 'Rejetée'],
];

const TILE_TONE: Record<string, string> = {
  gray: 'bg-gray-50 text-gray-700 dark:bg-gray-800 dark:text-gray-200',
  yellow: 'bg-yellow-50 text-yellow-700 dark:bg-yellow-900/20 dark:text-yellow-300',
  green: 'bg-green-50 text-green-700 dark:bg-green-900/20 dark:text-green-300',
  red: 'bg-red-50 text-red-700 dark:bg-red-900/20 dark:text-red-300',
};

export function JustificationsPanel({ justifications, onReview }: JustificationsPanelProps) {
  const [subTab, setSubTab] = useState<JustificationSubTab>('pending');
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState<JustificationStatusFilter>('ALL');
  const [shownId, setShownId] = useState<string | null>(null);
  const [note, setNote] = useState('');
  const [viewed, setViewed] = useState<ViewedDocument | null>(null);
  const [reviewing, setReviewing] = useState(false);
  // The refusal of the last review, shown in the dialog (or above the list) with the note kept.
  const [refusal, setRefusal] = useState<{ id: string; reason: string } | null>(null);

  const counts = useMemo(() => countJustifications(justifications), [justifications]);
  const listed = useMemo(
    () => filterJustifications(justifications, { subTab, search, status }),
    [justifications, subTab, search, status],
  );
  // The dialog follows the item's latest answer.
  const shown = shownId === null ? null : (justifications.find((item) => item.id === shownId) ?? null);

  const decide = async (id: string, decision: ReviewDecision, withNote: string) => {
    if (reviewing) return;
    setReviewing(true);
    setRefusal(null);
    try {
      const reason = await onReview(id, decision, withNote);
      if (typeof reason === 'string') {
        setRefusal({ id, reason });
        return;
      }
      setShownId(null);
      setNote('');
    } finally {
      setReviewing(false);
    }
  };

  const viewDocument = (item: JustificationItem) => {
    if (item.documentUrl) setViewed({ url: item.documentUrl, name: item.documentName || 'Document' });
  };
  const downloadDocument = (item: JustificationItem) => {
    const url = item.documentUrl;
    if (!url) return;
    downloadFile(url).then(
      (blob) => saveBlob(blob, item.documentName),
      () => openExternally(url),
    );
  };

  const tiles: ReadonlyArray<[string, number, string]> = [
    ['Total', counts.total, 'gray'],
    ['En attente', counts.PENDING, 'yellow'],
    ['Justifiées', counts.JUSTIFIED, 'green'],
    ['Non justifiées', counts.UNJUSTIFIED, 'red'],
    ['Rejetées', counts.REJECTED, 'gray'],
  ];

  return (
    <section className="space-y-4" aria-label="Justificatifs d'absence">
      <header className="flex items-center gap-2">
        <FileText className="h-5 w-5 text-orange-600" aria-hidden="true" />
        <h2 className="text-lg font-semibold text-gray-900 dark:text-white">Justificatifs d'absence</h2>
      </header>

      <div className="grid grid-cols-2 gap-3 sm:grid-cols-5">
        {tiles.map(([label, value, tone]) => (
          <div key={label} className={`rounded-xl p-3 ${TILE_TONE[tone]}`} data-testid={`tile-${label}`}>
            <p className="text-2xl font-bold">{value}</p>
            <p className="text-xs font-medium">{label}</p>
          </div>
        ))}
      </div>

      {refusal && !shown && (
        <p
          role="alert"
          className="rounded-lg bg-red-50 px-4 py-2 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-300"
        >
          {refusal.reason}
        </p>
      )}

      <div
        role="tablist"
        onKeyDown={moveAmongTabs}
        className="flex gap-4 border-b border-gray-200 dark:border-gray-700"
      >
        <SubTab active={subTab === 'pending'} onClick={() => setSubTab('pending')}>
          En attente
          {counts.PENDING > 0 && (
            <span className="ml-2 rounded-full bg-yellow-100 px-2 text-xs text-yellow-800 dark:bg-yellow-900/30 dark:text-yellow-300">
              {counts.PENDING}
            </span>
          )}
        </SubTab>
        <SubTab active={subTab === 'all'} onClick={() => setSubTab('all')}>
          Tous les justificatifs
        </SubTab>
      </div>

      <div className="flex flex-wrap gap-3">
        <label className="relative min-w-[220px] flex-1">
          <Search
            className="absolute top-1/2 left-3 h-4 w-4 -translate-y-1/2 text-gray-400"
            aria-hidden="true"
          />
          <input
            type="search"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            placeholder="Rechercher un élève..."
            className="w-full rounded-lg border border-gray-300 py-2 pr-3 pl-9 text-sm dark:border-gray-600 dark:bg-gray-900 dark:text-white"
          />
        </label>
        <select
          aria-label="Statut"
          value={status}
          onChange={(event) => setStatus(event.target.value as JustificationStatusFilter)}
          className="rounded-lg border border-gray-300 px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-900 dark:text-white"
        >
          {STATUS_OPTIONS.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </div>

      {listed.length === 0 ? (
        <div className="flex flex-col items-center gap-2 py-12 text-gray-500 dark:text-gray-400">
          <FileQuestionMark className="h-10 w-10" aria-hidden="true" />
          <p>Aucun justificatif trouvé</p>
        </div>
      ) : (
        <ul className="space-y-3" aria-label="Liste des justificatifs">
          {listed.map((item) => (
            <JustificationRow
              key={item.id}
              item={item}
              onView={(chosen) => setShownId(chosen.id)}
              onViewDocument={viewDocument}
              onDecide={(chosen, decision) => void decide(chosen.id, decision, note)}
            />
          ))}
        </ul>
      )}

      {shown && (
        <JustificationReviewDialog
          item={shown}
          note={note}
          onNoteChange={setNote}
          onDecide={(decision) => void decide(shown.id, decision, note)}
          busy={reviewing}
          reason={refusal?.id === shown.id ? refusal.reason : null}
          onClose={() => {
            if (reviewing) return;
            setShownId(null);
            setNote('');
            setRefusal(null);
          }}
          onViewDocument={viewDocument}
          onDownloadDocument={downloadDocument}
        />
      )}

      <DocumentViewer
        isOpen={viewed !== null}
        document={viewed}
        fetchFile={fetchThroughDownloadEndpoint}
        onClose={() => setViewed(null)}
      />
    </section>
  );
}

function SubTab({
  active,
  onClick,
  children,
}: {
  active: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      onClick={onClick}
      className={`-mb-px border-b-2 px-1 pb-2 text-sm font-medium ${
        active
          ? 'border-orange-500 text-orange-600 dark:text-orange-400'
          : 'border-transparent text-gray-500 hover:text-gray-700 dark:text-gray-400'
      }`}
    >
      {children}
    </button>
  );
}
