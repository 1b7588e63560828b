import { gql } from '@apollo/client';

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

// Fragments and documents.

export const DISCIPLINE_INCIDENT_FIELDS = gql`
  fragment DisciplineIncidentFields on DisciplineIncident {
    id
    schoolId
    studentId
    classId
    date
    time
    location
    reportedById
    incidentType
    severity
    description
    witnesses
    evidenceUrls
    workflowStatus
    reviewedById
    reviewedAt
    reviewNote
    directorApproval
    directorId
    directorApprovalDate
    directorNote
    parentNotified
    parentNotifiedAt
    parentNotifiedVia
    createdAt
    updatedAt
    closedAt
    closedById
    closureNote
  }
`;

export const DISCIPLINE_SANCTION_FIELDS = gql`
  fragment DisciplineSanctionFields on DisciplineSanction {
    id
    schoolId
    classId
    studentId
    incidentId
    sanctionType
    severity
    description
    startDate
    endDate
    duration
    detentionDate
    detentionTime
    detentionLocation
    reparationDescription
    issuedById
    issuedAt
    status
    appealNote
    appealDate
    documentGenerated
    documentUrl
    documentType
    parentNotified
    parentNotifiedAt
  }
`;

export const DISCIPLINE_COUNCIL_FIELDS = gql`
  fragment DisciplineCouncilFields on DisciplineCouncil {
    id
    schoolId
    classId
    studentId
    incidentId
    scheduledDate
    scheduledTime
    location
    status
    participants {
      id
      name
      role
      confirmed
      present
    }
    deliberationStartedAt
    deliberationEndedAt
    decision
    decisionNote
    minutesUrl
    minutesGeneratedAt
    appealDeadline
    appealFiled
    appealDate
    appealOutcome
    createdAt
    updatedAt
  }
`;

/** One page of the teachers' accounts, to name who reported an incident (the record keeps only the account id). */
export const GET_INCIDENT_REPORTERS = gql`
  query GetIncidentReporters($filter: TeacherFilterInput!) {
    teachers(filter: $filter) {
      teachers {
        id
        userId
        firstName
        lastName
      }
      hasMore
    }
  }
`;

export interface IncidentReporter {
  id: string;
  userId: string | null;
  firstName: string;
  lastName: string;
}

export interface GetIncidentReportersData {
  teachers: { teachers: ReadonlyArray<IncidentReporter>; hasMore: boolean } | null;
}

export interface GetIncidentReportersVariables {
  filter: { schoolId: string; skip: number; take: number; status?: string };
}

export const GET_DISCIPLINE_INCIDENTS = gql`
  query GetDisciplineIncidents($filters: DisciplineIncidentFiltersInput!) {
    disciplineIncidents(filters: $filters) {
      ...DisciplineIncidentFields
      sanction {
        id
        sanctionType
        status
      }
    }
  }
  ${DISCIPLINE_INCIDENT_FIELDS}
`;

export const GET_DISCIPLINE_INCIDENT = gql`
  query GetDisciplineIncident($id: String!) {
    disciplineIncident(id: $id) {
      ...DisciplineIncidentFields
      sanction {
        ...DisciplineSanctionFields
      }
      council {
        ...DisciplineCouncilFields
      }
    }
  }
  ${DISCIPLINE_INCIDENT_FIELDS}
  ${DISCIPLINE_SANCTION_FIELDS}
  ${DISCIPLINE_COUNCIL_FIELDS}
`;

export const CREATE_DISCIPLINE_INCIDENT = gql`
  mutation CreateDisciplineIncident($input: CreateDisciplineIncidentInput!) {
    createDisciplineIncident(input: $input) {
      ...DisciplineIncidentFields
    }
  }
  ${DISCIPLINE_INCIDENT_FIELDS}
`;

export const VALIDATE_INCIDENT = gql`
  mutation ValidateIncident($id: String!, $input: ValidateIncidentInput!) {
    validateIncident(id: $id, input: $input) {
      ...DisciplineIncidentFields
    }
  }
  ${DISCIPLINE_INCIDENT_FIELDS}
`;

export const APPROVE_INCIDENT = gql`
  mutation ApproveIncident($id: String!, $input: ApproveIncidentInput!) {
    approveIncident(id: $id, input: $input) {
      ...DisciplineIncidentFields
    }
  }
  ${DISCIPLINE_INCIDENT_FIELDS}
`;

export const CLOSE_INCIDENT = gql`
  mutation CloseIncident($id: String!, $input: CloseIncidentInput!) {
    closeIncident(id: $id, input: $input) {
      ...DisciplineIncidentFields
    }
  }
  ${DISCIPLINE_INCIDENT_FIELDS}
`;

export const NOTIFY_PARENT = gql`
  mutation NotifyParent($id: String!, $input: NotifyParentInput!) {
    notifyParent(id: $id, input: $input) {
      ...DisciplineIncidentFields
    }
  }
  ${DISCIPLINE_INCIDENT_FIELDS}
`;

