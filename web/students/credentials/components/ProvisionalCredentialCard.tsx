import { Clock } from 'lucide-react';
import { CREDENTIAL_CARD_THEMES } from '../credentialThemes';
import { formatCredentialDate } from '../credentialsSheet';
import { useCopyToClipboard } from '../hooks/useCopyToClipboard';
import type { CredentialVariant, PrintableCredential } from '../types/credentials';
import { CopyButton } from './CopyButton';

export interface ProvisionalCredentialCardProps {
  credential: PrintableCredential;
  variant: CredentialVariant;
}

export function ProvisionalCredentialCard({ credential, variant }: ProvisionalCredentialCardProps) {
  const theme = CREDENTIAL_CARD_THEMES[variant];
  const Icon = theme.icon;
  const { copiedField, copyToClipboard } = useCopyToClipboard();
  const loginField = `${variant}-login`;
  const passwordField = `${variant}-password`;

  return (
    <div
      className={`rounded-xl border p-4 ${theme.cardBg} ${theme.border}`}
      data-testid={`provisional-credential-${variant}`}
    >
      <div className="mb-3">
        <div className={`flex items-center gap-2 ${theme.headerText}`}>
          <Icon className={`h-4 w-4 ${theme.iconColor}`} />
          <span className="text-xs font-semibold uppercase tracking-wider">
            Identifiants — {credential.label}
          </span>
        </div>
        <p className="mt-1 font-semibold text-gray-900 dark:text-white">{credential.fullName}</p>
      </div>

      <div className="space-y-3">
        <div>
          <p className="mb-1 text-xs font-medium text-gray-600 dark:text-gray-400">ID de connexion</p>
          <div className="flex items-center gap-2">
            <span
              className="flex-1 rounded-lg bg-gray-100 px-3 py-2 font-mono text-xl font-bold text-gray-900 dark:bg-gray-800 dark:text-white"
              style={{ letterSpacing: '0.3em' }}
            >
              {credential.loginId10}
            </span>
            <CopyButton
              copied={copiedField === loginField}
              onCopy={() => void copyToClipboard(credential.loginId10, loginField)}
              idleTitle="Copier"
              idleLabel="Copier dans le presse-papier"
            />
          </div>
        </div>

        <div>
          <p className="mb-1 text-xs font-medium text-gray-600 dark:text-gray-400">Mot de passe provisoire</p>
          <div className="flex items-center gap-2">
            <span
              className="flex-1 rounded-lg bg-amber-100 px-3 py-2 font-mono text-xl font-bold text-amber-700 dark:bg-amber-900/40 dark:text-amber-300"
              style={{ letterSpacing: '0.5em' }}
            >
              {credential.provisionalPassword}
            </span>
            <CopyButton
              copied={copiedField === passwordField}
              onCopy={() => void copyToClipboard(credential.provisionalPassword, passwordField)}
              idleTitle="Copier"
              idleLabel="Copier dans le presse-papier"
            />
          </div>
        </div>

        <p className="flex items-center gap-1.5 text-xs text-amber-700 dark:text-amber-400">
          <Clock className="h-3.5 w-3.5" />
          Expire le {formatCredentialDate(credential.passwordExpiresAt)}
        </p>
      </div>
    </div>
  );
}
