import { AlertCircle, Key, Loader2, Printer, Users } from 'lucide-react';
import type { ReactNode } from 'react';
import { buildCredentialsSheet, openCredentialsSheet } from '../credentialsSheet';
import type { PrintableCredential } from '../types/credentials';

export const ACCESS_SHEET_TITLE = 'Identifiants de connexion';
export const ACCESS_SHEET_SCHOOL = 'Belvaren';

export interface SheetIdentity {
  code: string;
  fullName: string;
  className: string;
}

/** Writes the panel's freshly issued credentials into a sheet that prints itself. */
export function printAccessSheet(credentials: PrintableCredential[], identity: SheetIdentity): void {
  if (credentials.length === 0) return;
  const html = buildCredentialsSheet({
    title: ACCESS_SHEET_TITLE,
    studentInfo: identity,
    credentials,
    schoolName: ACCESS_SHEET_SCHOOL,
    generatedAt: new Date(),
  });
  openCredentialsSheet(html);
}

interface AccessPanelFrameProps {
  loading: boolean;
  failed: boolean;
  hasLogin: boolean;
  emptyText: string;
  ownCard: ReactNode;
  linkedCards: ReactNode[];
  noLinkText: string;
  regenerateError: string | null;
  printList: PrintableCredential[];
  identity: SheetIdentity;
}

/** The four states shared by the student and the parent access tabs. */
export function AccessPanelFrame({
  loading,
  failed,
  hasLogin,
  emptyText,
  ownCard,
  linkedCards,
  noLinkText,
  regenerateError,
  printList,
  identity,
}: AccessPanelFrameProps) {
  if (loading) {
    return (
      <div className="flex justify-center py-12" role="status" aria-label="Chargement">
        <Loader2 className="h-8 w-8 animate-spin text-blue-600" />
      </div>
    );
  }
  if (failed) {
    return (
      <div className="flex flex-col items-center gap-2 py-12 text-red-600 dark:text-red-400">
        <AlertCircle className="h-8 w-8" />
        <p>Erreur lors du chargement des informations d'accès</p>
      </div>
    );
  }
  if (!hasLogin) {
    return (
      <div className="flex flex-col items-center gap-2 px-6 py-12 text-center">
        <Key className="h-10 w-10 text-gray-400" />
        <h3 className="text-lg font-semibold text-gray-900 dark:text-white">Identifiants non générés</h3>
        <p className="max-w-md text-sm text-gray-500 dark:text-gray-400">{emptyText}</p>
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-4">
      {ownCard}
      {linkedCards.length > 0 ? (
        linkedCards
      ) : (
        <div className="flex items-center gap-2 rounded-xl border border-gray-200 p-4 text-sm text-gray-500 dark:border-gray-700 dark:text-gray-400">
          <Users className="h-5 w-5" />
          {noLinkText}
        </div>
      )}
      {regenerateError && (
        <div
          role="alert"
          className="flex items-center gap-2 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-800 dark:bg-red-900/30 dark:text-red-300"
        >
          <AlertCircle className="h-4 w-4 shrink-0" />
          {regenerateError}
        </div>
      )}
      {printList.length > 0 && (
        <div className="flex justify-end">
          <button
            type="button"
            onClick={() => printAccessSheet(printList, identity)}
            className="inline-flex items-center gap-2 rounded-lg bg-emerald-600 px-4 py-2 text-sm font-medium text-white hover:bg-emerald-700"
          >
            <Printer className="h-4 w-4" />
            Imprimer les identifiants
          </button>
        </div>
      )}
    </div>
  );
}
