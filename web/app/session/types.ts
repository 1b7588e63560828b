export type Role =
  | 'SCHOOL_ADMIN'
  | 'SCHOOL_STAFF'
  | 'DIRECTOR'
  | 'STUDIES_DIRECTOR'
  | 'PEDAGOGICAL_MANAGER'
  | 'TEACHER'
  | 'SECRETARY'
  | 'DISCIPLINE_MANAGER'
  | 'FINANCE_MANAGER';

export interface SessionUser {
  id: string;
  email: string;
  /** The service may name roles the interface does not know. */
  role: Role | (string & {});
  schoolId: string;
  allowedPages?: string[] | null;
}

export interface SessionSchool {
  id: string;
  schoolCode: string;
  name: string;
  types?: string[] | null;
  city?: string | null;
  province?: string | null;
  country?: string | null;
  plan?: string | null;
  createdAt?: string | null;
}

/** Local storage keys of the session. */
export const SESSION_KEYS = {
  token: 'token',
  refreshToken: 'refreshToken',
  user: 'user',
  school: 'school',
} as const;

export const SESSION_KEY_LIST = [
  SESSION_KEYS.token,
  SESSION_KEYS.refreshToken,
  SESSION_KEYS.user,
  SESSION_KEYS.school,
] as const;

/** The pages a guard can name; the route path without its slash. */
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
] as const;

export type PageKey = (typeof PAGE_KEYS)[number];

export function isPageKey(value: unknown): value is PageKey {
  return typeof value === 'string' && (PAGE_KEYS as readonly string[]).includes(value);
}
