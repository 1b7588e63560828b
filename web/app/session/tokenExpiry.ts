export type TokenExpiry = { known: true; expiresAtMs: number } | { known: false; error: unknown };

function decodeBase64Url(segment: string): string {
  const base64 = segment.replace(/-/g, '+').replace(/_/g, '/');
  const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
  const bytes = Uint8Array.from(atob(padded), (c) => c.charCodeAt(0));
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

/** The `exp` claim of a JSON Web Token, in milliseconds since the epoch. */
export function readTokenExpiry(token: string): TokenExpiry {
  try {
    const segment = token.split('.')[1];
    if (!segment) throw new Error('Token has no payload segment');
    const payload: unknown = JSON.parse(decodeBase64Url(segment));
    const exp = (payload as { exp?: unknown } | null)?.exp;
    if (typeof exp !== 'number' || !Number.isFinite(exp)) throw new Error('Token payload has no numeric exp');
    return { known: true, expiresAtMs: exp * 1000 };
  } catch (error) {
    return { known: false, error };
  }
}
