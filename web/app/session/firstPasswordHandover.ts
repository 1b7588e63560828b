/**
 * What sign-in hands to the first-password page. It stays in memory only: in
 * the router's history state the provisional password would be kept with the
 * history entry (and written to disk with the session's history).
 */
export interface FirstPasswordHandover {
  userId?: string;
  provisionalPassword?: string;
}

let pending: FirstPasswordHandover | null = null;

export function handOverFirstPassword(handover: FirstPasswordHandover): void {
  pending = { ...handover };
}

/** The handover of the last sign-in that asked for a first password, or an empty one. */
export function readFirstPasswordHandover(): FirstPasswordHandover {
  return pending ? { ...pending } : {};
}

export function forgetFirstPasswordHandover(): void {
  pending = null;
}
