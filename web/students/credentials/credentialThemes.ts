import { GraduationCap, Users } from 'lucide-react';
import type { AccessColorScheme, CredentialCardTheme, CredentialVariant } from './types/credentials';

// Class names written out in full so the stylesheet build sees every one.
export const STUDENT_ACCESS_THEME: AccessColorScheme = {
  headerBg: 'bg-emerald-50 dark:bg-emerald-900/30',
  headerText: 'text-emerald-900 dark:text-emerald-100',
  iconColor: 'text-emerald-600 dark:text-emerald-400',
};

export const PARENT_ACCESS_THEME: AccessColorScheme = {
  headerBg: 'bg-blue-50 dark:bg-blue-900/30',
  headerText: 'text-blue-900 dark:text-blue-100',
  iconColor: 'text-blue-600 dark:text-blue-400',
};

export const CREDENTIAL_CARD_THEMES: Record<CredentialVariant, CredentialCardTheme> = {
  student: {
    ...STUDENT_ACCESS_THEME,
    cardBg: 'bg-emerald-50 dark:bg-emerald-900/20',
    border: 'border-emerald-200 dark:border-emerald-800',
    icon: GraduationCap,
  },
  parent: {
    ...PARENT_ACCESS_THEME,
    cardBg: 'bg-blue-50 dark:bg-blue-900/20',
    border: 'border-blue-200 dark:border-blue-800',
    icon: Users,
  },
};
