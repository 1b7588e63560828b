import { useStudentAccessInfo, type AccessBusyListener } from '../hooks/useAccessInfo';
import { AccessPanelFrame } from './AccessPanelFrame';
import { AccountCredentialCard } from './AccountCredentialCard';

export interface TabAccessProps {
  studentId: string;
  studentName: string;
  studentCode: string;
  className?: string;
  onBusyChange?: AccessBusyListener;
}

/** The "Accès" tab of the student profile. */
export function TabAccess({
  studentId,
  studentName,
  studentCode,
  className = '',
  onBusyChange,
}: TabAccessProps) {
  const access = useStudentAccessInfo(studentId, onBusyChange);
  const { accessInfo, loading, error, regenerateError, allCredentialsForPrint } = access;

  return (
    <AccessPanelFrame
      loading={loading && !accessInfo}
      failed={!!error && !accessInfo}
      hasLogin={!!accessInfo?.loginId}
      emptyText="Cet élève n'a pas encore d'identifiants de connexion. Utilisez la fonctionnalité de génération en masse pour créer ses identifiants."
      ownCard={
        accessInfo && (
          <AccountCredentialCard
            entityId={studentId}
            entityType="STUDENT"
            loginId10={accessInfo.loginId ?? ''}
            fullName={studentName}
            label="Accès portail Élève"
            hasCredentials={accessInfo.hasCredentials}
            canRegenerate={accessInfo.canRegenerate}
            nextRegenerationAt={accessInfo.nextRegenerationAt}
            panel={access}
          />
        )
      }
      linkedCards={(accessInfo?.parents ?? []).map((parent) => (
        <AccountCredentialCard
          key={parent.parentId}
          entityId={parent.parentId}
          entityType="PARENT"
          loginId10={parent.parentId10 ?? ''}
          fullName={parent.fullName}
          label={parent.relationship ? `Parent — ${parent.relationship}` : 'Parent'}
          hasCredentials={parent.hasCredentials}
          canRegenerate={parent.canRegenerate}
          nextRegenerationAt={parent.nextRegenerationAt}
          panel={access}
        />
      ))}
      noLinkText="Aucun parent lié à cet élève"
      regenerateError={regenerateError}
      printList={allCredentialsForPrint}
      identity={{ code: studentCode, fullName: studentName, className }}
    />
  );
}