export const ISSUE_SANCTION = gql`
  mutation IssueSanction($input: IssueSanctionInput!) {
    issueSanction(input: $input) {
      ...DisciplineSanctionFields
    }
  }
  ${DISCIPLINE_SANCTION_FIELDS}
`;

export const UPDATE_SANCTION_STATUS = gql`
  mutation UpdateSanctionStatus($id: String!, $input: UpdateSanctionStatusInput!) {
    updateSanctionStatus(id: $id, input: $input) {
      ...DisciplineSanctionFields
    }
  }
  ${DISCIPLINE_SANCTION_FIELDS}
`;

export const SCHEDULE_DISCIPLINE_COUNCIL = gql`
  mutation ScheduleDisciplineCouncil($input: ScheduleDisciplineCouncilInput!) {
    scheduleDisciplineCouncil(input: $input) {
      ...DisciplineCouncilFields
    }
  }
  ${DISCIPLINE_COUNCIL_FIELDS}
`;

export const UPDATE_COUNCIL_STATUS = gql`
  mutation UpdateCouncilStatus($id: String!, $input: UpdateCouncilStatusInput!) {
    updateCouncilStatus(id: $id, input: $input) {
      ...DisciplineCouncilFields
    }
  }
  ${DISCIPLINE_COUNCIL_FIELDS}
`;

export const RECORD_COUNCIL_DECISION = gql`
  mutation RecordCouncilDecision($id: String!, $input: RecordCouncilDecisionInput!) {
    recordCouncilDecision(id: $id, input: $input) {
      ...DisciplineCouncilFields
    }
  }
  ${DISCIPLINE_COUNCIL_FIELDS}
`;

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

function nonEmptyText(value: string | null | undefined): string | undefined {
  return value === undefined || value === null || value === '' ? undefined : value;
}

function nonEmptyList<T>(value: readonly T[] | null | undefined): T[] | undefined {
  return value && value.length > 0 ? [...value] : undefined;
}

/** Optional fields without a value are left out rather than sent empty. */
export function buildCreateIncidentInput(
  schoolId: string,
  report: IncidentReport,
): CreateDisciplineIncidentInput {
  const input: CreateDisciplineIncidentInput = {
    schoolId,
    studentId: report.studentId,
    classId: report.classId,
    date: report.date,
    incidentType: report.incidentType,
    severity: report.severity,
    description: report.description,
  };
  const time = nonEmptyText(report.time);
  if (time !== undefined) input.time = time;
  const location = nonEmptyText(report.location);
  if (location !== undefined) input.location = location;
  const witnesses = nonEmptyList(report.witnesses);
  if (witnesses) input.witnesses = witnesses;
  const evidenceUrls = nonEmptyList(report.evidenceUrls);
  if (evidenceUrls) input.evidenceUrls = evidenceUrls;
  return input;
}

/** Drops the fields the dialog left absent and the empty dates. */
export function buildIssueSanctionInput(sanction: NewSanction): IssueSanctionInput {
  const input: IssueSanctionInput = {
    incidentId: sanction.incidentId,
    sanctionType: sanction.sanctionType,
    severity: sanction.severity,
    description: sanction.description,
  };
  const texts = [
    'startDate',
    'endDate',
    'detentionDate',
    'detentionTime',
    'detentionLocation',
    'reparationDescription',
  ] as const;
  for (const key of texts) {
    const value = nonEmptyText(sanction[key]);
    if (value !== undefined) input[key] = value;
  }
  if (sanction.duration !== undefined) input.duration = sanction.duration;
  return input;
}

export function buildScheduleCouncilInput(
  schoolId: string,
  incident: Pick<IncidentView, 'id' | 'classId' | 'studentId'>,
  schedule: CouncilSchedule,
): ScheduleDisciplineCouncilInput {
  return {
    schoolId,
    classId: incident.classId,
    studentId: incident.studentId,
    incidentId: incident.id,
    scheduledDate: schedule.scheduledDate,
    scheduledTime: schedule.scheduledTime,
    location: schedule.location,
    participants: schedule.participants.map(({ id, name, role, confirmed }) => ({
      id,
      name,
      role,
      confirmed,
    })),
  };
}

export const VALIDATE_INCIDENT_INPUT: ValidateIncidentInput = {};
export const APPROVE_INCIDENT_INPUT: ApproveIncidentInput = { approved: true };
export const CLOSE_INCIDENT_INPUT: CloseIncidentInput = {};
export const NOTIFY_PARENT_INPUT: NotifyParentInput = { channel: PARENT_NOTIFICATION_CHANNEL };
export const START_COUNCIL_INPUT: UpdateCouncilStatusInput = { status: 'IN_PROGRESS' };

export function cancelSanctionInput(reason: string): UpdateSanctionStatusInput {
  return { status: 'CANCELLED', appealNote: reason };
}
