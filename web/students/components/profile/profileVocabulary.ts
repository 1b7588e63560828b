import {
  BookOpen,
  CalendarCheck,
  History,
  KeyRound,
  ShieldAlert,
  User,
  Wallet,
  type LucideIcon,
} from 'lucide-react';
import type { BadgeVariant } from '../../../app/components/Badge';
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import type { StudentClassInfo } from '../../types/students';

export type ProfileTabId =
  'general' | 'parcours' | 'notes' | 'presences' | 'discipline' | 'finance' | 'acces';

export const PROFILE_TABS: ReadonlyArray<{ id: ProfileTabId; label: string; icon: LucideIcon }> = [
  { id: 'general', label: 'Infos générales', icon: User },
  { id: 'parcours', label: 'Parcours', icon: History },
  { id: 'notes', label: 'Notes', icon: BookOpen },
  { id: 'presences', label: 'Présences', icon: CalendarCheck },
  { id: 'discipline', label: 'Discipline', icon: ShieldAlert },
  { id: 'finance', label: 'Finance', icon: Wallet },
  { id: 'acces', label: 'Accès', icon: KeyRound },
];

export const ENROLLMENT_TYPE_LABELS: Record<string, string> = {
  INSCRIPTION: 'Inscription',
  REINSCRIPTION: 'Réinscription',
  TRANSFERT_IN: 'Transfert (entrée)',
  TRANSFERT_OUT: 'Transfert (sortie)',
};

export const ENROLLMENT_STATUS_VARIANTS: Record<string, BadgeVariant> = {
  VALIDEE: 'success',
  EN_ATTENTE: 'warning',
  REJETEE: 'danger',
  ANNULEE: 'default',
};

export const DECISION_VARIANTS: Record<string, BadgeVariant> = {
  ADMIS: 'success',
  AJOURNÉ: 'warning',
  AJOURNE: 'warning',
  REDOUBLANT: 'warning',
  EXCLUS: 'danger',
};

export const own = (table: object, key: string) => Object.prototype.hasOwnProperty.call(table, key);
export const variantOf = (table: Record<string, BadgeVariant>, value: string | undefined): BadgeVariant =>
  value && own(table, value) ? table[value] : 'default';

export type DocumentKind = 'CARTE_SCOLAIRE' | 'CERTIFICAT_SCOLARITE' | 'PRINT';

export const classLabel = (klass: StudentClassInfo | undefined) =>
  klass ? formatClassDisplay(klass) : undefined;
