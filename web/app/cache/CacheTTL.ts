/** Lifetime classes of cached answers, in milliseconds. */
export const CacheTTL = {
  medium: 15 * 60 * 1000,
  long: 30 * 60 * 1000,
  veryLong: 60 * 60 * 1000,
  reference: 24 * 60 * 60 * 1000,
  session: 8 * 60 * 60 * 1000,
} as const;

export type CacheTTLClass = keyof typeof CacheTTL;
