import { AlertTriangle, Clock, Info, KeyRound, Loader2, Printer, RefreshCw, ShieldCheck } from 'lucide-react';
import { getTeacherFullName, type TeacherRecord } from '../../model/teacher';
import type { TeacherAccessInfo } from '../api/teacherDialogOperations';
import { LoadFailure } from '../../../app/requests/LoadFailure';
import { CopyButton } from '../credentials/CopyButton';
import { formatFullDateTime, formatLongDate, formatTimeRemaining } from '../credentials/credentialText';

export interface IssuedCredentials {
  password: string;
  expiresAt: string | null;
}

export interface AccessTabProps {
  teacher: TeacherRecord;
  accessInfo: TeacherAccessInfo | null;
  loading: boolean;
  /** Why the access could not be read, ready to show: nothing of it is known then. */
  loadFailure?: string | null;
  onRetry?: () => void;
  issued: IssuedCredentials | null;
  regenerating: boolean;
  regenerationError: string | null;
  isCopied: (field: string) => boolean;
  onCopy: (field: string, text: string) => void;
  onRegenerate: () => void;
  onPrint: () => void;
}

export const ACCESS_IMPORTANT_POINTS = [
  "Transmettez ces identifiants à l'enseignant de manière sécurisée",
  "L'enseignant devra changer son mot de passe lors de sa première connexion",
  'Ce mot de passe ne sera plus visible après fermeture de cette page',
];

/**
 * Whether a new password may be issued: as the service says, or once the moment it named
 * for the next regeneration has passed (an answer read before that moment says no).
 */
export function regenerationAllowed(
  info: Pick<TeacherAccessInfo, 'canRegenerate' | 'nextRegenerationAt'> | null | undefined,
  now: number = Date.now(),
): boolean {
  if (!info) return false;
  if (info.canRegenerate === true) return true;
  const next = info.nextRegenerationAt ? Date.parse(String(info.nextRegenerationAt)) : Number.NaN;
  return Number.isFinite(next) && next <= now;
}

const digits = 'font-mono text-3xl font-bold tracking-[0.3em]';

