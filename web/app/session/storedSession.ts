import { noteIssuedToken } from './tokenExpiry';
import { SESSION_KEYS, SESSION_KEY_LIST, type SessionSchool, type SessionUser } from './types';

function readRaw(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** A record entry that is not a JSON object counts as absent. */
function readRecord<T>(key: string): T | null {
  const raw = readRaw(key);
  if (raw === null || raw === '') return null;
  try {
    const value: unknown = JSON.parse(raw);
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as T) : null;
  } catch {
    return null;
  }
}

export interface StoredSession {
  token: string | null;
  user: SessionUser | null;
  school: SessionSchool | null;
}

export function readStoredSession(): StoredSession {
  const token = readRaw(SESSION_KEYS.token);
  return {
    token: token === null || token === '' ? null : token,
    user: readRecord<SessionUser>(SESSION_KEYS.user),
    school: readRecord<SessionSchool>(SESSION_KEYS.school),
  };
}

function write(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch (error) {
    console.error(`[Auth] Could not store ${key}`, error);
  }
}

export function storeSession(accessToken: string, refreshToken: string, user: SessionUser): void {
  noteIssuedToken(accessToken);
  write(SESSION_KEYS.token, accessToken);
  write(SESSION_KEYS.refreshToken, refreshToken);
  write(SESSION_KEYS.user, JSON.stringify(user));
}

export function storeUser(user: SessionUser): void {
  write(SESSION_KEYS.user, JSON.stringify(user));
}

export function storeSchool(school: SessionSchool): void {
  write(SESSION_KEYS.school, JSON.stringify(school));
}

export function clearStoredSession(): void {
  for (const key of SESSION_KEY_LIST) {
    try {
      window.localStorage.removeItem(key);
    } catch {
      // Nothing to clear when storage cannot be reached.
    }
  }
}

/** Drops the client's `__typename` so stored records hold only the session's fields. */
export function withoutTypename<T extends object>(record: T): T {
  const copy = { ...record } as T & { __typename?: unknown };
  delete copy.__typename;
  return copy;
}
