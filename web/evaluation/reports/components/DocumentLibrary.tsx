import { AlertCircle, FileSpreadsheet, FileText, Loader2, RefreshCw, Search, Sparkles } from 'lucide-react';
import type { GeneratedDocument } from '../api/reportOperations';
import type { DocumentLibraryState } from '../hooks/useDocumentLibrary';
import { ALL, DOCUMENT_STATUS_FILTERS, DOCUMENT_TYPE_FILTERS } from '../lib/documentKinds';
import { exportDocumentsCsv, pageNumbers, pageRangeText } from '../lib/documentLibrary';
import { DocumentCard, DocumentCardSkeleton } from './DocumentCard';

interface DocumentLibraryProps {
  library: DocumentLibraryState;
  onOpenDocument: (document: GeneratedDocument) => void;
  onGenerate: () => void;
  generating: boolean;
}

const SELECT_CLASS =
  'rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:border-indigo-500 focus:ring-2 focus:ring-indigo-500/20 focus:outline-none dark:border-gray-700 dark:bg-gray-900 dark:text-white';
const BUTTON_CLASS =
  'inline-flex items-center gap-2 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50 dark:border-gray-700 dark:bg-gray-900 dark:text-gray-200 dark:hover:bg-gray-800';

export function DocumentLibrary({ library, onOpenDocument, onGenerate, generating }: DocumentLibraryProps) {
  const { documents, total, totalPages, page, loading } = library;
  const filtered = library.search !== '' || library.typeFilter !== ALL || library.statusFilter !== ALL;

  let body;
  if (library.failed) {
    body = (
      <div
        role="alert"
        className="flex flex-col items-center rounded-xl border border-red-200 bg-red-50 p-10 text-center dark:border-red-900 dark:bg-red-950/30"
      >
        <AlertCircle className="h-10 w-10 text-red-500" aria-hidden="true" />
        <h3 className="mt-3 font-semibold text-red-800 dark:text-red-300">Erreur de chargement</h3>
        <p className="mt-1 text-sm text-red-700 dark:text-red-400">
          Impossible de charger les documents. Vérifiez votre connexion.
        </p>
        {library.failure && <p className="mt-1 text-sm text-red-700 dark:text-red-400">{library.failure}</p>}
        <button type="button" onClick={library.reload} className={`${BUTTON_CLASS} mt-4`}>
          Réessayer
        </button>
      </div>
    );
  } else if (loading && documents.length === 0) {
    body = (
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
        {Array.from({ length: 8 }, (_, i) => (
          <DocumentCardSkeleton key={i} />
        ))}
      </div>
    );
  } else if (documents.length === 0) {
    body = (
      <div className="flex flex-col items-center rounded-xl border border-dashed border-gray-300 p-12 text-center dark:border-gray-700">
        <FileText className="h-12 w-12 text-gray-300 dark:text-gray-600" aria-hidden="true" />
        <h3 className="mt-3 font-semibold text-gray-900 dark:text-white">Aucun document trouvé</h3>
        <p className="mt-1 text-sm text-gray-500 dark:text-gray-400">
          {filtered
            ? 'Modifiez vos filtres pour voir plus de résultats'
            : 'Commencez par générer des bulletins pour vos élèves'}
        </p>
      </div>
    );
  } else {
    body = (
      <>
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
          {documents.map((doc) => (
            <DocumentCard
              key={doc.id}
              document={doc}
              onOpen={onOpenDocument}
              onSend={library.markAsSent}
              sending={library.sending.has(doc.id)}
            />
          ))}
        </div>
        {totalPages > 1 && (
          <nav aria-label="Pagination" className="mt-6 flex flex-wrap items-center justify-between gap-3">
            <p className="text-sm text-gray-500 dark:text-gray-400">{pageRangeText(page, total)}</p>
            <div className="flex items-center gap-1">
              <button
                type="button"
                className={BUTTON_CLASS}
                disabled={page <= 1 || loading}
                onClick={() => library.setPage(Math.max(1, page - 1))}
              >
                Précédent
              </button>
              {pageNumbers(page, totalPages).map((n) => (
                <button
                  key={n}
                  type="button"
                  aria-current={n === page ? 'page' : undefined}
                  disabled={loading}
                  onClick={() => library.setPage(n)}
                  className={`min-w-9 rounded-lg px-3 py-2 text-sm font-medium disabled:cursor-not-allowed ${
                    n === page
                      ? 'bg-indigo-600 text-white'
                      : 'text-gray-700 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800'
                  }`}
                >
                  {n}
                </button>
              ))}
              <button
                type="button"
                className={BUTTON_CLASS}
                disabled={page >= totalPages || loading}
                onClick={() => library.setPage(Math.min(totalPages, page + 1))}
              >
                Suivant
              </button>
            </div>
          </nav>
        )}
      </>
    );
  }

  return (
    <section aria-labelledby="library-title" className="flex flex-col gap-5">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h2
            id="library-title"
            className="flex items-center gap-2 text-2xl font-bold text-gray-900 dark:text-white"
          >
            Bibliothèque des Documents
            {loading && <Loader2 className="h-5 w-5 animate-spin text-indigo-500" aria-label="Chargement" />}
          </h2>
          {/* Before the answer, or refused, there is no count: 0 would read as a school without documents. */}
          {library.counted && (
            <p data-testid="document-count" className="mt-1 text-sm text-gray-500 dark:text-gray-400">
              {total} document(s) trouvé(s)
              {totalPages > 1 && ` • Page ${page}/${totalPages}`}
            </p>
          )}
        </div>
        <div className="flex flex-wrap gap-2">
          <button type="button" className={BUTTON_CLASS} disabled={loading} onClick={library.reload}>
            <RefreshCw className={`h-4 w-4 ${loading ? 'animate-spin' : ''}`} aria-hidden="true" />
            Actualiser
          </button>
          <button
            type="button"
            className={BUTTON_CLASS}
            disabled={documents.length === 0}
            title={documents.length === 0 ? 'Aucun document à exporter' : 'Exporter en CSV'}
            onClick={() => exportDocumentsCsv(documents)}
          >
            <FileSpreadsheet className="h-4 w-4" aria-hidden="true" />
            Exporter CSV
          </button>
          <button
            type="button"
            disabled={generating}
            onClick={onGenerate}
            className="inline-flex items-center gap-2 rounded-lg bg-indigo-600 px-4 py-2 text-sm font-medium text-white shadow-sm hover:bg-indigo-700 disabled:cursor-not-allowed disabled:opacity-60"
          >
            {generating ? (
              <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
            ) : (
              <Sparkles className="h-4 w-4" aria-hidden="true" />
            )}
            Générer bulletins
          </button>
        </div>
      </div>

      <div className="flex flex-wrap gap-3">
        <label className="relative min-w-64 flex-1">
          <span className="sr-only">Rechercher</span>
          <Search
            className="pointer-events-none absolute top-1/2 left-3 h-4 w-4 -translate-y-1/2 text-gray-400"
            aria-hidden="true"
          />
          <input
            type="search"
            value={library.search}
            onChange={(e) => library.setSearch(e.target.value)}
            placeholder="Rechercher par élève, numéro..."
            className={`${SELECT_CLASS} w-full pl-9`}
          />
        </label>
        <select
          aria-label="Type de document"
          value={library.typeFilter}
          onChange={(e) => library.setTypeFilter(e.target.value)}
          className={SELECT_CLASS}
        >
          {DOCUMENT_TYPE_FILTERS.map((f) => (
            <option key={f.value} value={f.value}>
              {f.label}
            </option>
          ))}
        </select>
        <select
          aria-label="Statut"
          value={library.statusFilter}
          onChange={(e) => library.setStatusFilter(e.target.value)}
          className={SELECT_CLASS}
        >
          {DOCUMENT_STATUS_FILTERS.map((f) => (
            <option key={f.value} value={f.value}>
              {f.label}
            </option>
          ))}
        </select>
      </div>

      {body}
    </section>
  );
}
