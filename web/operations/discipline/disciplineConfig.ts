import type {
  IncidentStatus,
  IncidentTypeKey,
  SanctionStatus,
  SanctionTypeKey,
  SeverityLevel,
} from './api/disciplineOperations';

// Label tables of the discipline records. Class names are written out in full
// so that the style sheet generator finds them.

export interface IncidentTypeConfig {
  label: string;
  description: string;
  defaultSeverity: SeverityLevel;
}

export const INCIDENT_TYPE_CONFIG: Record<IncidentTypeKey, IncidentTypeConfig> = {
  INDISCIPLINE: {
    label: 'Indiscipline',
    description: 'Comportement perturbateur en classe',
    defaultSeverity: 1,
  },
  INSOLENCE: { label: 'Insolence', description: 'Manque de respect envers le personnel', defaultSeverity: 2 },
  VERBAL_VIOLENCE: {
    label: 'Violence verbale',
    description: 'Insultes, menaces verbales',
    defaultSeverity: 2,
  },
  PHYSICAL_VIOLENCE: { label: 'Violence physique', description: 'Coups, bagarres', defaultSeverity: 3 },
  VANDALISM: { label: 'Vandalisme', description: 'Dégradation de biens', defaultSeverity: 2 },
  THEFT: { label: 'Vol', description: 'Vol de biens', defaultSeverity: 3 },
  HARASSMENT: { label: 'Harcèlement', description: 'Harcèlement moral ou physique', defaultSeverity: 4 },
  FRAUD: { label: 'Fraude', description: 'Tricherie aux examens', defaultSeverity: 2 },
  DRESS_CODE: { label: 'Code vestimentaire', description: 'Non-respect de la tenue', defaultSeverity: 1 },
  PHONE_USE: { label: 'Téléphone', description: 'Usage interdit du téléphone', defaultSeverity: 1 },
  SMOKING: { label: 'Tabagisme', description: 'Consommation de tabac', defaultSeverity: 2 },
  LATE_REPEATED: {
    label: 'Retards répétés',
    description: 'Retards multiples non justifiés',
    defaultSeverity: 1,
  },
  ABSENCE_UNJUSTIFIED: {
    label: 'Absences injustifiées',
    description: 'Absences répétées non justifiées',
    defaultSeverity: 2,
  },
  OTHER: { label: 'Autre', description: "Autre type d'incident", defaultSeverity: 1 },
};

export const INCIDENT_TYPES = Object.keys(INCIDENT_TYPE_CONFIG) as IncidentTypeKey[];

export interface SeverityConfig {
  label: string;
  color: 'yellow' | 'orange' | 'red' | 'purple';
  /** Background: tint 100, dark theme tint 900 at 30 %. */
  bg: string;
  /** Text: tint 700, dark theme tint 300. */
  text: string;
  /** The colour drawn as a line or ring. */
  line: string;
  ring: string;
  bar: string;
  defaultSanction: SanctionTypeKey;
  requiresDirector: boolean;
}

export const SEVERITY_CONFIG: Record<SeverityLevel, SeverityConfig> = {
  1: {
    label: 'Faible',
    color: 'yellow',
    bg: 'bg-yellow-100 dark:bg-yellow-900/30',
    text: 'text-yellow-700 dark:text-yellow-300',
    line: '#EAB308',
    ring: 'ring-yellow-500',
    bar: 'bg-yellow-500',
    defaultSanction: 'VERBAL_WARNING',
    requiresDirector: false,
  },
  2: {
    label: 'Moyen',
    color: 'orange',
    bg: 'bg-orange-100 dark:bg-orange-900/30',
    text: 'text-orange-700 dark:text-orange-300',
    line: '#F97316',
    ring: 'ring-orange-500',
    bar: 'bg-orange-500',
    defaultSanction: 'PARENT_MEETING',
    requiresDirector: false,
  },
  3: {
    label: 'Grave',
    color: 'red',
    bg: 'bg-red-100 dark:bg-red-900/30',
    text: 'text-red-700 dark:text-red-300',
    line: '#EF4444',
    ring: 'ring-red-500',
    bar: 'bg-red-500',
    defaultSanction: 'EXCLUSION_3D',
    requiresDirector: true,
  },
  4: {
    label: 'Très grave',
    color: 'purple',
    bg: 'bg-purple-100 dark:bg-purple-900/30',
    text: 'text-purple-700 dark:text-purple-300',
    line: '#A855F7',
    ring: 'ring-purple-500',
    bar: 'bg-purple-500',
    defaultSanction: 'EXCLUSION_DEFINITIVE',
    requiresDirector: true,
  },
};

