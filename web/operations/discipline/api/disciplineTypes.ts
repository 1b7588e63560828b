// Records as the discipline operations select them, the inputs sent, and the
// views the page hands to the discipline components.

export type IncidentTypeKey =
  | 'INDISCIPLINE'
  | 'INSOLENCE'
  | 'VERBAL_VIOLENCE'
  | 'PHYSICAL_VIOLENCE'
  | 'VANDALISM'
  | 'THEFT'
  | 'HARASSMENT'
  | 'FRAUD'
  | 'DRESS_CODE'
  | 'PHONE_USE'
  | 'SMOKING'
  | 'LATE_REPEATED'
  | 'ABSENCE_UNJUSTIFIED'
  | 'OTHER';

export type SeverityLevel = 1 | 2 | 3 | 4;

export type IncidentStatus =
  | 'REPORTED'
  | 'UNDER_REVIEW'
  | 'VALIDATED'
  | 'PENDING_DIRECTOR'
  | 'APPROVED'
  | 'SANCTIONED'
  | 'NOTIFIED'
  | 'CLOSED'
  | 'APPEALED';

export type SanctionTypeKey =
  | 'VERBAL_WARNING'
  | 'WRITTEN_WARNING'
  | 'DETENTION'
  | 'PARENT_MEETING'
  | 'EXCLUSION_1D'
  | 'EXCLUSION_3D'
  | 'EXCLUSION_WEEK'
  | 'EXCLUSION_DEFINITIVE'
  | 'REPARATION'
  | 'COMMUNITY_SERVICE';

export type SanctionStatus = 'PENDING' | 'ACTIVE' | 'COMPLETED' | 'CANCELLED' | 'APPEALED';

export type CouncilStatus = 'SCHEDULED' | 'IN_PROGRESS' | 'COMPLETED' | 'POSTPONED' | 'CANCELLED';

/** The system's messaging channel, the only one the interface notifies through. */
export const PARENT_NOTIFICATION_CHANNEL = 'NOLKA';

// Service records. Enumerated fields are typed as text: the service may send
// values outside the tables, which the views show with fallbacks.

export interface DisciplineIncident {
  id: string;
  schoolId: string;
  studentId: string;
  classId: string;
  date: string;
  time?: string | null;
  location?: string | null;
  reportedById?: string | null;
  incidentType: string;
  severity: number;
  description: string;
  witnesses?: string[] | null;
  evidenceUrls?: string[] | null;
  workflowStatus: string;
  reviewedById?: string | null;
  reviewedAt?: string | null;
  reviewNote?: string | null;
  directorApproval?: boolean | null;
  directorId?: string | null;
  directorApprovalDate?: string | null;
  directorNote?: string | null;
  parentNotified?: boolean | null;
  parentNotifiedAt?: string | null;
  parentNotifiedVia?: string | null;
  createdAt?: string | null;
  updatedAt?: string | null;
  closedAt?: string | null;
  closedById?: string | null;
  closureNote?: string | null;
}

export interface DisciplineSanction {
  id: string;
  schoolId: string;
  classId: string;
  studentId: string;
  incidentId: string;
  sanctionType: string;
  severity: number;
  description?: string | null;
  startDate?: string | null;
  endDate?: string | null;
  duration?: number | null;
  detentionDate?: string | null;
  detentionTime?: string | null;
  detentionLocation?: string | null;
  reparationDescription?: string | null;
  issuedById?: string | null;
  issuedAt?: string | null;
  status: string;
  appealNote?: string | null;
  appealDate?: string | null;
  documentGenerated?: boolean | null;
  documentUrl?: string | null;
  documentType?: string | null;
  parentNotified?: boolean | null;
  parentNotifiedAt?: string | null;
}

export interface CouncilParticipant {
  id: string;
  name: string;
  role: string;
  confirmed: boolean;
  /** Unmarked (absent from the record) until presence is marked. */
  present?: boolean | null;
}

export interface DisciplineCouncil {
  id: string;
  schoolId: string;
  classId: string;
  studentId: string;
  incidentId: string;
  scheduledDate?: string | null;
  scheduledTime?: string | null;
  location?: string | null;
  status: string;
  participants?: CouncilParticipant[] | null;
  deliberationStartedAt?: string | null;
  deliberationEndedAt?: string | null;
  decision?: string | null;
  decisionNote?: string | null;
  minutesUrl?: string | null;
  minutesGeneratedAt?: string | null;
  appealDeadline?: string | null;
  appealFiled?: boolean | null;
  appealDate?: string | null;
  appealOutcome?: string | null;
  createdAt?: string | null;
  updatedAt?: string | null;
}

