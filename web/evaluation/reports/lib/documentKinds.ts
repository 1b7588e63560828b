import {
  Award,
  ChartColumn,
  CircleCheck,
  Calendar,
  Clock,
  FileBadge,
  FileCheck,
  FileText,
  FolderOpen,
  GraduationCap,
  LayoutTemplate,
  Printer,
  Send,
  type LucideIcon,
} from 'lucide-react';

// Label and look tables of the document library: types, statuses, certificate
// kinds and the page's tabs.

export type ReportsTabId = 'library' | 'templates' | 'certificates' | 'stats';

export const REPORTS_TABS: ReadonlyArray<{ id: ReportsTabId; label: string; icon: LucideIcon }> = [
  { id: 'library', label: 'Bibliothèque', icon: FolderOpen },
  { id: 'templates', label: 'Modèles', icon: LayoutTemplate },
  { id: 'certificates', label: 'Certificats', icon: FileBadge },
  { id: 'stats', label: 'Statistiques', icon: ChartColumn },
];

const DOCUMENT_TYPES: ReadonlyArray<{ type: string; label: string; filterLabel: string }> = [
  { type: 'REPORT_CARD_CLASSIC', label: 'Bulletin', filterLabel: 'Bulletins classiques' },
  { type: 'REPORT_CARD_COMPETENCY', label: 'Bulletin (Compétences)', filterLabel: 'Bulletins compétences' },
  { type: 'CERTIFICATE_ENROLLMENT', label: 'Certificat Scolarité', filterLabel: 'Certificats scolarité' },
  {
    type: 'CERTIFICATE_ATTENDANCE',
    label: 'Attestation Fréquentation',
    filterLabel: 'Attestations fréquentation',
  },
  { type: 'CERTIFICATE_SUCCESS', label: 'Attestation Réussite', filterLabel: 'Attestations réussite' },
  { type: 'CERTIFICATE_CONDUCT', label: 'Attestation Conduite', filterLabel: 'Attestations conduite' },
];

export const ALL = 'all';

export const DOCUMENT_TYPE_FILTERS: ReadonlyArray<{ value: string; label: string }> = [
  { value: ALL, label: 'Tous les types' },
  ...DOCUMENT_TYPES.map((t) => ({ value: t.type, label: t.filterLabel })),
];

/** The short label of a type; an unlisted type is shown as itself. */
export function documentTypeLabel(type: string): string {
  return DOCUMENT_TYPES.find((t) => t.type === type)?.label ?? type;
}

export const isReportCard = (type: string) => type.startsWith('REPORT_CARD');
export const isCertificate = (type: string) => type.startsWith('CERTIFICATE');

export function documentTypeIcon(type: string): LucideIcon {
  return isCertificate(type) ? FileBadge : FileText;
}

/** Icon tint of a card: indigo for report cards, teal for everything else. */
export function documentTypeTint(type: string): string {
  return isReportCard(type)
    ? 'bg-indigo-100 text-indigo-600 dark:bg-indigo-900/40 dark:text-indigo-300'
    : 'bg-teal-100 text-teal-600 dark:bg-teal-900/40 dark:text-teal-300';
}

export interface DocumentStatusLook {
  label: string;
  badgeClass: string;
  icon: LucideIcon;
}

export const DOCUMENT_STATUS_CONFIG: Readonly<Record<string, DocumentStatusLook>> = {
  DRAFT: {
    label: 'Brouillon',
    badgeClass: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-300',
    icon: Clock,
  },
  GENERATED: {
    label: 'Généré',
    badgeClass: 'bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300',
    icon: FileCheck,
  },
  SENT: {
    label: 'Envoyé',
    badgeClass: 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300',
    icon: Send,
  },
  PRINTED: {
    label: 'Imprimé',
    badgeClass: 'bg-purple-100 text-purple-800 dark:bg-purple-900/40 dark:text-purple-300',
    icon: Printer,
  },
  ARCHIVED: {
    label: 'Archivé',
    badgeClass: 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-300',
    icon: FolderOpen,
  },
};

export const DOCUMENT_STATUS_FILTERS: ReadonlyArray<{ value: string; label: string }> = [
  { value: ALL, label: 'Tous les statuts' },
  ...Object.entries(DOCUMENT_STATUS_CONFIG).map(([value, look]) => ({ value, label: look.label })),
];

/** A status the service is not expected to send shows as itself, in grey. */
export function documentStatusLook(status: string): DocumentStatusLook {
  return Object.hasOwn(DOCUMENT_STATUS_CONFIG, status)
    ? DOCUMENT_STATUS_CONFIG[status]
    : { label: status, badgeClass: DOCUMENT_STATUS_CONFIG.ARCHIVED.badgeClass, icon: FileText };
}

export type CertificateColour = 'blue' | 'green' | 'yellow' | 'purple';

export const CERTIFICATE_KINDS: ReadonlyArray<{
  type: string;
  title: string;
  description: string;
  icon: LucideIcon;
  colour: CertificateColour;
}> = [
  {
    type: 'CERTIFICATE_ENROLLMENT',
    title: 'Certificat de Scolarité',
    description: "Atteste de l'inscription d'un élève dans l'établissement",
    icon: GraduationCap,
    colour: 'blue',
  },
  {
    type: 'CERTIFICATE_ATTENDANCE',
    title: 'Attestation de Fréquentation',
    description: "Confirme la fréquentation régulière de l'élève",
    icon: Calendar,
    colour: 'green',
  },
  {
    type: 'CERTIFICATE_SUCCESS',
    title: 'Attestation de Réussite',
    description: 'Atteste du passage en classe supérieure',
    icon: Award,
    colour: 'yellow',
  },
  {
    type: 'CERTIFICATE_CONDUCT',
    title: 'Attestation de Bonne Conduite',
    description: "Confirme le bon comportement de l'élève",
    icon: CircleCheck,
    colour: 'purple',
  },
];
