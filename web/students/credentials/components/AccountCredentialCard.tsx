import { Shield, Users } from 'lucide-react';
import { PARENT_ACCESS_THEME, STUDENT_ACCESS_THEME } from '../credentialThemes';
import type { CredentialEntityType, GeneratedCredential } from '../types/credentials';
import { CredentialCard, type CredentialCardProps } from './CredentialCard';

const LOOKS = {
  STUDENT: { icon: Shield, colorScheme: STUDENT_ACCESS_THEME },
  PARENT: { icon: Users, colorScheme: PARENT_ACCESS_THEME },
} satisfies Record<CredentialEntityType, Pick<CredentialCardProps, 'icon' | 'colorScheme'>>;

/** What an access panel knows of its regenerations, for every card it shows. */
export interface AccessPanelRegeneration {
  generatedCredentials: ReadonlyMap<string, GeneratedCredential>;
  regenerating: string | null;
  handleRegenerate: CredentialCardProps['onRegenerate'];
}

export type AccountCredentialCardProps = Omit<
  CredentialCardProps,
  'icon' | 'colorScheme' | 'generatedCredential' | 'regenerating' | 'onRegenerate'
> & { panel: AccessPanelRegeneration };

/** One account of an access panel, in the look of its kind, with the panel's regeneration state. */
export function AccountCredentialCard({ panel, ...account }: AccountCredentialCardProps) {
  return (
    <CredentialCard
      {...account}
      {...LOOKS[account.entityType]}
      generatedCredential={panel.generatedCredentials.get(account.entityId)}
      regenerating={panel.regenerating === account.entityId}
      onRegenerate={panel.handleRegenerate}
    />
  );
}
