import type { ComponentType } from 'react';

export type CredentialEntityType = 'STUDENT' | 'PARENT';

/** What the service tells about one person's portal account. */
export interface AccessInfo {
  loginId?: string | null;
  hasCredentials: boolean;
  passwordExpiresAt?: string | null;
  canRegenerate: boolean;
  nextRegenerationAt?: string | null;
}

export interface LinkedParentAccess {
  parentId: string;
  parentId10?: string | null;
  fullName: string;
  relationship?: string | null;
  hasCredentials: boolean;
  passwordExpiresAt?: string | null;
  canRegenerate: boolean;
  nextRegenerationAt?: string | null;
}

export interface LinkedChildAccess {
  studentId: string;
  studentId10?: string | null;
  fullName: string;
  relationship?: string | null;
  className?: string | null;
  hasCredentials: boolean;
  passwordExpiresAt?: string | null;
  canRegenerate: boolean;
  nextRegenerationAt?: string | null;
}

export interface StudentAccessInfo extends AccessInfo {
  parents: LinkedParentAccess[];
}

export interface ParentAccessInfo extends AccessInfo {
  children: LinkedChildAccess[];
}

/** A provisional password freshly issued by a regeneration; held in memory only. */
export interface GeneratedCredential {
  loginId10: string;
  provisionalPassword: string;
  passwordExpiresAt: string;
  fullName: string;
}

/** One block of the printable credentials sheet. */
export interface PrintableCredential {
  label: string;
  fullName: string;
  loginId10: string;
  provisionalPassword: string;
  passwordExpiresAt: string;
  /** The pupil's code at the school, when the sheet lists several pupils. */
  code?: string | null;
  /** What the service warned of at creation (a namesake already enrolled). */
  notes?: readonly string[];
}

export interface AccessColorScheme {
  headerBg: string;
  headerText: string;
  iconColor: string;
}

export type CredentialVariant = 'student' | 'parent';

export interface CredentialCardTheme extends AccessColorScheme {
  /** The card's light background and the border of the same hue. */
  cardBg: string;
  border: string;
  icon: ComponentType<{ className?: string }>;
}