export function AccessTab(props: AccessTabProps) {
  const { teacher, accessInfo, issued } = props;
  if (props.loading) {
    return (
      <p className="flex items-center justify-center gap-2 py-12 text-sm text-gray-500">
        <Loader2 className="h-5 w-5 animate-spin" aria-hidden="true" />
        Chargement des informations d&apos;accès...
      </p>
    );
  }
  // A refused read is neither an account without login nor a regeneration to wait for.
  if (props.loadFailure && !accessInfo && !issued) {
    return (
      <LoadFailure
        title="Informations d'accès non chargées"
        reason={props.loadFailure}
        onRetry={() => props.onRetry?.()}
      />
    );
  }
  const loginId = accessInfo?.loginId || null;
  const canRegenerate = regenerationAllowed(accessInfo);
  const waitUntil = accessInfo?.nextRegenerationAt && !canRegenerate ? accessInfo.nextRegenerationAt : null;
  const buttonText = props.regenerating
    ? 'Génération en cours...'
    : canRegenerate
      ? 'Générer un nouveau mot de passe'
      : 'Génération temporairement indisponible';
  const createdAt = formatLongDate(teacher.createdAt);
  const active = teacher.status === 'ACTIF';

  return (
    <div className="space-y-4">
      <section className="rounded-xl border border-gray-200 bg-white p-5 dark:border-gray-700 dark:bg-gray-800/50">
        <div className="mb-4 flex items-center gap-3">
          <div className="rounded-xl bg-blue-100 p-2 text-blue-700 dark:bg-blue-900/40 dark:text-blue-200">
            <ShieldCheck className="h-6 w-6" aria-hidden="true" />
          </div>
          <div>
            <h3 className="font-semibold text-gray-900 dark:text-white">Accès au portail Enseignant</h3>
            <p className="text-sm text-gray-500 dark:text-gray-400">
              Identifiants de connexion de l&apos;enseignant
            </p>
          </div>
        </div>
        <p className="font-medium text-gray-900 dark:text-white">{getTeacherFullName(teacher)}</p>
        <p className="mb-4 text-sm text-gray-500 dark:text-gray-400">{`Code: ${teacher.teacherCode || 'N/A'}`}</p>

        <p className="mb-1 text-sm text-gray-600 dark:text-gray-300">
          ID de connexion (10 chiffres) - <span className="font-medium text-green-600">Permanent</span>
        </p>
        <div className="flex items-center justify-between gap-3 rounded-xl bg-gray-50 p-3 dark:bg-gray-900">
          <span
            className={loginId ? `${digits} text-gray-900 dark:text-white` : 'text-gray-500'}
            data-testid="access-login-id"
          >
            {loginId ?? 'Non disponible'}
          </span>
          {loginId && (
            <CopyButton
              what="l'ID de connexion"
              copied={props.isCopied('loginId')}
              onCopy={() => props.onCopy('loginId', loginId)}
            />
          )}
        </div>
        <p className="mt-1 text-xs text-gray-500">Cet identifiant est permanent et ne change jamais.</p>
      </section>

      {issued ? (
        <section className="space-y-3 rounded-xl border border-amber-200 bg-amber-50/50 p-5 dark:border-amber-800 dark:bg-amber-900/10">
          <h3 className="flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
            <KeyRound className="h-4 w-4 text-amber-600" aria-hidden="true" />
            Mot de passe provisoire
          </h3>
          <div className="flex items-center justify-between gap-3 rounded-xl bg-amber-100 p-3 dark:bg-amber-900/30">
            <span className={`${digits} text-amber-800 dark:text-amber-200`} data-testid="access-password">
              {issued.password}
            </span>
            <CopyButton
              what="le mot de passe"
              copied={props.isCopied('password')}
              onCopy={() => props.onCopy('password', issued.password)}
            />
          </div>
          <div className="flex gap-3 rounded-lg bg-white p-3 text-sm dark:bg-gray-900">
            <Clock className="mt-0.5 h-4 w-4 shrink-0 text-amber-600" aria-hidden="true" />
            <div>
              <p className="font-medium">Expiration du mot de passe</p>
              <p>{formatFullDateTime(issued.expiresAt)}</p>
            </div>
          </div>
          <div className="flex gap-3 rounded-lg bg-blue-50 p-3 text-sm text-blue-800 dark:bg-blue-900/20 dark:text-blue-200">
            <Info className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
            <div>
              <p className="font-medium">Important</p>
              <ul className="mt-1 list-disc space-y-0.5 pl-4">
                {ACCESS_IMPORTANT_POINTS.map((point) => (
                  <li key={point}>{point}</li>
                ))}
              </ul>
            </div>
          </div>
          <button
            type="button"
            onClick={props.onPrint}
            disabled={!loginId}
            className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
          >
            <Printer className="h-4 w-4" aria-hidden="true" />
            Imprimer les identifiants
          </button>
        </section>
      ) : (
        <section className="space-y-3 rounded-xl border border-gray-200 bg-white p-5 dark:border-gray-700 dark:bg-gray-800/50">
          <p className="text-sm text-gray-600 dark:text-gray-300">
            Le mot de passe provisoire n&apos;est visible qu&apos;au moment de sa génération. Vous pouvez en
            générer un nouveau si l&apos;enseignant a perdu ses identifiants.
          </p>
          {props.regenerationError && (
            <p role="alert" className="text-sm text-red-600">
              {props.regenerationError}
            </p>
          )}
          {waitUntil && (
            <div className="flex gap-3 rounded-lg border border-amber-200 bg-amber-50 p-3 text-sm text-amber-800 dark:border-amber-800 dark:bg-amber-900/20 dark:text-amber-200">
              <AlertTriangle className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
              <div data-testid="regeneration-wait">
                <p className="font-medium">Régénération temporairement indisponible</p>
                <p>
                  Vous pourrez générer un nouveau mot de passe dans{' '}
                  <strong>{formatTimeRemaining(waitUntil)}</strong>
                </p>
                <p className="text-xs">{`(le ${formatFullDateTime(waitUntil)})`}</p>
              </div>
            </div>
          )}
          <button
            type="button"
            onClick={props.onRegenerate}
            disabled={!canRegenerate || props.regenerating}
            className="inline-flex items-center gap-2 rounded-lg bg-amber-600 px-4 py-2 text-sm font-medium text-white hover:bg-amber-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            <RefreshCw className={`h-4 w-4 ${props.regenerating ? 'animate-spin' : ''}`} aria-hidden="true" />
            {buttonText}
          </button>
        </section>
      )}

      <section className="rounded-xl border border-gray-200 bg-white p-5 dark:border-gray-700 dark:bg-gray-800/50">
        <h3 className="mb-3 font-semibold text-gray-900 dark:text-white">Informations de compte</h3>
        <div className="flex justify-between py-1 text-sm">
          <span className="text-gray-500">Statut du compte</span>
          <span className="inline-flex items-center gap-2 font-medium" data-testid="account-status">
            <span
              className={`h-2 w-2 rounded-full ${active ? 'bg-green-500' : 'bg-yellow-500'}`}
              aria-hidden="true"
            />
            {active ? 'Actif' : 'Inactif'}
          </span>
        </div>
        <div className="flex justify-between py-1 text-sm">
          <span className="text-gray-500">Compte créé le</span>
          <span className="font-medium">{createdAt || 'Non disponible'}</span>
        </div>
      </section>
    </div>
  );
}
