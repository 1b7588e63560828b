import { Download, Eye, Send } from 'lucide-react';
import { createElement, useId, type MouseEvent } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { GeneratedDocument } from '../api/reportOperations';
import { documentTypeIcon, documentTypeLabel, documentTypeTint } from '../lib/documentKinds';
import { formatDocumentDate } from '../lib/documentLibrary';
import { DocumentStatusBadge } from './DocumentStatusBadge';

interface DocumentCardProps {
  document: GeneratedDocument;
  onOpen: (document: GeneratedDocument) => void;
  onSend: (document: GeneratedDocument) => void;
  /** Its sending is under way: the send button waits for the answer. */
  sending?: boolean;
}

const ACTION_CLASS =
  'rounded-lg bg-white/90 p-1.5 text-gray-600 shadow-sm ring-1 ring-gray-200 hover:text-indigo-600 dark:bg-gray-800 dark:text-gray-300 dark:ring-gray-700';

export function DocumentCard({ document: doc, onOpen, onSend, sending = false }: DocumentCardProps) {
  // The action buttons never open the details.
  const action = (run?: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    run?.();
  };
  const id = useId();

  return (
    // The whole card opens the details through one button drawn over it; the
    // actions stand beside that button, above it, not inside it.
    <div
      data-testid="document-card"
      onClick={() => onOpen(doc)}
      className="group relative cursor-pointer rounded-xl border border-gray-200 bg-white p-4 shadow-sm transition hover:border-indigo-300 hover:shadow-md dark:border-gray-800 dark:bg-gray-900"
    >
      <button
        type="button"
        aria-labelledby={`${id}-name ${id}-type`}
        className="absolute inset-0 h-full w-full rounded-xl"
      />
      <div className="flex items-start justify-between gap-2">
        <span className={`rounded-lg p-2 ${documentTypeTint(doc.type)}`}>
          {createElement(documentTypeIcon(doc.type), { className: 'h-5 w-5', 'aria-hidden': true })}
        </span>
        <DocumentStatusBadge status={doc.status} />
      </div>
      <p id={`${id}-name`} className="mt-3 truncate font-semibold text-gray-900 dark:text-white">
        {doc.studentName || 'Document'}
      </p>
      <p id={`${id}-type`} className="text-sm text-gray-500 dark:text-gray-400">
        {documentTypeLabel(doc.type)}
      </p>
      <div className="mt-2 flex flex-wrap gap-1.5">
        {doc.className && (
          <span className="rounded-md bg-gray-100 px-2 py-0.5 text-xs text-gray-700 dark:bg-gray-800 dark:text-gray-300">
            {replaceLevelIds(doc.className)}
          </span>
        )}
        {doc.termName && (
          <span className="rounded-md bg-indigo-50 px-2 py-0.5 text-xs text-indigo-700 dark:bg-indigo-900/30 dark:text-indigo-300">
            {doc.termName}
          </span>
        )}
      </div>
      <p className="mt-3 text-xs text-gray-500 dark:text-gray-400">{formatDocumentDate(doc.createdAt)}</p>
      <div className="absolute right-3 bottom-3 flex gap-1 opacity-0 transition-opacity group-focus-within:opacity-100 group-hover:opacity-100">
        <button type="button" title="Voir" aria-label="Voir" onClick={action()} className={ACTION_CLASS}>
          <Eye className="h-4 w-4" aria-hidden="true" />
        </button>
        <button
          type="button"
          title="Télécharger"
          aria-label="Télécharger"
          onClick={action()}
          className={ACTION_CLASS}
        >
          <Download className="h-4 w-4" aria-hidden="true" />
        </button>
        {!doc.sentViaNolka && (
          <button
            type="button"
            title="Envoyer via Nolka"
            aria-label="Envoyer via Nolka"
            disabled={sending}
            onClick={action(() => onSend(doc))}
            className={`${ACTION_CLASS} disabled:cursor-not-allowed disabled:opacity-50`}
          >
            <Send className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
      </div>
    </div>
  );
}

export function DocumentCardSkeleton() {
  return (
    <div
      data-testid="document-card-skeleton"
      aria-hidden="true"
      className="animate-pulse rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-800 dark:bg-gray-900"
    >
      <div className="flex justify-between">
        <div className="h-9 w-9 rounded-lg bg-gray-200 dark:bg-gray-800" />
        <div className="h-5 w-16 rounded-full bg-gray-200 dark:bg-gray-800" />
      </div>
      <div className="mt-3 h-4 w-3/4 rounded bg-gray-200 dark:bg-gray-800" />
      <div className="mt-2 h-3 w-1/2 rounded bg-gray-200 dark:bg-gray-800" />
      <div className="mt-3 h-3 w-1/3 rounded bg-gray-200 dark:bg-gray-800" />
    </div>
  );
}
