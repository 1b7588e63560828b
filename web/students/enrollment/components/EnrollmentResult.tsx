import { CheckCircle2, Clock, Printer, ShieldCheck } from 'lucide-react';
import { Modal } from '../../../app/components/Modal';
import { ProvisionalCredentialCard } from '../../credentials/components/ProvisionalCredentialCard';
import { buildCredentialsSheet, openCredentialsSheet } from '../../credentials/credentialsSheet';
import type { PrintableCredential } from '../../credentials/types/credentials';
import type { EnrollmentOutcome } from '../enrollmentSubmission';

export interface EnrollmentResultProps {
  outcome: EnrollmentOutcome;
  onClose: () => void;
}

export const ENROLLMENT_SHEET_TITLE = "Fiche d'inscription — Identifiants de connexion";

export function outcomeCredentials(outcome: EnrollmentOutcome): PrintableCredential[] {
  return [outcome.studentCredentials, outcome.parentCredentials].filter(
    (credential): credential is PrintableCredential => Boolean(credential),
  );
}

export function printEnrollmentOutcome(outcome: EnrollmentOutcome, now: Date = new Date()): boolean {
  const html = buildCredentialsSheet({
    title: ENROLLMENT_SHEET_TITLE,
    studentInfo: {
      code: outcome.studentCode ?? '',
      fullName: outcome.studentFullName,
      className: outcome.className ?? '',
    },
    credentials: outcomeCredentials(outcome),
    schoolName: outcome.schoolName ?? '',
    generatedAt: now,
  });
  return openCredentialsSheet(html, 'width=800,height=600');
}

export function EnrollmentSecurityNotice() {
  return (
    <div className="rounded-xl border border-blue-200 bg-blue-50 p-3 text-sm text-blue-800 dark:border-blue-800 dark:bg-blue-950/30 dark:text-blue-200">
      <p className="mb-1 flex items-center gap-2 font-semibold">
        <ShieldCheck size={16} aria-hidden="true" /> Consignes de sécurité
      </p>
      <ul className="list-disc space-y-0.5 pl-5 text-xs">
        <li>Transmettez ces identifiants de manière sécurisée</li>
        <li>Le mot de passe provisoire doit être changé au 1er login</li>
        <li>Ces informations ne sont pas récupérables après fermeture</li>
      </ul>
    </div>
  );
}

export function EnrollmentResult({ outcome, onClose }: EnrollmentResultProps) {
  const validated = outcome.status === 'VALIDEE';
  const credentials = outcomeCredentials(outcome);
  const warnings = outcome.warnings ?? [];

  // The issued passwords cannot be read again: a stray click outside does not close it.
  return (
    <Modal
      isOpen
      onClose={onClose}
      ariaLabel="Résultat de l'inscription"
      showCloseButton={false}
      closeOnOverlayClick={false}
      noPadding
      panelClassName="premium-scrollbar flex max-h-[90vh] w-[calc(100%-2rem)] max-w-lg flex-col gap-4 overflow-y-auto rounded-2xl bg-white p-6 shadow-2xl dark:bg-slate-900"
    >
      <div className="flex flex-col items-center text-center">
        {validated ? (
          <CheckCircle2 size={48} className="text-green-500" aria-hidden="true" />
        ) : (
          <Clock size={48} className="text-amber-500" aria-hidden="true" />
        )}
        <h2 className="mt-2 text-xl font-bold text-slate-800 dark:text-slate-100">
          {validated ? 'Inscription validée !' : 'Inscription en attente'}
        </h2>
        <p className="text-sm text-slate-500 dark:text-slate-400">
          {validated
            ? "L'élève a été inscrit avec succès."
            : "L'inscription a été enregistrée. L'élève sera activé après réception du paiement."}
        </p>
      </div>

      {outcome.studentCode && (
        <div className="rounded-xl border border-slate-200 bg-slate-50 p-3 text-center dark:border-slate-700 dark:bg-slate-800">
          <p className="text-xs uppercase tracking-wider text-slate-500">Code élève</p>
          <p className="font-mono text-2xl font-bold text-slate-800 dark:text-slate-100">
            {outcome.studentCode}
          </p>
          {outcome.className && (
            <p className="text-sm text-slate-600 dark:text-slate-300">Classe : {outcome.className}</p>
          )}
        </div>
      )}

      {!validated && (
        <p className="text-sm text-amber-700 dark:text-amber-300">
          Utilisez le filtre &quot;En attente&quot; dans la liste des élèves pour valider l&apos;inscription
          quand le paiement est reçu.
        </p>
      )}

      {outcome.studentCredentials && (
        <ProvisionalCredentialCard credential={outcome.studentCredentials} variant="student" />
      )}
      {outcome.parentCredentials && (
        <ProvisionalCredentialCard credential={outcome.parentCredentials} variant="parent" />
      )}
      {credentials.length > 0 && <EnrollmentSecurityNotice />}

      {warnings.length > 0 && (
        <div className="rounded-xl border border-amber-200 bg-amber-50 p-3 text-sm text-amber-800 dark:border-amber-800 dark:bg-amber-950/30 dark:text-amber-200">
          <p className="font-semibold">Avertissements :</p>
          {warnings.map((warning, index) => (
            <p key={index}>- {warning}</p>
          ))}
        </div>
      )}

      <div className="flex gap-2">
        {credentials.length > 0 && (
          <button
            type="button"
            onClick={() => printEnrollmentOutcome(outcome)}
            className="inline-flex flex-1 items-center justify-center gap-2 rounded-lg border border-slate-300 px-4 py-2 text-sm font-medium text-slate-700 hover:bg-slate-50 dark:text-slate-200 dark:border-slate-600 dark:hover:bg-slate-800"
          >
            <Printer size={16} aria-hidden="true" /> Imprimer
          </button>
        )}
        <button
          type="button"
          onClick={onClose}
          className="flex-1 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
        >
          Fermer
        </button>
      </div>
    </Modal>
  );
}
