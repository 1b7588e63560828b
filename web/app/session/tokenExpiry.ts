export type TokenExpiry = { known: true; expiresAtMs: number } | { known: false; error: unknown };

function decodeBase64Url(segment: string): string {
  const base64 = segment.replace(/-/g, '+').replace(/_/g, '/');
  const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
  const bytes = Uint8Array.from(atob(padded), (c) => c.charCodeAt(0));
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

function numericClaim(token: string, claim: 'exp' | 'iat'): number {
  const segment = token.split('.')[1];
  if (!segment) throw new Error('Token has no payload segment');
  const payload: unknown = JSON.parse(decodeBase64Url(segment));
  const value = (payload as Record<string, unknown> | null)?.[claim];
  if (typeof value !== 'number' || !Number.isFinite(value))
    throw new Error(`Token payload has no numeric ${claim}`);
  return value;
}

// How far this machine's clock runs ahead of the service's (negative: behind). A school
// computer's clock is often off by an hour: read on it as they stand, the service's fresh
// tokens would look spent (every request held back) or valid past their end.
let clockOffsetMs = 0;
/** Below this, the difference is the answer's way here, not the clock. */
const CLOCK_TOLERANCE_MS = 60_000;

/** Learns the clocks' difference from the issue time (`iat`) of a token the service has just sent. */
export function noteIssuedToken(token: string, receivedAtMs: number = Date.now()): void {
  let issuedAtMs: number;
  try {
    issuedAtMs = numericClaim(token, 'iat') * 1000;
  } catch {
    return;
  }
  const offset = receivedAtMs - issuedAtMs;
  clockOffsetMs = Math.abs(offset) < CLOCK_TOLERANCE_MS ? 0 : offset;
}

/** The `exp` claim of a JSON Web Token, in milliseconds since the epoch on this machine's clock. */
export function readTokenExpiry(token: string): TokenExpiry {
  try {
    return { known: true, expiresAtMs: numericClaim(token, 'exp') * 1000 + clockOffsetMs };
  } catch (error) {
    return { known: false, error };
  }
}
