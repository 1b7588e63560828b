/** An e-mail address: a name, "@", a domain with a dot, and no spaces. */
export const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** A phone number as typed: nine or more digits, spaces or dashes, after an optional "+". */
export const PHONE_PATTERN = /^\+?[\d\s-]{9,}$/;
