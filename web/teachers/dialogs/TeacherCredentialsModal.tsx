import { CheckCircle2, Clock, Info, Printer, User } from 'lucide-react';
import { Modal } from '../../app/components/Modal';
import { DialogBanner } from '../components/DialogBanner';
import { getTeacherFullName, type TeacherRecord } from '../model/teacher';
import { buildTeacherCredentialsSheet } from './credentials/credentialSheets';
import { formatFullDateTime, printSheet } from './credentials/credentialText';
import { CopyButton } from './credentials/CopyButton';
import { useCopyMarks } from './credentials/useCopyMarks';

export interface TeacherCredentialsModalProps {
  isOpen: boolean;
  onClose: () => void;
  teacher: TeacherRecord | null | undefined;
  loginId: string;
  /** Shown once; lives only in the memory of this dialog and of the page that opened it. */
  provisionalPassword: string;
  passwordExpiresAt: string | Date;
  /** The teacher's documents the service did not keep, named; null when all were kept. */
  documentsNotSaved?: string | null;
}

export const IMPORTANT_POINTS = [
  "Transmettez ces identifiants à l'enseignant de manière sécurisée",
  "L'enseignant devra changer son mot de passe lors de sa première connexion",
  'Ces informations ne seront plus accessibles après fermeture',
];

export function TeacherCredentialsModal(props: TeacherCredentialsModalProps) {
  const { isOpen, onClose, teacher, loginId, provisionalPassword, passwordExpiresAt, documentsNotSaved } =
    props;
  const { copy, isCopied } = useCopyMarks();
  if (!isOpen || !teacher) return null;

  const fullName = getTeacherFullName(teacher);
  const print = () =>
    printSheet(
      buildTeacherCredentialsSheet({
        fullName,
        teacherCode: teacher.teacherCode,
        loginId,
        provisionalPassword,
        passwordExpiresAt,
      }),
    );

  // The password is shown once: a stray click outside does not close it.
  return (
    <Modal
      isOpen
      onClose={onClose}
      labelledBy="teacher-credentials-title"
      showCloseButton={false}
      closeOnOverlayClick={false}
      noPadding
      footer={
        <>
          <button
            type="button"
            onClick={print}
            className="inline-flex items-center gap-2 rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-100 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-700"
          >
            <Printer className="h-4 w-4" aria-hidden="true" />
            Imprimer
          </button>
          <button
            type="button"
            onClick={onClose}
            className="rounded-lg bg-green-600 px-4 py-2 text-sm font-medium text-white hover:bg-green-700"
          >
            Fermer
          </button>
        </>
      }
      panelClassName="w-[calc(100%-2rem)] max-w-lg overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900 text-gray-900 dark:text-gray-100"
    >
      <DialogBanner
        gradient="from-green-600 to-emerald-500"
        icon={<CheckCircle2 className="h-8 w-8" aria-hidden="true" />}
        titleId="teacher-credentials-title"
        title="Enseignant créé avec succès!"
        subtitle={<p className="text-sm text-green-50">Voici les identifiants de connexion</p>}
        onClose={onClose}
      />

      <div className="space-y-4 px-6 py-5">
        {documentsNotSaved && (
          <p
            role="alert"
            className="rounded-xl border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-800 dark:bg-red-900/20 dark:text-red-200"
          >
            {documentsNotSaved}
          </p>
        )}
        <div className="flex items-center gap-3 rounded-xl bg-gray-50 p-4 dark:bg-gray-800">
          <User className="h-8 w-8 text-gray-500" aria-hidden="true" />
          <div>
            <p className="font-semibold text-gray-900 dark:text-white">{fullName}</p>
            <p className="text-sm text-gray-500 dark:text-gray-400">{`Code: ${teacher.teacherCode || 'N/A'}`}</p>
          </div>
        </div>

        <div>
          <p className="mb-1 text-sm font-medium text-gray-700 dark:text-gray-300">
            ID de connexion (10 chiffres)
          </p>
          <div className="flex items-center justify-between gap-3 rounded-xl border border-gray-200 bg-gray-50 p-3 dark:border-gray-700 dark:bg-gray-800">
            <span
              className="font-mono text-2xl font-bold tracking-[0.3em] text-gray-900 dark:text-white"
              data-testid="credentials-login-id"
            >
              {loginId}
            </span>
            <CopyButton
              what="l'ID de connexion"
              copied={isCopied('loginId')}
              onCopy={() => void copy('loginId', loginId)}
            />
          </div>
        </div>

        <div>
          <p className="mb-1 text-sm font-medium text-gray-700 dark:text-gray-300">
            Mot de passe provisoire (6 chiffres)
          </p>
          <div className="flex items-center justify-between gap-3 rounded-xl border border-amber-200 bg-amber-50 p-3 dark:border-amber-800 dark:bg-amber-900/20">
            <span
              className="font-mono text-2xl font-bold tracking-[0.3em] text-amber-800 dark:text-amber-200"
              data-testid="credentials-password"
            >
              {provisionalPassword}
            </span>
            <CopyButton
              what="le mot de passe"
              copied={isCopied('password')}
              onCopy={() => void copy('password', provisionalPassword)}
            />
          </div>
        </div>

        <div className="flex gap-3 rounded-xl border border-amber-200 bg-amber-50 p-3 text-sm text-amber-800 dark:border-amber-800 dark:bg-amber-900/20 dark:text-amber-200">
          <Clock className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
          <div>
            <p className="font-medium">Expiration du mot de passe</p>
            <p>{formatFullDateTime(passwordExpiresAt)}</p>
          </div>
        </div>

        <div className="flex gap-3 rounded-xl border border-blue-200 bg-blue-50 p-3 text-sm text-blue-800 dark:border-blue-800 dark:bg-blue-900/20 dark:text-blue-200">
          <Info className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
          <div>
            <p className="font-medium">Important</p>
            <ul className="mt-1 list-disc space-y-0.5 pl-4">
              {IMPORTANT_POINTS.map((point) => (
                <li key={point}>{point}</li>
              ))}
            </ul>
          </div>
        </div>
      </div>
    </Modal>
  );
}
