import { gql } from '@apollo/client';

// The discipline register's fragments and documents; its records, views and
// inputs are in disciplineTypes.ts and disciplineInputs.ts, named here as well.
export * from './disciplineTypes';
export * from './disciplineInputs';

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