export interface DisciplineIncidentDetail extends DisciplineIncident {
  sanction?: DisciplineSanction | null;
  council?: DisciplineCouncil | null;
}

/** A listed incident, with the type of its sanction in force for the student's history. */
export interface ListedDisciplineIncident extends DisciplineIncident {
  sanction?: { id: string; sanctionType: string; status?: string | null } | null;
}

export interface GetDisciplineIncidentsData {
  disciplineIncidents?: ListedDisciplineIncident[] | null;
}

export interface GetDisciplineIncidentData {
  disciplineIncident?: DisciplineIncidentDetail | null;
}

// Views handed to the components (built by the page, see disciplineViews.ts).

export interface IncidentView {
  id: string;
  schoolId: string;
  studentId: string;
  studentName: string;
  classId: string;
  className: string;
  date: string;
  time: string;
  location?: string | null;
  reportedById: string;
  reportedByName: string;
  incidentType: string;
  severity: number;
  description: string;
  witnesses: string[];
  evidenceUrls: string[];
  previousIncidents: number;
  workflowStatus: string;
  parentNotified: boolean;
  createdAt?: string | null;
  updatedAt?: string | null;
}

export type SanctionView = Omit<DisciplineSanction, 'schoolId' | 'appealNote' | 'appealDate'> & {
  studentName: string;
  className: string;
};

export type CouncilView = Omit<
  DisciplineCouncil,
  'schoolId' | 'deliberationStartedAt' | 'deliberationEndedAt' | 'participants'
> & {
  participants: CouncilParticipant[];
  studentName: string;
  className: string;
};

export interface ReportableStudent {
  id: string;
  name: string;
  matricule: string;
  classId: string;
  className: string;
  previousIncidents: number;
  previousSanctions: string[];
}

// Inputs.

export interface DisciplineIncidentFiltersInput {
  schoolId: string;
}

export interface CreateDisciplineIncidentInput {
  schoolId: string;
  studentId: string;
  classId: string;
  date: string;
  time?: string;
  location?: string;
  incidentType: string;
  severity: number;
  description: string;
  witnesses?: string[];
  evidenceUrls?: string[];
}

export type ValidateIncidentInput = Record<string, never>;
export interface ApproveIncidentInput {
  approved: true;
}
export type CloseIncidentInput = Record<string, never>;
export interface NotifyParentInput {
  channel: typeof PARENT_NOTIFICATION_CHANNEL;
}

export interface IssueSanctionInput {
  incidentId: string;
  sanctionType: string;
  severity: number;
  description: string;
  startDate?: string;
  endDate?: string;
  duration?: number;
  detentionDate?: string;
  detentionTime?: string;
  detentionLocation?: string;
  reparationDescription?: string;
}

export type UpdateSanctionStatusInput =
  { status: 'ACTIVE' | 'COMPLETED' | (string & {}) } | { status: 'CANCELLED'; appealNote: string };

export interface ScheduleDisciplineCouncilInput {
  schoolId: string;
  classId: string;
  studentId: string;
  incidentId: string;
  scheduledDate: string;
  scheduledTime: string;
  location: string;
  participants: { id: string; name: string; role: string; confirmed: boolean }[];
}

export interface UpdateCouncilStatusInput {
  status: 'IN_PROGRESS';
}

export interface RecordCouncilDecisionInput {
  decision: string;
  decisionNote: string;
}

// What the discipline components hand to the page, and the inputs the page
// builds from them.

/** A report of the incident report form. */
export interface IncidentReport {
  studentId: string;
  classId: string;
  date: string;
  time: string;
  location?: string;
  incidentType: string;
  severity: number;
  description: string;
  witnesses?: string[];
  evidenceUrls?: string[];
}

/** A sanction issued from the sanction dialog. */
export interface NewSanction {
  incidentId: string;
  sanctionType: string;
  severity: number;
  description: string;
  startDate: string;
  endDate?: string;
  duration?: number;
  detentionDate?: string;
  detentionTime?: string;
  detentionLocation?: string;
  reparationDescription?: string;
}

/** What the council dialog hands the page when scheduling. */
export interface CouncilSchedule {
  scheduledDate: string;
  scheduledTime: string;
  location: string;
  participants: CouncilParticipant[];
}
