import { Shield, Users } from 'lucide-react';
import { PARENT_ACCESS_THEME, STUDENT_ACCESS_THEME } from '../credentialThemes';
import { useStudentAccessInfo } from '../hooks/useAccessInfo';
import { AccessPanelFrame } from './AccessPanelFrame';
import { CredentialCard } from './CredentialCard';

export interface TabAccessProps {
  studentId: string;
  studentName: string;
  studentCode: string;
  className?: string;
}

/** The "Accès" tab of the student profile. */
export function TabAccess({ studentId, studentName, studentCode, className = '' }: TabAccessProps) {
  const {
    accessInfo,
    loading,
    error,
    generatedCredentials,
    regenerating,
    regenerateError,
    handleRegenerate,
    allCredentialsForPrint,
  } = useStudentAccessInfo(studentId);

  return (
    <AccessPanelFrame
      loading={loading && !accessInfo}
      failed={!!error && !accessInfo}
      hasLogin={!!accessInfo?.loginId}
      emptyText="Cet élève n'a pas encore d'identifiants de connexion. Utilisez la fonctionnalité de génération en masse pour créer ses identifiants."
      ownCard={
        accessInfo && (
          <CredentialCard
            entityId={studentId}
            entityType="STUDENT"
            loginId10={accessInfo.loginId ?? ''}
            fullName={studentName}
            label="Accès portail Élève"
            icon={Shield}
            colorScheme={STUDENT_ACCESS_THEME}
            hasCredentials={accessInfo.hasCredentials}
            canRegenerate={accessInfo.canRegenerate}
            nextRegenerationAt={accessInfo.nextRegenerationAt}
            generatedCredential={generatedCredentials.get(studentId)}
            regenerating={regenerating === studentId}
            onRegenerate={handleRegenerate}
          />
        )
      }
      linkedCards={(accessInfo?.parents ?? []).map((parent) => (
        <CredentialCard
          key={parent.parentId}
          entityId={parent.parentId}
          entityType="PARENT"
          loginId10={parent.parentId10 ?? ''}
          fullName={parent.fullName}
          label={parent.relationship ? `Parent — ${parent.relationship}` : 'Parent'}
          icon={Users}
          colorScheme={PARENT_ACCESS_THEME}
          hasCredentials={parent.hasCredentials}
          canRegenerate={parent.canRegenerate}
          nextRegenerationAt={parent.nextRegenerationAt}
          generatedCredential={generatedCredentials.get(parent.parentId)}
          regenerating={regenerating === parent.parentId}
          onRegenerate={handleRegenerate}
        />
      ))}
      noLinkText="Aucun parent lié à cet élève"
      regenerateError={regenerateError}
      printList={allCredentialsForPrint}
      identity={{ code: studentCode, fullName: studentName, className }}
    />
  );
}
