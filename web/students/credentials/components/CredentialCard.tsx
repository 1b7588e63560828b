import { Clock, Loader2, RefreshCw } from 'lucide-react';
import type { ComponentType } from 'react';
import { formatRegenerationCountdown, regenerationOpen } from '../credentialsSheet';
import { useCopyToClipboard } from '../hooks/useCopyToClipboard';
import type { AccessColorScheme, CredentialEntityType, GeneratedCredential } from '../types/credentials';
import { CopyButton } from './CopyButton';
import { ProvisionalCredentialCard } from './ProvisionalCredentialCard';

export interface CredentialCardProps {
  entityId: string;
  entityType: CredentialEntityType;
  loginId10: string;
  fullName: string;
  label: string;
  icon: ComponentType<{ className?: string }>;
  colorScheme: AccessColorScheme;
  hasCredentials: boolean;
  canRegenerate: boolean;
  nextRegenerationAt?: string | null;
  generatedCredential?: GeneratedCredential;
  regenerating: boolean;
  onRegenerate: (entityId: string, entityType: CredentialEntityType) => void;
}

export function CredentialCard({
  entityId,
  entityType,
  loginId10,
  fullName,
  label,
  icon: Icon,
  colorScheme,
  hasCredentials,
  canRegenerate,
  nextRegenerationAt,
  generatedCredential,
  regenerating,
  onRegenerate,
}: CredentialCardProps) {
  const { copiedField, copyToClipboard } = useCopyToClipboard();
  const loginField = `${entityType}-${entityId}-login`;
  const allowed = regenerationOpen(canRegenerate, nextRegenerationAt);
  const enabled = allowed && hasCredentials && !regenerating;
  // Only a moment still ahead is a countdown; a past or unreadable one reads as nothing to wait for.
  const waiting =
    !allowed && Boolean(nextRegenerationAt) && Number.isFinite(Date.parse(String(nextRegenerationAt)));

  return (
    <div
      className="overflow-hidden rounded-xl border border-gray-200 dark:border-gray-700"
      data-testid={`credential-card-${entityType}-${entityId}`}
    >
      <div className={`flex items-center gap-3 px-4 py-3 ${colorScheme.headerBg}`}>
        <div className="flex h-9 w-9 items-center justify-center rounded-lg bg-white/70 dark:bg-gray-900/40">
          <Icon className={`h-5 w-5 ${colorScheme.iconColor}`} />
        </div>
        <div className={colorScheme.headerText}>
          <p className="font-bold">{label}</p>
          <p className="text-sm">{fullName}</p>
        </div>
      </div>

      <div className="space-y-3 bg-white p-4 dark:bg-gray-800">
        {loginId10 !== '' && (
          <div>
            <p className="mb-1 text-xs font-medium text-gray-500 dark:text-gray-400">
              ID de connexion (permanent)
            </p>
            <div className="flex items-center gap-2">
              <span
                className="flex-1 font-mono text-lg font-bold text-gray-900 dark:text-white"
                style={{ letterSpacing: '0.3em' }}
              >
                {loginId10}
              </span>
              <CopyButton
                copied={copiedField === loginField}
                onCopy={() => void copyToClipboard(loginId10, loginField)}
                idleTitle="Copier l'ID"
              />
            </div>
          </div>
        )}

        {generatedCredential ? (
          <ProvisionalCredentialCard
            variant={entityType === 'STUDENT' ? 'student' : 'parent'}
            credential={{
              label: entityType === 'STUDENT' ? 'Élève' : 'Parent',
              fullName: generatedCredential.fullName,
              loginId10: generatedCredential.loginId10,
              provisionalPassword: generatedCredential.provisionalPassword,
              passwordExpiresAt: generatedCredential.passwordExpiresAt,
            }}
          />
        ) : (
          <div className="flex flex-wrap items-center gap-3">
            <button
              type="button"
              disabled={!enabled}
              onClick={() => onRegenerate(entityId, entityType)}
              className={`inline-flex items-center gap-2 rounded-lg px-3 py-2 text-sm font-medium transition-colors ${
                enabled
                  ? 'bg-amber-500 text-white hover:bg-amber-600'
                  : 'cursor-not-allowed bg-gray-200 text-gray-500 dark:bg-gray-700 dark:text-gray-400'
              }`}
            >
              {regenerating ? (
                <>
                  <Loader2 className="h-4 w-4 animate-spin" />
                  Régénération...
                </>
              ) : (
                <>
                  <RefreshCw className="h-4 w-4" />
                  Régénérer le mot de passe
                </>
              )}
            </button>
            {waiting && nextRegenerationAt && (
              <span className="flex items-center gap-1 text-xs text-gray-500 dark:text-gray-400">
                <Clock className="h-3.5 w-3.5" />
                Disponible dans {formatRegenerationCountdown(nextRegenerationAt)}
              </span>
            )}
            {!hasCredentials && (
              <span className="text-xs text-gray-500 dark:text-gray-400">Aucun identifiant configuré</span>
            )}
          </div>
        )}
      </div>
    </div>
  );
}
