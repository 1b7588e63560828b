import { useMutation, useQuery } from '@apollo/client';
import { useCallback, useRef, useState } from 'react';
import { useDebounce } from '../../../app/hooks/useDebounce';
import { reasonOfFailure, runRequest } from '../../../app/requests/outcome';
import {
  GET_GENERATED_DOCUMENTS,
  MARK_DOCUMENT_AS_SENT,
  type GeneratedDocument,
  type GetGeneratedDocumentsData,
  type GetGeneratedDocumentsVariables,
  type MarkDocumentAsSentData,
  type MarkDocumentAsSentVariables,
} from '../api/reportOperations';
import { ALL } from '../lib/documentKinds';
import { documentsInput, SEARCH_DEBOUNCE_MS } from '../lib/documentLibrary';

/**
 * The library's state and its list query. It lives in the page, so that
 * switching tabs keeps the search, the filters and the page.
 */
export function useDocumentLibrary() {
  const [search, setSearch] = useState('');
  const debouncedSearch = useDebounce(search, SEARCH_DEBOUNCE_MS);
  const [typeFilter, setTypeFilter] = useState(ALL);
  const [statusFilter, setStatusFilter] = useState(ALL);
  // The page belongs to one search and filter set: any change of them shows page 1.
  const filterKey = JSON.stringify([debouncedSearch, typeFilter, statusFilter]);
  const [paging, setPaging] = useState({ key: filterKey, page: 1 });
  if (paging.key !== filterKey) setPaging({ key: filterKey, page: 1 });
  const page = paging.key === filterKey ? paging.page : 1;
  const setPage = useCallback((next: number) => setPaging({ key: filterKey, page: next }), [filterKey]);

  const query = useQuery<GetGeneratedDocumentsData, GetGeneratedDocumentsVariables>(GET_GENERATED_DOCUMENTS, {
    variables: {
      input: documentsInput({ page, type: typeFilter, status: statusFilter, search: debouncedSearch }),
    },
    fetchPolicy: 'cache-first',
    notifyOnNetworkStatusChange: true,
  });
  const answer = query.data?.generatedDocuments;
  const documents: GeneratedDocument[] = answer?.documents ?? [];
  const total = answer?.total ?? 0;
  const totalPages = answer?.totalPages ?? 1;
  const { refetch } = query;
  const reload = useCallback(() => {
    void refetch().catch(() => {});
  }, [refetch]);

  const [markSent] = useMutation<MarkDocumentAsSentData, MarkDocumentAsSentVariables>(MARK_DOCUMENT_AS_SENT);
  // The documents being sent: a second press would send a document to the parents again.
  const sendingIds = useRef(new Set<string>());
  const [sending, setSending] = useState<ReadonlySet<string>>(() => new Set());
  const markAsSent = useCallback(
    async (doc: GeneratedDocument) => {
      if (sendingIds.current.has(doc.id)) return;
      sendingIds.current.add(doc.id);
      setSending(new Set(sendingIds.current));
      try {
        // A refusal, or no answer at all, says why; the page stays as it was.
        const outcome = await runRequest(() => markSent({ variables: { id: doc.id } }));
        if (!outcome.ok) {
          window.alert(outcome.reason);
          return;
        }
        reload();
      } finally {
        sendingIds.current.delete(doc.id);
        setSending(new Set(sendingIds.current));
      }
    },
    [markSent, reload],
  );

  return {
    search,
    setSearch,
    typeFilter,
    setTypeFilter,
    statusFilter,
    setStatusFilter,
    page,
    setPage,
    documents,
    /** The count and pages are the service's: none is shown before its answer. */
    counted: answer !== undefined && query.error === undefined,
    total,
    totalPages,
    loading: query.loading,
    failed: query.error !== undefined,
    /** Why the list could not be read, ready to show (the service's reason when it gave one). */
    failure: query.error !== undefined ? reasonOfFailure(query.error) : null,
    reload,
    markAsSent,
    sending,
  };
}

export type DocumentLibraryState = ReturnType<typeof useDocumentLibrary>;
