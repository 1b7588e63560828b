// The inputs the page sends, built from what the discipline components hand it.
import {
  PARENT_NOTIFICATION_CHANNEL,
  type IncidentView,
  type CreateDisciplineIncidentInput,
  type ValidateIncidentInput,
  type ApproveIncidentInput,
  type CloseIncidentInput,
  type NotifyParentInput,
  type IssueSanctionInput,
  type UpdateSanctionStatusInput,
  type ScheduleDisciplineCouncilInput,
  type UpdateCouncilStatusInput,
  type IncidentReport,
  type NewSanction,
  type CouncilSchedule,
} from './disciplineTypes';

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
