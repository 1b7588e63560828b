// What a report must hold before it is sent, and the types the form offers.
import type { IncidentTypeKey } from './api/disciplineOperations';
import { INCIDENT_TYPES } from './disciplineConfig';

/** The form offers the first nine types; the others come only from the service. */
export const REPORTABLE_INCIDENT_TYPES: readonly IncidentTypeKey[] = INCIDENT_TYPES.slice(0, 9);

export const MIN_DESCRIPTION_LENGTH = 20;

export type ReportField = 'student' | 'date' | 'time' | 'description';
export type FieldErrors = Partial<Record<ReportField, string>>;

export interface ReportValues {
  studentId: string;
  date: string;
  time: string;
  description: string;
}

export function validateReport(values: ReportValues): FieldErrors {
  const errors: FieldErrors = {};
  if (!values.studentId) errors.student = 'Veuillez sélectionner un élève';
  if (!values.date) errors.date = 'La date est requise';
  if (!values.time) errors.time = "L'heure est requise";
  if (values.description.length < MIN_DESCRIPTION_LENGTH)
    errors.description = 'La description doit contenir au moins 20 caractères';
  return errors;
}
