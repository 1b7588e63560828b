import type { NewSanction, SanctionTypeKey, SanctionView } from './api/disciplineOperations';
import { SANCTION_TYPES, SANCTION_TYPE_CONFIG, sanctionKind, severityDisplay } from './disciplineConfig';
import { toUtcDay } from './disciplineDates';

const DAY_MS = 86_400_000;

/** The types whose severity is at most one above the incident's gravity, in table order. */
export function offeredSanctionTypes(gravity: number): SanctionTypeKey[] {
  return SANCTION_TYPES.filter((type) => SANCTION_TYPE_CONFIG[type].severity <= gravity + 1);
}

/** Days of an exclusion, both ends counted; 0 while a date is missing. */
export function exclusionDuration(startDate: string, endDate: string): number {
  if (!startDate || !endDate) return 0;
  const start = Date.parse(startDate);
  const end = Date.parse(endDate);
  if (Number.isNaN(start) || Number.isNaN(end)) return 0;
  return Math.ceil(Math.abs(end - start) / DAY_MS) + 1;
}

export interface SanctionFormValues {
  sanctionType: string;
  description: string;
  startDate: string;
  endDate: string;
  detentionDate: string;
  detentionTime: string;
  detentionLocation: string;
  reparationDescription: string;
}

export function initialSanctionValues(
  gravity: number,
  sanction: SanctionView | null | undefined,
  today: string,
): SanctionFormValues {
  if (!sanction) {
    return {
      sanctionType: severityDisplay(gravity).defaultSanction,
      description: '',
      startDate: today,
      endDate: '',
      detentionDate: '',
      detentionTime: '16:00',
      detentionLocation: '',
      reparationDescription: '',
    };
  }
  return {
    sanctionType: sanction.sanctionType,
    description: sanction.description ?? '',
    startDate: toUtcDay(sanction.startDate),
    endDate: toUtcDay(sanction.endDate),
    detentionDate: sanction.detentionDate ?? '',
    detentionTime: sanction.detentionTime ?? '',
    detentionLocation: sanction.detentionLocation ?? '',
    reparationDescription: sanction.reparationDescription ?? '',
  };
}

/** The sanction handed to the page: only the fields of its kind. */
export function buildNewSanction(
  incident: { id: string; severity: number },
  values: SanctionFormValues,
): NewSanction {
  const sanction: NewSanction = {
    incidentId: incident.id,
    sanctionType: values.sanctionType,
    severity: incident.severity,
    description: values.description,
    startDate: values.startDate,
  };
  switch (sanctionKind(values.sanctionType)) {
    case 'exclusion':
      sanction.endDate = values.endDate;
      sanction.duration = exclusionDuration(values.startDate, values.endDate);
      break;
    case 'detention':
      sanction.detentionDate = values.detentionDate;
      sanction.detentionTime = values.detentionTime;
      sanction.detentionLocation = values.detentionLocation;
      break;
    case 'reparation':
      sanction.reparationDescription = values.reparationDescription;
      break;
    default:
      break;
  }
  return sanction;
}
