import { quotedCsvCell } from '../../../app/files/csvCells';
import type { DocumentStats, GeneratedDocument, GetGeneratedDocumentsInput } from '../api/reportOperations';
import { ALL, documentStatusLook, documentTypeLabel } from './documentKinds';
import { saveBlob } from '../../../app/files/download';

// The library's pure rules: the request it sends, its paging bar and its CSV export.

export const DOCUMENTS_PER_PAGE = 20;
export const SEARCH_DEBOUNCE_MS = 400;

export interface LibraryQuery {
  page: number;
  type: string;
  status: string;
  /** The debounced search text, as typed. */
  search: string;
}

/** The list request; "all" filters and an empty search are left out of it. */
export function documentsInput({ page, type, status, search }: LibraryQuery): GetGeneratedDocumentsInput {
  return {
    page,
    limit: DOCUMENTS_PER_PAGE,
    ...(type !== ALL ? { type } : {}),
    ...(status !== ALL ? { status } : {}),
    ...(search !== '' ? { search } : {}),
    sortBy: 'createdAt',
    sortOrder: 'desc',
  };
}

/** The numbered buttons of the paging bar: at most five, around the current page. */
export function pageNumbers(page: number, totalPages: number): number[] {
  const count = Math.min(5, totalPages);
  let first: number;
  if (totalPages <= 5 || page <= 3) first = 1;
  else if (page >= totalPages - 2) first = totalPages - 4;
  else first = page - 2;
  return Array.from({ length: count }, (_, i) => first + i);
}

/** "Affichage 21 - 40 sur 45 documents" */
export function pageRangeText(page: number, total: number): string {
  const first = (page - 1) * DOCUMENTS_PER_PAGE + 1;
  const last = Math.min(page * DOCUMENTS_PER_PAGE, total);
  return `Affichage ${first} - ${last} sur ${total} documents`;
}

/** A creation date as the French locale writes it (14/03/2025), in local time. */
export function formatDocumentDate(value: string | null | undefined): string {
  if (!value) return '';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return '';
  return date.toLocaleDateString('fr-FR', { day: '2-digit', month: '2-digit', year: 'numeric' });
}

const CSV_HEADER = [
  'Numéro',
  'Type',
  'Élève',
  'Classe',
  'Période',
  'Année',
  'Statut',
  'Envoyé via Nolka',
  'Date création',
  'Généré par',
];

/** The export text, without its byte-order mark. */
export function documentsCsv(documents: readonly GeneratedDocument[]): string {
  const lines = documents.map((d) =>
    [
      d.documentNumber,
      documentTypeLabel(d.type),
      d.studentName,
      d.className,
      d.termName,
      d.academicYear,
      documentStatusLook(d.status).label,
      d.sentViaNolka ? 'Oui' : 'Non',
      formatDocumentDate(d.createdAt),
      d.generatedBy,
    ]
      .map(quotedCsvCell)
      .join(';'),
  );
  return [CSV_HEADER.join(';'), ...lines].join('\n');
}

export const csvFileName = (now: Date) => `documents_${now.toISOString().split('T')[0]}.csv`;

/** Downloads the documents of the page on screen as a CSV file. */
export function exportDocumentsCsv(documents: readonly GeneratedDocument[]): void {
  if (documents.length === 0) {
    window.alert('Aucun document à exporter');
    return;
  }
  const blob = new Blob(['\uFEFF' + documentsCsv(documents)], { type: 'text/csv;charset=utf-8;' });
  saveBlob(blob, csvFileName(new Date()));
}

/** "Activité du mois - mars 2025", from the record's month, else today's. */
export function monthActivityHeading(stats: DocumentStats | null | undefined, today = new Date()): string {
  const month = stats?.currentMonth ?? today.getMonth() + 1;
  const year = stats?.currentYear ?? today.getFullYear();
  const name = new Date(year, month - 1, 1).toLocaleDateString('fr-FR', { month: 'long' });
  return `Activité du mois - ${name} ${year}`;
}
