import { getDocumentExpiryStatus, type TeacherRecordDocument } from '../../model/teacher';

export const TEACHER_PROFILE_TABS = [
  { id: 'info', label: 'Infos générales' },
  { id: 'access', label: 'Accès' },
  { id: 'schedule', label: 'Emploi du temps' },
  { id: 'assignments', label: 'Attributions' },
  { id: 'presence', label: 'Présences' },
  { id: 'performance', label: 'Performance' },
] as const;

export type TeacherProfileTab = (typeof TEACHER_PROFILE_TABS)[number]['id'];

/**
 * The service's own flags win when it sends `isExpired` (null included);
 * otherwise both follow from the expiry date.
 */
export function documentExpiry(document: TeacherRecordDocument, now: number = Date.now()) {
  if ('isExpired' in document) {
    return { isExpired: document.isExpired === true, isExpiringSoon: document.isExpiringSoon === true };
  }
  const status = getDocumentExpiryStatus(document.expiresAt, now);
  return { isExpired: status.isExpired, isExpiringSoon: status.isExpiringSoon };
}

/** "2.0 Ko"; nothing without a size. */
export function formatFileSize(bytes: number | null | undefined): string {
  if (bytes === null || bytes === undefined) return '';
  return `${(bytes / 1024).toFixed(1)} Ko`;
}

/** Current hours as a share of the maximum, at most 100 %. */
export function workloadPercent(current: number, max: number): number {
  if (!(max > 0)) return current > 0 ? 100 : 0;
  return Math.min(100, (current / max) * 100);
}