export const SEVERITY_LEVELS: SeverityLevel[] = [1, 2, 3, 4];

export interface SanctionTypeConfig {
  label: string;
  description: string;
  severity: SeverityLevel;
}

export const SANCTION_TYPE_CONFIG: Record<SanctionTypeKey, SanctionTypeConfig> = {
  VERBAL_WARNING: { label: 'Avertissement oral', description: "Rappel à l'ordre verbal", severity: 1 },
  WRITTEN_WARNING: {
    label: 'Avertissement écrit',
    description: "Lettre d'avertissement au dossier",
    severity: 1,
  },
  DETENTION: { label: 'Retenue', description: 'Retenue après les cours', severity: 1 },
  PARENT_MEETING: {
    label: 'Convocation parent',
    description: 'Rencontre obligatoire avec les parents',
    severity: 2,
  },
  EXCLUSION_1D: { label: 'Exclusion 1 jour', description: 'Exclusion temporaire de 1 jour', severity: 2 },
  EXCLUSION_3D: { label: 'Exclusion 3 jours', description: 'Exclusion temporaire de 3 jours', severity: 3 },
  EXCLUSION_WEEK: {
    label: 'Exclusion 1 semaine',
    description: 'Exclusion temporaire de 7 jours',
    severity: 3,
  },
  EXCLUSION_DEFINITIVE: {
    label: 'Exclusion définitive',
    description: "Renvoi définitif de l'établissement",
    severity: 4,
  },
  REPARATION: { label: 'Mesure réparatrice', description: 'Action de réparation du tort causé', severity: 1 },
  COMMUNITY_SERVICE: {
    label: 'Service communautaire',
    description: "Travaux d'intérêt général",
    severity: 2,
  },
};

export const SANCTION_TYPES = Object.keys(SANCTION_TYPE_CONFIG) as SanctionTypeKey[];

export const EXCLUSION_TYPES: readonly SanctionTypeKey[] = [
  'EXCLUSION_1D',
  'EXCLUSION_3D',
  'EXCLUSION_WEEK',
  'EXCLUSION_DEFINITIVE',
];
export const REPARATION_TYPES: readonly SanctionTypeKey[] = ['REPARATION', 'COMMUNITY_SERVICE'];

export type SanctionKind = 'exclusion' | 'detention' | 'reparation' | 'other';

export function sanctionKind(type: string): SanctionKind {
  if ((EXCLUSION_TYPES as readonly string[]).includes(type)) return 'exclusion';
  if (type === 'DETENTION') return 'detention';
  if ((REPARATION_TYPES as readonly string[]).includes(type)) return 'reparation';
  return 'other';
}

export interface StatusConfig {
  label: string;
  color: string;
  /** Badge background (tint 100) and text. */
  bg: string;
  text: string;
}

export interface IncidentStatusConfig extends StatusConfig {
  description: string;
}

