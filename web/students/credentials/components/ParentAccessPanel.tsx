import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { Parent } from '../../parents/types/parents';
import { formatParentName } from '../../parents/utils/parentDisplay';
import { useParentAccessInfo, type AccessBusyListener } from '../hooks/useAccessInfo';
import type { LinkedChildAccess } from '../types/credentials';
import { AccessPanelFrame } from './AccessPanelFrame';
import { AccountCredentialCard } from './AccountCredentialCard';

export interface ParentAccessPanelProps {
  parent: Pick<Parent, 'id' | 'parentId10' | 'firstName' | 'lastName' | 'postName'>;
  onBusyChange?: AccessBusyListener;
}

export function childAccessLabel(child: Pick<LinkedChildAccess, 'relationship' | 'className'>): string {
  let label = 'Enfant';
  if (child.relationship) label += ` — ${child.relationship}`;
  if (child.className) label += ` • ${replaceLevelIds(child.className)}`;
  return label;
}

/** The "Accès" tab of the parent profile. */
export function ParentAccessPanel({ parent, onBusyChange }: ParentAccessPanelProps) {
  const access = useParentAccessInfo(parent.id, onBusyChange);
  const { accessInfo, loading, error, regenerateError, allCredentialsForPrint } = access;
  const parentName = formatParentName(parent);

  return (
    <AccessPanelFrame
      loading={loading && !accessInfo}
      failed={!!error && !accessInfo}
      hasLogin={!!accessInfo?.loginId}
      emptyText="Ce parent n'a pas encore d'identifiants de connexion. Utilisez la fonctionnalité de génération en masse pour créer ses identifiants."
      ownCard={
        accessInfo && (
          <AccountCredentialCard
            entityId={parent.id}
            entityType="PARENT"
            loginId10={accessInfo.loginId ?? ''}
            fullName={parentName}
            label="Accès portail Parent"
            hasCredentials={accessInfo.hasCredentials}
            canRegenerate={accessInfo.canRegenerate}
            nextRegenerationAt={accessInfo.nextRegenerationAt}
            panel={access}
          />
        )
      }
      linkedCards={(accessInfo?.children ?? []).map((child) => (
        <AccountCredentialCard
          key={child.studentId}
          entityId={child.studentId}
          entityType="STUDENT"
          loginId10={child.studentId10 ?? ''}
          fullName={child.fullName}
          label={childAccessLabel(child)}
          hasCredentials={child.hasCredentials}
          canRegenerate={child.canRegenerate}
          nextRegenerationAt={child.nextRegenerationAt}
          panel={access}
        />
      ))}
      noLinkText="Aucun enfant lié à ce parent"
      regenerateError={regenerateError}
      printList={allCredentialsForPrint}
      identity={{ code: parent.parentId10 ?? '', fullName: parentName, className: '' }}
    />
  );
}
