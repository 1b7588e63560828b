export type PaymentSchedule = 'monthly' | 'quarterly' | 'yearly' | 'custom';
export type LateFeeType = 'fixed' | 'percentage';

export interface FinancialSettings {
  paymentSchedule: PaymentSchedule;
  lateFeesEnabled: boolean;
  lateFeeType: LateFeeType;
  /** Percent or Congolese francs, by `lateFeeType`. */
  lateFeeAmount: number;
  lateFeeTriggerDays: number;
  lateFeeMaximum: number;
  discountRequiresApproval: boolean;
  blockReportsThreshold: number;
  paymentMethods: string[];
  receiptWithQRCode: boolean;
}

export const PAYMENT_METHOD_OPTIONS = [
  'Cash',
  'Mobile Money',
  'M-Pesa',
  'Airtel Money',
  'Orange Money',
  'Virement bancaire',
  'En ligne',
];

export const DEFAULT_FINANCIAL_SETTINGS: FinancialSettings = {
  paymentSchedule: 'quarterly',
  lateFeesEnabled: true,
  lateFeeType: 'percentage',
  lateFeeAmount: 5,
  lateFeeTriggerDays: 15,
  lateFeeMaximum: 20,
  discountRequiresApproval: true,
  blockReportsThreshold: 50,
  paymentMethods: ['Cash', 'Mobile Money', 'Virement bancaire'],
  receiptWithQRCode: true,
};

export interface DisciplineSettings {
  incidentTypes: string[];
  /** 2 to 5. */
  severityLevels: number;
  sanctionsByLevel: Record<number, string[]>;
  workflowSteps: string[];
  notifyParentFromLevel: number;
}

export const MIN_SEVERITY_LEVELS = 2;
export const MAX_SEVERITY_LEVELS = 5;

export const DEFAULT_DISCIPLINE_SETTINGS: DisciplineSettings = {
  incidentTypes: [
    'Absence injustifiée',
    'Retard',
    'Bavardage',
    'Insolence',
    'Bagarre',
    'Fraude',
    'Dégradation',
  ],
  severityLevels: 4,
  sanctionsByLevel: {
    1: ['Avertissement verbal'],
    2: ['Avertissement écrit', 'Retenue'],
    3: ['Convocation parents', 'Exclusion temporaire'],
    4: ['Conseil de discipline', 'Exclusion définitive'],
  },
  workflowSteps: ['Enseignant', 'Surveillant', 'Directeur'],
  notifyParentFromLevel: 2,
};

export interface MessageTemplate {
  name: string;
  content: string;
}

export interface CommunicationSettings {
  enabledNotifications: string[];
  silentHoursStart: string;
  silentHoursEnd: string;
  autoGroupsByClass: boolean;
  messageTemplates: MessageTemplate[];
}

export const NOTIFICATION_KINDS = [
  { id: 'absences', label: 'Absences' },
  { id: 'retards', label: 'Retards' },
  { id: 'discipline', label: 'Discipline' },
  { id: 'notes', label: 'Notes' },
  { id: 'bulletins', label: 'Bulletins' },
  { id: 'paiements', label: 'Paiements' },
  { id: 'annonces', label: 'Annonces' },
  { id: 'emploi_temps', label: 'Emploi du temps' },
];

export const DEFAULT_COMMUNICATION_SETTINGS: CommunicationSettings = {
  enabledNotifications: ['absences', 'retards', 'discipline', 'notes', 'bulletins', 'paiements', 'annonces'],
  silentHoursStart: '20:00',
  silentHoursEnd: '07:00',
  autoGroupsByClass: true,
  messageTemplates: [
    {
      name: 'Rappel absence',
      content: 'Cher parent, votre enfant {student_name} a été absent(e) le {date}.',
    },
    {
      name: 'Rappel paiement',
      content: 'Cher parent, un solde de {amount} FC est en attente pour {student_name}.',
    },
  ],
};

export const ROLE_PERMISSION_LIST = [
  { id: 'director', label: 'Directeur', summary: 'Accès complet' },
  { id: 'studies_director', label: 'Directeur des études', summary: 'Académique, Élèves, Enseignants' },
  { id: 'finance_manager', label: 'Responsable finance', summary: 'Finance, Paiements' },
  { id: 'discipline_manager', label: 'Responsable discipline', summary: 'Discipline, Présences' },
  { id: 'secretary', label: 'Secrétaire', summary: 'Inscriptions, Documents' },
  { id: 'teacher', label: 'Enseignant', summary: 'Notes, Présences (classes assignées)' },
];

/** Removes a chosen entry, or appends an unchosen one at the end. */
export function toggleInList(list: readonly string[], entry: string): string[] {
  return list.includes(entry) ? list.filter((item) => item !== entry) : [...list, entry];
}

/** A typed integer; `fallback` when the text holds no number. */
export function readInteger(text: string, fallback: number): number {
  const parsed = parseInt(text, 10);
  return Number.isNaN(parsed) ? fallback : parsed;
}

/** A typed decimal number; `fallback` when the text holds no number. */
export function readDecimal(text: string, fallback: number): number {
  const parsed = parseFloat(text);
  return Number.isNaN(parsed) ? fallback : parsed;
}