export const INCIDENT_STATUS_CONFIG: Record<IncidentStatus, IncidentStatusConfig> = {
  REPORTED: {
    label: 'Signalé',
    color: 'yellow',
    bg: 'bg-yellow-100',
    text: 'text-yellow-800',
    description: 'Incident signalé par un enseignant',
  },
  UNDER_REVIEW: {
    label: 'En analyse',
    color: 'blue',
    bg: 'bg-blue-100',
    text: 'text-blue-800',
    description: "En cours d'analyse par le responsable",
  },
  VALIDATED: {
    label: 'Validé',
    color: 'indigo',
    bg: 'bg-indigo-100',
    text: 'text-indigo-800',
    description: 'Validé par le responsable discipline',
  },
  PENDING_DIRECTOR: {
    label: 'Attente directeur',
    color: 'purple',
    bg: 'bg-purple-100',
    text: 'text-purple-800',
    description: 'En attente de validation du directeur',
  },
  APPROVED: {
    label: 'Approuvé',
    color: 'green',
    bg: 'bg-green-100',
    text: 'text-green-800',
    description: 'Approuvé par le directeur',
  },
  SANCTIONED: {
    label: 'Sanctionné',
    color: 'orange',
    bg: 'bg-orange-100',
    text: 'text-orange-800',
    description: 'Sanction appliquée',
  },
  NOTIFIED: {
    label: 'Notifié',
    color: 'teal',
    bg: 'bg-teal-100',
    text: 'text-teal-800',
    description: 'Parents notifiés',
  },
  CLOSED: {
    label: 'Clos',
    color: 'gray',
    bg: 'bg-gray-100',
    text: 'text-gray-800',
    description: 'Dossier clôturé',
  },
  APPEALED: {
    label: 'En appel',
    color: 'red',
    bg: 'bg-red-100',
    text: 'text-red-800',
    description: 'Appel en cours',
  },
};

export const INCIDENT_STATUSES = Object.keys(INCIDENT_STATUS_CONFIG) as IncidentStatus[];

export const SANCTION_STATUS_CONFIG: Record<SanctionStatus, StatusConfig> = {
  PENDING: { label: 'En attente', color: 'yellow', bg: 'bg-yellow-100', text: 'text-yellow-800' },
  ACTIVE: { label: 'En cours', color: 'blue', bg: 'bg-blue-100', text: 'text-blue-800' },
  COMPLETED: { label: 'Terminée', color: 'green', bg: 'bg-green-100', text: 'text-green-800' },
  CANCELLED: { label: 'Annulée', color: 'gray', bg: 'bg-gray-100', text: 'text-gray-800' },
  APPEALED: { label: 'En appel', color: 'yellow', bg: 'bg-yellow-100', text: 'text-yellow-800' },
};

/** Council statuses; CANCELLED doubles as the look of any unknown value. */
export const COUNCIL_STATUS_CONFIG: Record<string, StatusConfig> = {
  SCHEDULED: { label: 'Programmé', color: 'yellow', bg: 'bg-yellow-100', text: 'text-yellow-800' },
  IN_PROGRESS: { label: 'En cours', color: 'blue', bg: 'bg-blue-100', text: 'text-blue-800' },
  COMPLETED: { label: 'Terminé', color: 'green', bg: 'bg-green-100', text: 'text-green-800' },
  POSTPONED: { label: 'Reporté', color: 'gray', bg: 'bg-gray-100', text: 'text-gray-800' },
};

const COUNCIL_STATUS_FALLBACK: StatusConfig = {
  label: 'Annulé',
  color: 'gray',
  bg: 'bg-gray-100',
  text: 'text-gray-800',
};

function own<T>(table: Record<string, T>, key: string | null | undefined): T | undefined {
  return key !== null && key !== undefined && Object.prototype.hasOwnProperty.call(table, key)
    ? table[key]
    : undefined;
}

export function sanctionStatusDisplay(status: string | null | undefined): StatusConfig {
  return own(SANCTION_STATUS_CONFIG, status) ?? SANCTION_STATUS_CONFIG.PENDING;
}

export function councilStatusDisplay(status: string | null | undefined): StatusConfig {
  return own(COUNCIL_STATUS_CONFIG, status) ?? COUNCIL_STATUS_FALLBACK;
}

