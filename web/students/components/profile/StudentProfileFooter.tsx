import { CreditCard, FileText, Printer } from 'lucide-react';
import { memo } from 'react';
import { formatFrenchDate } from '../studentDisplay';
import type { DocumentKind } from './profileVocabulary';

export const StudentProfileFooter = memo(function StudentProfileFooter({
  createdAt,
  onGenerateDocument,
}: {
  createdAt: string | undefined;
  onGenerateDocument?: (kind: DocumentKind) => void;
}) {
  const date = formatFrenchDate(createdAt);
  const button =
    'flex items-center gap-1.5 rounded-lg border border-gray-300 px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800';
  return (
    <footer className="flex items-center justify-between gap-3 border-t border-gray-200 bg-gray-50 px-6 py-3 dark:border-gray-700 dark:bg-gray-800/50">
      <p className="text-sm text-gray-500 dark:text-gray-400">{date ? `Inscrit le ${date}` : ''}</p>
      <div className="flex gap-2">
        <button type="button" className={button} onClick={() => onGenerateDocument?.('CARTE_SCOLAIRE')}>
          <CreditCard className="h-4 w-4" aria-hidden="true" />
          Carte scolaire
        </button>
        <button type="button" className={button} onClick={() => onGenerateDocument?.('CERTIFICAT_SCOLARITE')}>
          <FileText className="h-4 w-4" aria-hidden="true" />
          Certificat
        </button>
        <button type="button" className={button} onClick={() => onGenerateDocument?.('PRINT')}>
          <Printer className="h-4 w-4" aria-hidden="true" />
          Imprimer
        </button>
      </div>
    </footer>
  );
});
