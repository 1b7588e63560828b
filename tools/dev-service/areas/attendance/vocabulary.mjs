// What the remote service accepts for attendance and discipline: statuses, types,
// decisions, the moves of sanctions and councils, the limits of texts; and the
// day arithmetic its rules share.

export const ATTENDANCE_STATUSES = [
  'PRESENT',
  'ABSENT',
  'LATE',
  'EXCUSED',
  'INFIRMARY',
  'AUTHORIZED_OUT',
  'EARLY_DEPARTURE',
];
export const REVIEW_DECISIONS = ['JUSTIFIED', 'REJECTED', 'UNJUSTIFIED'];
export const INCIDENT_TYPES = [
  'INDISCIPLINE',
  'INSOLENCE',
  'VERBAL_VIOLENCE',
  'PHYSICAL_VIOLENCE',
  'VANDALISM',
  'THEFT',
  'HARASSMENT',
  'FRAUD',
  'DRESS_CODE',
  'PHONE_USE',
  'SMOKING',
  'LATE_REPEATED',
  'ABSENCE_UNJUSTIFIED',
  'OTHER',
];
export const SANCTION_TYPES = [
  'VERBAL_WARNING',
  'WRITTEN_WARNING',
  'DETENTION',
  'PARENT_MEETING',
  'EXCLUSION_1D',
  'EXCLUSION_3D',
  'EXCLUSION_WEEK',
  'EXCLUSION_DEFINITIVE',
  'REPARATION',
  'COMMUNITY_SERVICE',
];
export const EXCLUSIONS = new Set(['EXCLUSION_1D', 'EXCLUSION_3D', 'EXCLUSION_WEEK', 'EXCLUSION_DEFINITIVE']);
export const REPARATIONS = new Set(['REPARATION', 'COMMUNITY_SERVICE']);
export const COUNCIL_DECISIONS = [
  'EXCLUSION_3D',
  'EXCLUSION_WEEK',
  'EXCLUSION_DEFINITIVE',
  'PARENT_MEETING',
  'COMMUNITY_SERVICE',
];
export const NOTIFICATION_CHANNEL = 'NOLKA';
// Gravity from which the director's approval (and a council) is needed.
export const DIRECTOR_GRAVITY = 3;
export const APPEAL_DAYS = 10;

// Sanction and council moves the service accepts; anything else is refused.
export const SANCTION_MOVES = {
  PENDING: ['ACTIVE', 'CANCELLED', 'APPEALED'],
  ACTIVE: ['COMPLETED', 'CANCELLED', 'APPEALED'],
  APPEALED: ['ACTIVE', 'CANCELLED'],
  COMPLETED: [],
  CANCELLED: [],
};
export const COUNCIL_MOVES = {
  SCHEDULED: ['IN_PROGRESS', 'POSTPONED', 'CANCELLED'],
  POSTPONED: ['SCHEDULED', 'CANCELLED'],
  IN_PROGRESS: [],
  COMPLETED: [],
  CANCELLED: [],
};
export const LIVE_COUNCIL = new Set(['SCHEDULED', 'POSTPONED', 'IN_PROGRESS', 'COMPLETED']);

export const LIMITS = { description: 5000, note: 2000, location: 200, name: 120, list: 20, url: 2048 };

// ----- small helpers -----

export const text = (value) => (typeof value === 'string' ? value.trim() : '');
export const DAY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;
export const TIME_RE = /^([01]\d|2[0-3]):([0-5]\d)$/;
export const DAY_MS = 86_400_000;

/** A calendar day written yyyy-MM-dd, or null when the text is not one. */
export function parseDay(value) {
  const m = DAY_RE.exec(text(value));
  if (!m) return null;
  const date = new Date(Date.UTC(+m[1], +m[2] - 1, +m[3]));
  return date.getUTCMonth() === +m[2] - 1 && date.getUTCDate() === +m[3] ? date : null;
}
export const dayOf = (date) => date.toISOString().slice(0, 10);
export const todayUtc = () => dayOf(new Date());
export const addDays = (day, n) => dayOf(new Date(parseDay(day).getTime() + n * DAY_MS));
export const rate = (part, total) => (total > 0 ? Math.round((part / total) * 1000) / 10 : 0);
export const nowIso = () => new Date().toISOString();

export function throwError(error) {
  throw error;
}

/**
 * A new incident of the register from what was reported: it goes straight to
 * the discipline manager's review, nothing decided or sent yet.
 */
export function incidentRecord(reported, createdAt) {
  return {
    ...reported,
    workflowStatus: 'UNDER_REVIEW',
    reviewedById: null,
    reviewedAt: null,
    reviewNote: null,
    directorApproval: null,
    directorId: null,
    directorApprovalDate: null,
    directorNote: null,
    parentNotified: false,
    parentNotifiedAt: null,
    parentNotifiedVia: null,
    createdAt,
    updatedAt: createdAt,
    closedAt: null,
    closedById: null,
    closureNote: null,
  };
}