const UNKNOWN_SEVERITY: SeverityConfig = {
  label: '',
  color: 'yellow',
  bg: 'bg-gray-100 dark:bg-gray-700/30',
  text: 'text-gray-700 dark:text-gray-300',
  line: '#9CA3AF',
  ring: 'ring-gray-400',
  bar: 'bg-gray-400',
  defaultSanction: 'VERBAL_WARNING',
  requiresDirector: false,
};

/** A level outside 1-4 shows in grey with the level itself as its label. */
export function severityDisplay(severity: number): SeverityConfig {
  return own(SEVERITY_CONFIG, String(severity)) ?? { ...UNKNOWN_SEVERITY, label: String(severity) };
}

/** A type outside the table shows its key. */
export function incidentTypeLabel(type: string): string {
  return own(INCIDENT_TYPE_CONFIG, type)?.label ?? type;
}

/** A status outside the table shows its key in grey. */
export function incidentStatusDisplay(status: string): IncidentStatusConfig {
  return (
    own(INCIDENT_STATUS_CONFIG, status) ?? {
      label: status,
      color: 'gray',
      bg: 'bg-gray-100',
      text: 'text-gray-800',
      description: '',
    }
  );
}

export function sanctionTypeConfig(type: string | null | undefined): SanctionTypeConfig | undefined {
  return own(SANCTION_TYPE_CONFIG, type);
}

export const SANCTION_LADDER: readonly SanctionTypeKey[] = [
  'VERBAL_WARNING',
  'WRITTEN_WARNING',
  'DETENTION',
  'PARENT_MEETING',
  'EXCLUSION_1D',
  'EXCLUSION_3D',
  'EXCLUSION_WEEK',
  'EXCLUSION_DEFINITIVE',
];

export const COUNCIL_DECISIONS: readonly SanctionTypeKey[] = [
  'EXCLUSION_3D',
  'EXCLUSION_WEEK',
  'EXCLUSION_DEFINITIVE',
  'PARENT_MEETING',
  'COMMUNITY_SERVICE',
];

const SEVERITY_FLOOR: Record<number, number> = { 4: 6, 3: 4, 2: 2 };

/** The next rung of the escalation ladder for a student's history and a new gravity. */
export function suggestSanction(previousSanctions: readonly string[], severity: number): SanctionTypeKey {
  const ladder = SANCTION_LADDER as readonly string[];
  const highest = previousSanctions.reduce((top, key) => Math.max(top, ladder.indexOf(key)), -1);
  const floor = SEVERITY_FLOOR[severity] ?? 0;
  const rung = Math.min(Math.max(highest + 1, floor), SANCTION_LADDER.length - 1);
  return SANCTION_LADDER[rung];
}

/** An incident is pending while nobody has finished reviewing it. */
export const PENDING_INCIDENT_STATUSES: readonly string[] = ['REPORTED', 'UNDER_REVIEW', 'PENDING_DIRECTOR'];

export function isIncidentOpen(status: string): boolean {
  return status !== 'CLOSED';
}

/** Parents are to be notified of incidents of gravity 2 or more. */
export function needsParentNotification(incident: { parentNotified: boolean; severity: number }): boolean {
  return !incident.parentNotified && incident.severity >= 2;
}

export type RegisterRole = 'ADMIN' | 'DISCIPLINE_HEAD' | 'DIRECTOR';

/** A reported incident is validated as one under review is: the review is the step that follows the report. */
export function canValidate(role: RegisterRole, status: string): boolean {
  return (
    (role === 'ADMIN' || role === 'DISCIPLINE_HEAD') && (status === 'REPORTED' || status === 'UNDER_REVIEW')
  );
}

export function canApprove(role: RegisterRole, status: string): boolean {
  return (role === 'ADMIN' || role === 'DIRECTOR') && status === 'PENDING_DIRECTOR';
}

export function canClose(status: string): boolean {
  return status === 'SANCTIONED';
}
