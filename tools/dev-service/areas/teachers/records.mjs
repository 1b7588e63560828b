// The vocabulary of the teacher records, their limits and the small readers the rules share.
export const MINUTE = 60 * 1000;
export const HOUR = 60 * MINUTE;
export const DAY = 24 * HOUR;
/** What the form tells the administrator: the provisional password works for 24 hours. */
export const TEACHER_PASSWORD_LIFETIME_MS = DAY;
/** One new provisional password per teacher and per hour. */
export const TEACHER_REGENERATION_COOLDOWN_MS = HOUR;
export const EXPIRING_SOON_DAYS = 30;
export const MAX_PAGE = 100;

export const TEACHER_STATUSES = ['ACTIF', 'EN_CONGE', 'SUSPENDU', 'DEMISSIONNAIRE', 'LICENCIE', 'ARCHIVE'];
export const TEACHER_CATEGORIES = [
  'ENSEIGNANT_TITULAIRE',
  'ENSEIGNANT_VACATAIRE',
  'ENSEIGNANT_STAGIAIRE',
  'PERSONNEL_ADMINISTRATIF',
  'PERSONNEL_SOUTIEN',
  'PERSONNEL_TECHNIQUE',
  'PERSONNEL_SERVICE',
];
export const CONTRACT_TYPES = new Set(['CDI', 'CDD', 'VACATAIRE', 'STAGE']);
export const PAYMENT_MODES = new Set(['CASH', 'BANK_TRANSFER', 'MOBILE_MONEY', 'CHECK']);
export const DOCUMENT_TYPES = new Set([
  'PIECE_IDENTITE',
  'DIPLOME',
  'CERTIFICAT_MEDICAL',
  'CASIER_JUDICIAIRE',
  'CONTRAT',
  'CV',
  'ATTESTATION_TRAVAIL',
  'PHOTO',
  'AUTRE',
]);
/** The page keys a staff account may be given. */
export const PAGE_KEYS = [
  'dashboard',
  'students',
  'classes',
  'matieres',
  'teachers',
  'parents',
  'schedule',
  'grades',
  'attendance',
  'reports',
  'messaging',
  'finances',
  'analytics',
  'calendar',
  'coherence',
];
export const PERMISSION_EDITORS = new Set(['SCHOOL_ADMIN', 'DIRECTOR']);

// The same rules as the teacher form.
export const PHONE = /^\+?[\d\s-]{9,}$/;
export const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
export const MIN_AGE = 18;
export const MAX_AGE = 70;
export const STORED_TEACHER_FILE = /^\/files\/teachers\/([0-9a-f]{24})\/[^/]+$/;

export const LIMITS = {
  firstName: 50,
  lastName: 50,
  postName: 50,
  birthPlace: 100,
  provinceOrigine: 100,
  phone: 30,
  email: 120,
  streetNumber: 20,
  streetName: 120,
  neighborhood: 100,
  commune: 100,
  address: 250,
  speciality: 500,
  photoUrl: 1000,
};

export const text = (value) => (typeof value === 'string' ? value.trim() : '');
export const fold = (value) =>
  text(value)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/\s+/g, ' ');
export const iso = (ms) => new Date(ms).toISOString();
export const created = '2024-08-20T08:00:00.000Z';

/** yyyy-MM-dd (or a full ISO date-time) to midnight UTC of that day; null when not a real date. */
export function parseDay(value) {
  const match = /^(\d{4})-(\d{2})-(\d{2})(?:T[\d:.]+(?:Z|[+-]\d{2}:?\d{2})?)?$/.exec(text(value));
  if (!match) return null;
  const [, y, m, d] = match.map(Number);
  const date = new Date(Date.UTC(y, m - 1, d));
  if (date.getUTCFullYear() !== y || date.getUTCMonth() !== m - 1 || date.getUTCDate() !== d) return null;
  return date;
}

/** Expired once the expiry day is past; expiring soon within 30 days. */
export function documentExpiry(expiresAt, now = Date.now()) {
  if (!expiresAt) return { isExpired: false, isExpiringSoon: false };
  const days = Math.ceil((Date.parse(expiresAt) - now) / DAY);
  return { isExpired: days < 0, isExpiringSoon: days >= 0 && days <= EXPIRING_SOON_DAYS };
}

// ---------------------------------------------------------------------------
