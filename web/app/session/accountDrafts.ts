import { readStoredSession } from './storedSession';
import type { SessionUser } from './types';

/**
 * Half-typed work kept in browser storage for its account: it outlives the end
 * of a session (a sign-out for inactivity must not cost it), and goes only
 * when another account signs in, so that no other account ever sees it. Each
 * entry is a JSON object that names its owner under `_owner`.
 */
export const ACCOUNT_DRAFT_KEYS: readonly string[] = ['enrollment_draft'];

export const DRAFT_OWNER_FIELD = '_owner';

/** The account and school a draft belongs to. */
export function draftOwnerOf(user: Pick<SessionUser, 'id' | 'schoolId'> | null | undefined): string | null {
  return user ? `${user.id}@${user.schoolId}` : null;
}

/** The owner of the session open now (as stored), or null without one. */
export function currentDraftOwner(): string | null {
  return draftOwnerOf(readStoredSession().user);
}

/** The owner named in a stored draft's text; null when it names none or is not an object. */
export function ownerInDraft(text: string | null): string | null {
  if (!text) return null;
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value !== 'object' || value === null) return null;
    const owner = (value as Record<string, unknown>)[DRAFT_OWNER_FIELD];
    return typeof owner === 'string' ? owner : null;
  } catch {
    return null;
  }
}

/** Drops the drafts of every account but `owner` (all of them when `owner` is null). */
export function dropOtherAccountsDrafts(owner: string | null): void {
  try {
    for (const key of ACCOUNT_DRAFT_KEYS) {
      const text = window.localStorage.getItem(key);
      if (text !== null && (owner === null || ownerInDraft(text) !== owner)) window.localStorage.removeItem(key);
    }
  } catch {
    // Nothing to drop when storage cannot be reached.
  }
}
