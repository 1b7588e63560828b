import type { EnrollmentFormField, NewParentField, StepErrors } from './formModel';

export type SetEnrollmentField = (field: EnrollmentFormField, value: unknown) => void;
export type SetNewParentField = (field: NewParentField, value: string) => void;

export type { StepErrors };

/** Today's date in UTC as yyyy-MM-dd, the latest date the date fields accept. */
export { utcDay as todayUtc } from '../../app/lib/dates';

/** "yyyy-MM-dd" written as dd/MM/yyyy, read without any time-zone shift. */
export function formatShortFrenchDate(value: string | null | undefined): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(value ?? '');
  return match ? `${match[3]}/${match[2]}/${match[1]}` : '';
}
