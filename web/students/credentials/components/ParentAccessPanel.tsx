import { Shield, Users } from 'lucide-react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { Parent } from '../../parents/types/parents';
import { formatParentName } from '../../parents/utils/parentDisplay';
import { PARENT_ACCESS_THEME, STUDENT_ACCESS_THEME } from '../credentialThemes';
import { useParentAccessInfo } from '../hooks/useAccessInfo';
import type { LinkedChildAccess } from '../types/credentials';
import { AccessPanelFrame } from './AccessPanelFrame';
import { CredentialCard } from './CredentialCard';

export interface ParentAccessPanelProps {
  parent: Pick<Parent, 'id' | 'parentId10' | 'firstName' | 'lastName' | 'postName'>;
}

export function childAccessLabel(child: Pick<LinkedChildAccess, 'relationship' | 'className'>): string {
  let label = 'Enfant';
  if (child.relationship) label += ` — ${child.relationship}`;
  if (child.className) label += ` • ${replaceLevelIds(child.className)}`;
  return label;
}

/** The "Accès" tab of the parent profile. */
export function ParentAccessPanel({ parent }: ParentAccessPanelProps) {
  const {
    accessInfo,
    loading,
    error,
    generatedCredentials,
    regenerating,
    regenerateError,
    handleRegenerate,
    allCredentialsForPrint,
  } = useParentAccessInfo(parent.id);
  const parentName = formatParentName(parent);

  return (
    <AccessPanelFrame
      loading={loading && !accessInfo}
      failed={!!error && !accessInfo}
      hasLogin={!!accessInfo?.loginId}
      emptyText="Ce parent n'a pas encore d'identifiants de connexion. Utilisez la fonctionnalité de génération en masse pour créer ses identifiants."
      ownCard={
        accessInfo && (
          <CredentialCard
            entityId={parent.id}
            entityType="PARENT"
            loginId10={accessInfo.loginId ?? ''}
            fullName={parentName}
            label="Accès portail Parent"
            icon={Users}
            colorScheme={PARENT_ACCESS_THEME}
            hasCredentials={accessInfo.hasCredentials}
            canRegenerate={accessInfo.canRegenerate}
            nextRegenerationAt={accessInfo.nextRegenerationAt}
            generatedCredential={generatedCredentials.get(parent.id)}
            regenerating={regenerating === parent.id}
            onRegenerate={handleRegenerate}
          />
        )
      }
      linkedCards={(accessInfo?.children ?? []).map((child) => (
        <CredentialCard
          key={child.studentId}
          entityId={child.studentId}
          entityType="STUDENT"
          loginId10={child.studentId10 ?? ''}
          fullName={child.fullName}
          label={childAccessLabel(child)}
          icon={Shield}
          colorScheme={STUDENT_ACCESS_THEME}
          hasCredentials={child.hasCredentials}
          canRegenerate={child.canRegenerate}
          nextRegenerationAt={child.nextRegenerationAt}
          generatedCredential={generatedCredentials.get(child.studentId)}
          regenerating={regenerating === child.studentId}
          onRegenerate={handleRegenerate}
        />
      ))}
      noLinkText="Aucun enfant lié à ce parent"
      regenerateError={regenerateError}
      printList={allCredentialsForPrint}
      identity={{ code: parent.parentId10 ?? '', fullName: parentName, className: '' }}
    />
  );
}
